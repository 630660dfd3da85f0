#pragma once

#include "models/memory/memory_diagnostics_snapshot.h"

#include <cstdint>
#include <mutex>

namespace tessavane {

// Process-wide counters of activity the memory diagnostics show; an end never takes a counter below zero.
class MemoryResourceActivityRegistry {
public:
    static MemoryResourceActivityRegistry& shared();

    void beginCamera();
    void endCamera();
    void beginPhoneCamera();
    void endPhoneCamera();
    void beginCatalogDownload();
    void endCatalogDownload();
    void beginNetworkTransfer();

    MemoryResourceCounts snapshot(std::int64_t recognitionInFlight, std::int64_t pendingScans) const;

private:
    void add(std::int64_t& counter, std::int64_t change);

    mutable std::mutex m_mutex;
    std::int64_t m_cameraSessions = 0;
    std::int64_t m_phoneCameraSessions = 0;
    std::int64_t m_catalogDownloads = 0;
    std::int64_t m_networkTransfers = 0;
};

} // namespace tessavane
