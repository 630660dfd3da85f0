/*
 * Supplies the names and derived values around the diagnostics snapshot: the prefetch state worked
 * out from policy and job activity, and the text that identifies an image domain in statistics and
 * cache keys.
 */
#include "models/memory/memory_diagnostics_snapshot.h"

namespace tessavane {

std::string_view toString(MemoryPrefetchState state)
{
    switch (state) {
    case MemoryPrefetchState::active:
        return "active";
    case MemoryPrefetchState::throttled:
        return "throttled";
    case MemoryPrefetchState::disabled:
        return "disabled";
    case MemoryPrefetchState::idle:
        break;
    }
    return "idle";
}

MemoryPrefetchState memoryPrefetchState(const MemoryConcurrencyPolicy& policy, bool prefetchJobRunning)
{
    // Tested first, so a policy without prefetch reports disabled even while a job is still
    // running.
    if (!policy.imagePrefetchEnabled) {
        return MemoryPrefetchState::disabled;
    }
    if (!prefetchJobRunning) {
        return MemoryPrefetchState::idle;
    }
    // The fixed policy table gives 2 workers at normal pressure, hence active, and 1 at warning,
    // hence throttled.
    return policy.prefetchDownloadWorkers >= 2 ? MemoryPrefetchState::active : MemoryPrefetchState::throttled;
}

std::string_view toString(MemoryImageDomain domain)
{
    switch (domain) {
    case MemoryImageDomain::catalogArtwork:
        return "catalogArtwork";
    case MemoryImageDomain::personalPhoto:
        return "personalPhoto";
    case MemoryImageDomain::scannerReview:
        return "scannerReview";
    case MemoryImageDomain::recognitionCandidate:
        return "recognitionCandidate";
    case MemoryImageDomain::setLogo:
        return "setLogo";
    case MemoryImageDomain::seriesLogo:
        break;
    }
    return "seriesLogo";
}

std::string cacheKeyPrefix(MemoryImageDomain domain)
{
    // For setLogo this gives "dom.setLogo."; the closing dot keeps a name from matching a longer
    // one that begins with it.
    return "dom." + std::string(toString(domain)) + ".";
}

} // namespace tessavane
