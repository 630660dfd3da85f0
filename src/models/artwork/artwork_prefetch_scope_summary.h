#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// How much of a prefetch scope is on the device and what downloading the rest would cost.
struct ArtworkPrefetchScopeSummary {
    std::string title;
    // None for a one-set scope.
    std::optional<std::int64_t> setCount;
    std::int64_t cardCount = 0;
    std::int64_t artworkCached = 0;
    std::int64_t featuresReady = 0;
    // cardCount − artworkCached, never below 0.
    std::int64_t missingArtwork = 0;
    std::int64_t downloadFailures = 0;
    std::int64_t estimatedBytes = 0;

    friend bool operator==(const ArtworkPrefetchScopeSummary&, const ArtworkPrefetchScopeSummary&) = default;
};

} // namespace tessavane
