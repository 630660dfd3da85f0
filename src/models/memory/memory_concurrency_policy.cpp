/*
 * Translates a pressure level and platform into the numeric limits of one policy. Cache limits
 * come from a table per level and platform, while worker counts, frame skip and prefetch follow
 * the level alone. A separate fixed policy serves as the starting point.
 */
#include "models/memory/memory_concurrency_policy.h"

namespace tessavane {
namespace {

constexpr std::int64_t mebibyte = 1024 * 1024;

// The table rows fill these fields by position, and all share one type, so a swapped size and
// count would compile.
struct CacheLimits {
    std::int64_t compressedBytes;
    std::int64_t compressedCount;
    std::int64_t decodedBytes;
    std::int64_t decodedCount;
};

CacheLimits cacheLimits(MemoryPressureLevel level, MemoryPlatform platform)
{
    const bool desktop = platform == MemoryPlatform::desktop;
    switch (level) {
    case MemoryPressureLevel::normal:
        return desktop ? CacheLimits{64 * mebibyte, 256, 96 * mebibyte, 64}
                       : CacheLimits{48 * mebibyte, 192, 32 * mebibyte, 40};
    case MemoryPressureLevel::warning:
        return desktop ? CacheLimits{16 * mebibyte, 64, 32 * mebibyte, 24}
                       : CacheLimits{12 * mebibyte, 48, 12 * mebibyte, 16};
    case MemoryPressureLevel::critical:
        // Leaves the switch for the smallest limits below, which an unlisted level would get too.
        break;
    }
    return desktop ? CacheLimits{4 * mebibyte, 16, 8 * mebibyte, 8} : CacheLimits{2 * mebibyte, 8, 4 * mebibyte, 4};
}

} // namespace

MemoryConcurrencyPolicy MemoryConcurrencyPolicy::policy(MemoryPressureLevel level, MemoryPlatform platform)
{
    const bool normal = level == MemoryPressureLevel::normal;
    const CacheLimits limits = cacheLimits(level, platform);
    MemoryConcurrencyPolicy policy;
    // Prefetch goes on at warning with one worker instead of two; only critical turns it off.
    policy.imagePrefetchEnabled = level != MemoryPressureLevel::critical;
    policy.prefetchDownloadWorkers = normal ? 2 : 1;
    policy.featureWorkers = normal ? 2 : 1;
    policy.recognitionMaxInFlight = normal ? 2 : 1;
    policy.cameraFrameSkip = normal ? 8 : level == MemoryPressureLevel::warning ? 12 : 16;
    policy.compressedImageCacheBytes = limits.compressedBytes;
    policy.compressedImageCacheCount = limits.compressedCount;
    policy.decodedImageCacheBytes = limits.decodedBytes;
    policy.decodedImageCacheCount = limits.decodedCount;
    return policy;
}

MemoryConcurrencyPolicy MemoryConcurrencyPolicy::initial()
{
    MemoryConcurrencyPolicy policy;
    policy.imagePrefetchEnabled = true;
    policy.prefetchDownloadWorkers = 2;
    policy.featureWorkers = 2;
    policy.recognitionMaxInFlight = 2;
    policy.cameraFrameSkip = 8;
    // 64 * 1,048,576 bytes, as 100,663,296 below is 96 * 1,048,576. The values repeat the normal
    // desktop row by hand, whatever the platform, so a change to that row does not reach them.
    policy.compressedImageCacheBytes = 67'108'864;
    policy.compressedImageCacheCount = 256;
    policy.decodedImageCacheBytes = 100'663'296;
    policy.decodedImageCacheCount = 64;
    return policy;
}

} // namespace tessavane
