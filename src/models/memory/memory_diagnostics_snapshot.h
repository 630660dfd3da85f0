#pragma once

#include "foundation/memory/memory_application_metrics.h"
#include "models/memory/memory_cleanup_record.h"
#include "models/memory/memory_concurrency_policy.h"
#include "models/memory/memory_pressure_level.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

struct MemoryCacheStatistics {
    std::int64_t itemCount = 0;
    std::int64_t estimatedBytes = 0;
    // Ages of the least and the most recently used entry; absent when not tracked or empty.
    std::optional<double> lruOldestAgeSeconds;
    std::optional<double> mruAgeSeconds;

    friend bool operator==(const MemoryCacheStatistics&, const MemoryCacheStatistics&) = default;
};

struct MemoryResourceCounts {
    std::int64_t pendingRecognitionJobs = 0;
    std::int64_t queuedScanCaptures = 0;
    std::int64_t activeCameraSessions = 0;
    std::int64_t activePhoneCameraSessions = 0;
    std::int64_t catalogImageDownloads = 0;
    std::int64_t activeNetworkTransfers = 0;

    friend bool operator==(const MemoryResourceCounts&, const MemoryResourceCounts&) = default;
};

enum class MemoryPrefetchState { active, throttled, disabled, idle };

std::string_view toString(MemoryPrefetchState state);
// From the policy in force and whether an artwork prefetcher has a job running.
MemoryPrefetchState memoryPrefetchState(const MemoryConcurrencyPolicy& policy, bool prefetchJobRunning);

// The domains of the decoded-image cache; statistics per domain are keyed by the case name.
enum class MemoryImageDomain {
    catalogArtwork,
    personalPhoto,
    scannerReview,
    recognitionCandidate,
    setLogo,
    seriesLogo
};

inline constexpr std::array allMemoryImageDomains{
    MemoryImageDomain::catalogArtwork,       MemoryImageDomain::personalPhoto, MemoryImageDomain::scannerReview,
    MemoryImageDomain::recognitionCandidate, MemoryImageDomain::setLogo,       MemoryImageDomain::seriesLogo};

std::string_view toString(MemoryImageDomain domain);
// "dom." + the case name + ".": every decoded-image key of the domain starts with it.
std::string cacheKeyPrefix(MemoryImageDomain domain);

// Everything the memory diagnostics show, gathered at one moment.
struct MemoryDiagnosticsSnapshot {
    MemoryPressureLevel level = MemoryPressureLevel::normal;
    MemoryConcurrencyPolicy policy;
    bool isRecovering = false;
    std::int64_t registeredParticipantCount = 0;
    MemoryApplicationMetrics application;
    MemoryCacheStatistics compressedImage;
    MemoryCacheStatistics decodedImage;
    std::map<std::string, MemoryCacheStatistics> decodedByDomain;
    MemoryResourceCounts resources;
    std::int64_t recognitionInFlight = 0;
    std::int64_t pendingScans = 0;
    bool cameraActive = false;
    MemoryPrefetchState prefetch = MemoryPrefetchState::idle;
    std::optional<MemoryCleanupRecord> lastCleanup;
    std::optional<MemoryReclaimEffect> lastReclaim;
    MemoryPlatform platform = MemoryPlatform::desktop;

    friend bool operator==(const MemoryDiagnosticsSnapshot&, const MemoryDiagnosticsSnapshot&) = default;
};

} // namespace tessavane
