#pragma once

#include <cstdint>
#include <optional>

namespace tessavane {

// The process's memory figures as the memory service reports them; the sizes are absent when no sample
// could be taken.
struct MemoryApplicationMetrics {
    std::optional<std::int64_t> physicalFootprintBytes;
    std::optional<std::int64_t> residentBytes;
    std::optional<std::int64_t> virtualBytes;
    std::optional<std::int64_t> compressedBytes;
    std::int64_t peakPhysicalFootprintBytes = 0;
    bool sampleAvailable = false;

    friend bool operator==(const MemoryApplicationMetrics&, const MemoryApplicationMetrics&) = default;
};

} // namespace tessavane
