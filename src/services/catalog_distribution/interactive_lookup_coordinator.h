#pragma once

#include <cstdint>
#include <mutex>

namespace tessavane {

// Counts the lookups a user is waiting for, so background catalog traffic can step aside while any runs. Callers
// begin a lookup when it starts and end it on every exit path. Safe to use from any thread.
class InteractiveLookupCoordinator {
public:
    // The one instance of the process, created on first use.
    static InteractiveLookupCoordinator& shared();

    void beginInteractiveLookup();
    // Never below zero.
    void endInteractiveLookup();
    bool shouldDeferBackgroundSync() const;

    InteractiveLookupCoordinator() = default;
    InteractiveLookupCoordinator(const InteractiveLookupCoordinator&) = delete;
    InteractiveLookupCoordinator& operator=(const InteractiveLookupCoordinator&) = delete;

private:
    mutable std::mutex m_mutex;
    std::int64_t m_activeLookups = 0;
};

} // namespace tessavane
