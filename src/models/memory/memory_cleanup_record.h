/*
 * Plain value records of memory relief, one for a cleanup under pressure and one for an explicit
 * reclaim; the diagnostics snapshot carries the last of each as an optional.
 */
#pragma once

#include "models/memory/memory_pressure_level.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The memory service's record of its last cleanup or reclaim.
struct MemoryCleanupRecord {
    // A default-constructed record holds the clock's epoch here, not the current time, so the code
    // that fills it has to set it.
    std::chrono::system_clock::time_point timestamp;
    MemoryPressureLevel level = MemoryPressureLevel::normal;
    MemoryPressureReason reason = MemoryPressureReason::dispatchMemoryPressure;
    double durationMS = 0;
    // Optional, so an absent figure stays distinct from 0 bytes.
    std::optional<std::int64_t> footprintBefore;
    std::optional<std::int64_t> footprintAfter;
    std::int64_t participantCount = 0;
    std::vector<std::string> reports;

    friend bool operator==(const MemoryCleanupRecord&, const MemoryCleanupRecord&) = default;
};

// What an explicit reclaim achieved.
struct MemoryReclaimEffect {
    MemoryReclaimLevel level = MemoryReclaimLevel::routine;
    std::optional<std::int64_t> beforeFootprintBytes;
    std::optional<std::int64_t> afterFootprintBytes;
    std::optional<std::int64_t> peakFootprintBytes;
    std::int64_t cachesReleasedItems = 0;
    std::int64_t cachesReleasedBytes = 0;
    double durationMS = 0;
    std::string notes;

    // Either count is enough: 3 items with 0 bytes is true. The footprints are not consulted, so a
    // smaller footprint alone gives false.
    bool releasedSomething() const { return cachesReleasedItems > 0 || cachesReleasedBytes > 0; }

    friend bool operator==(const MemoryReclaimEffect&, const MemoryReclaimEffect&) = default;
};

} // namespace tessavane
