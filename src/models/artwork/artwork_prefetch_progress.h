#pragma once

#include "models/artwork/catalog_image_download_job.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Where an artwork prefetch run stands, as the screens show it.
struct ArtworkPrefetchProgress {
    // complete and cancelled end the run.
    enum class Phase {
        preparing,
        downloading,
        indexing,
        complete,
        cancelled,
    };

    std::string scopeTitle;
    Phase phase = Phase::preparing;
    // Artwork dealt with: downloaded, found, unavailable or failed.
    std::int64_t artworkCompleted = 0;
    std::int64_t artworkTotal = 0;
    // Cards of the scope with a current feature record.
    std::int64_t featuresCompleted = 0;
    std::int64_t featuresTotal = 0;
    std::int64_t failureCount = 0;
    bool isPaused = false;

    // The run's view of a download job snapshot, with the feature counts passed through.
    static ArtworkPrefetchProgress from(const CatalogImageDownloadJob& job, std::int64_t featuresCompleted,
                                        std::int64_t featuresTotal);

    friend bool operator==(const ArtworkPrefetchProgress&, const ArtworkPrefetchProgress&) = default;
};

std::string_view toString(ArtworkPrefetchProgress::Phase phase);

} // namespace tessavane
