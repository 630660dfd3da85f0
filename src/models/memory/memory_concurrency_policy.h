#pragma once

#include "models/memory/memory_pressure_level.h"

#include <cstdint>

namespace tessavane {

// The limits every memory participant applies at a pressure level.
struct MemoryConcurrencyPolicy {
    bool imagePrefetchEnabled = true;
    std::int64_t prefetchDownloadWorkers = 0;
    std::int64_t featureWorkers = 0;
    std::int64_t recognitionMaxInFlight = 0;
    std::int64_t cameraFrameSkip = 0;
    std::int64_t compressedImageCacheBytes = 0;
    std::int64_t compressedImageCacheCount = 0;
    std::int64_t decodedImageCacheBytes = 0;
    std::int64_t decodedImageCacheCount = 0;

    // The fixed table; only the cache limits depend on the platform.
    static MemoryConcurrencyPolicy policy(MemoryPressureLevel level, MemoryPlatform platform);
    // The limits a participant keeps until the memory service sends its first policy.
    static MemoryConcurrencyPolicy initial();

    friend bool operator==(const MemoryConcurrencyPolicy&, const MemoryConcurrencyPolicy&) = default;
};

} // namespace tessavane
