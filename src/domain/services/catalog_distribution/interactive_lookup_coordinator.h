#pragma once

#include <cstdint>
#include <mutex>

namespace tessavane {

// Counts the lookups a user is waiting for, so background catalog traffic can step aside while any runs.
// Thread-safe; callers begin a lookup when it starts and end it on every exit path.
class InteractiveLookupCoordinator {
public:
    // The one instance of the application, made on first use.
    static InteractiveLookupCoordinator& shared();

    void beginInteractiveLookup();
    // Never takes the count below zero.
    void endInteractiveLookup();
    bool shouldDeferBackgroundSync() const;
    std::int64_t activeLookups() const;

private:
    mutable std::mutex m_mutex;
    std::int64_t m_activeLookups = 0;
};

} // namespace tessavane
