/*
 * Keeps the highest memory footprint seen and joins it to fresh samples from a sampler passed in
 * at construction. A sample's footprint goes through record(), which raises the peak under the
 * mutex, and the peak is then read back with current().
 */
#include "foundation/memory/memory_peak_tracker.h"

#include <fmt/format.h>

namespace tessavane {

MemoryPeakTracker::MemoryPeakTracker(Sampler sampler)
    : m_sampler(std::move(sampler))
{
}

std::optional<std::int64_t> MemoryPeakTracker::record(std::optional<std::int64_t> bytes,
                                                      std::optional<std::string_view> reason)
{
    if (!bytes || *bytes <= 0) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    if (*bytes > m_peakBytes) {
        m_peakBytes = *bytes;
        // Logged under the lock, so an observer of the log must not call back into this tracker.
        m_log.info(fmt::format("Memory peak raised to {} bytes ({})", m_peakBytes, reason.value_or("unspecified")));
    }
    return m_peakBytes;
}

std::int64_t MemoryPeakTracker::current() const
{
    std::lock_guard lock(m_mutex);
    return m_peakBytes;
}

MemoryApplicationMetrics MemoryPeakTracker::applicationMetrics(std::optional<std::string_view> reason)
{
    const auto sample = m_sampler();
    MemoryApplicationMetrics metrics;
    if (sample) {
        record(sample->physicalFootprintBytes, reason);
        metrics.physicalFootprintBytes = sample->physicalFootprintBytes;
        metrics.residentBytes = sample->residentBytes;
        metrics.virtualBytes = sample->virtualBytes;
        metrics.compressedBytes = sample->compressedBytes;
        metrics.sampleAvailable = true;
    }
    // Read after recording, so the peak covers this sample. Without a sample the earlier peak is
    // still reported.
    metrics.peakPhysicalFootprintBytes = current();
    return metrics;
}

} // namespace tessavane
