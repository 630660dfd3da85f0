#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/memory/memory_application_metrics.h"
#include "foundation/memory/process_memory_footprint.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace tessavane {

// The highest physical footprint seen during the process's life; it never decreases.
class MemoryPeakTracker {
public:
    using Sampler = std::function<std::optional<ProcessMemoryFootprint::Sample>()>;

    explicit MemoryPeakTracker(Sampler sampler = ProcessMemoryFootprint::sample);

    // Raises the peak to a positive byte count above it. Returns the peak after recording, or none when no
    // positive count was given.
    std::optional<std::int64_t> record(std::optional<std::int64_t> bytes,
                                       std::optional<std::string_view> reason = std::nullopt);
    std::int64_t current() const;
    // Takes a sample, records its footprint and reports it with the peak.
    MemoryApplicationMetrics applicationMetrics(std::optional<std::string_view> reason = std::nullopt);

private:
    std::int64_t m_peakBytes = 0;
    AppLogger m_log{AppLogCategory::memory};
    Sampler m_sampler;
    mutable std::mutex m_mutex;
};

} // namespace tessavane
