#pragma once

#include <cstdint>

namespace tessavane {

// How far local artwork and feature prints cover the catalog.
struct ArtworkIndexStatus {
    std::int64_t catalogCards = 0;
    std::int64_t artworkRegistered = 0;
    std::int64_t artworkRecords = 0;
    std::int64_t featurePrints = 0;
    std::int64_t pendingFeatures = 0;
    std::int64_t staleFeatures = 0;
    std::int64_t missingArtwork = 0;
    // Registered rows whose file is gone from disk.
    std::int64_t missingReferencedFiles = 0;

    friend bool operator==(const ArtworkIndexStatus&, const ArtworkIndexStatus&) = default;
};

} // namespace tessavane
