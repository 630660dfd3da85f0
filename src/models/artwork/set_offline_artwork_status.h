#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>

namespace tessavane {

// Offline readiness of one set's cards.
struct SetOfflineArtworkStatus {
    SetID setID;
    std::int64_t cardCount = 0;
    // Cards with a local picture.
    std::int64_t artworkCached = 0;
    // Cards with a local picture and a current feature print.
    std::int64_t featuresReady = 0;
    // Prefetch failure rows of the set's cards, whatever their kind.
    std::int64_t downloadFailures = 0;

    friend bool operator==(const SetOfflineArtworkStatus&, const SetOfflineArtworkStatus&) = default;
};

// The same four counts over the cards of several sets.
struct OfflineArtworkCounts {
    std::int64_t cardCount = 0;
    std::int64_t artworkCached = 0;
    std::int64_t featuresReady = 0;
    std::int64_t downloadFailures = 0;

    friend bool operator==(const OfflineArtworkCounts&, const OfflineArtworkCounts&) = default;
};

} // namespace tessavane
