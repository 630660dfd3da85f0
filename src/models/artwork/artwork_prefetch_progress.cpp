/*
 * Condenses a download job snapshot into the smaller progress record that screens show. The job's
 * many states fold into a few phases, the counters are copied or derived from the job, and the
 * feature counts pass through as given.
 */
#include "models/artwork/artwork_prefetch_progress.h"

#include "foundation/json/enum_names.h"

#include <algorithm>

namespace tessavane {
namespace {

using Phase = ArtworkPrefetchProgress::Phase;

constexpr auto phaseTexts = enumNames<Phase>({"prefetch phase"}, {
                                                                     {Phase::preparing, "preparing"},
                                                                     {Phase::downloading, "downloading"},
                                                                     {Phase::indexing, "indexing"},
                                                                     {Phase::complete, "complete"},
                                                                     {Phase::cancelled, "cancelled"},
                                                                 });

// Never yields indexing, so a caller that wants that phase has to set it on the record itself.
Phase phaseOf(CatalogImageDownloadState state)
{
    using State = CatalogImageDownloadState;
    switch (state) {
    case State::preparing:
        return Phase::preparing;
    case State::downloading:
    case State::paused:
    case State::waitingForApp:
        return Phase::downloading;
    // An interrupted job ends the run in this view, although the job itself still offers resume.
    case State::interrupted:
    case State::cancelled:
        return Phase::cancelled;
    // The remaining states are listed rather than caught by a default, so a compiler can warn when
    // a state is added without a phase.
    case State::idle:
    case State::completed:
    case State::completedWithErrors:
    case State::failed:
        break;
    }
    return Phase::complete;
}

} // namespace

std::string_view toString(ArtworkPrefetchProgress::Phase phase)
{
    return phaseTexts.toString(phase, "preparing");
}

ArtworkPrefetchProgress ArtworkPrefetchProgress::from(const CatalogImageDownloadJob& job,
                                                      std::int64_t featuresCompleted, std::int64_t featuresTotal)
{
    ArtworkPrefetchProgress progress;
    progress.scopeTitle = job.scope.displayTitle();
    progress.phase = phaseOf(job.state);
    progress.artworkCompleted = job.processedCount();
    // Keeps the total from falling below the completed count: 12 processed of 10 required shows as
    // 12 of 12.
    progress.artworkTotal = std::max(job.totalImagesRequired, progress.artworkCompleted);
    progress.featuresCompleted = featuresCompleted;
    progress.featuresTotal = featuresTotal;
    progress.failureCount = job.failed;
    // Both states map to the downloading phase, so this flag is what tells a halted run from a
    // moving one.
    progress.isPaused =
        job.state == CatalogImageDownloadState::paused || job.state == CatalogImageDownloadState::waitingForApp;
    return progress;
}

} // namespace tessavane
