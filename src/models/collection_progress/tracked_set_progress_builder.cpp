/*
 * Builds the display row of a tracked set from its goal and, where present, the set and its
 * completion summary. The counts come from the summary if there is one, else from the set, else
 * stay zero, while name and artwork path come from the set or fall back to the goal. Nothing is
 * kept between calls.
 */
#include "models/collection_progress/tracked_set_progress_builder.h"

#include "foundation/time/iso8601.h"
#include "models/catalog/catalog_artwork_paths.h"

#include <cstdint>

namespace tessavane::TrackedSetProgressBuilder {
namespace {

struct trackedSetProgressBuilderCounts {
    std::int64_t owned = 0;
    std::int64_t total = 0;
    Decimal percentage;
};

trackedSetProgressBuilderCounts countsFromSummary(CompletionMode mode, const SetCompletionSummary& summary)
{
    switch (mode) {
    case CompletionMode::core:
        return {summary.coreOwned, summary.coreTotal, summary.percentageCore};
    case CompletionMode::full:
        return {summary.fullOwned, summary.fullTotal, summary.percentageFull};
    case CompletionMode::master: {
        const std::int64_t owned = summary.masterOwned.value_or(0);
        const std::int64_t total = summary.masterTotal.value_or(0);
        if (summary.percentageMaster) {
            return {owned, total, *summary.percentageMaster};
        }
        // Without a ready percentage the fraction is worked out here: 3 owned of 12 gives 0.25,
        // and a total of 0 takes the default Decimal instead of dividing by zero.
        return {owned, total, total >= 1 ? Decimal(owned).divided(Decimal(total), Decimal::maxScale) : Decimal()};
    }
    }
    // Reached only by a mode value outside the three cases.
    return {};
}

// Without a summary, core and full goals count the set's cards; a master goal knows nothing to count.
trackedSetProgressBuilderCounts countsFromSet(CompletionMode mode, const ExpansionSet& set)
{
    if (mode == CompletionMode::master) {
        return {};
    }
    // Nothing here tells what is owned, so owned stays 0; localCardCount is used only when
    // officialCardCount is absent.
    return {0, set.officialCardCount.value_or(set.localCardCount), Decimal()};
}

} // namespace

TrackedSetProgress make(const SetGoal& goal, const std::optional<ExpansionSet>& set,
                        const std::optional<SetCompletionSummary>& completion)
{
    TrackedSetProgress row;
    row.setID = goal.setID;
    row.name = set ? set->name : goal.setName;
    row.seriesName = set ? set->seriesName : (completion ? completion->seriesName : std::string());
    const trackedSetProgressBuilderCounts counts =
        completion ? countsFromSummary(goal.completionMode, *completion)
                   : (set ? countsFromSet(goal.completionMode, *set) : trackedSetProgressBuilderCounts{});
    row.owned = counts.owned;
    row.total = counts.total;
    row.percentage = counts.percentage;
    if (set) {
        row.logoRemoteURL = set->providerLogoFetchURL();
        row.artworkRelativePath = set->artworkRelativePath();
        row.allowsProviderLogoRemoteFetch = set->allowsProviderLogoRemoteFetch();
        if (set->overrideUpdatedAt) {
            row.reloadToken = ISO8601::string(*set->overrideUpdatedAt);
        }
    } else {
        // The goal's set ID is enough to derive the logo path, so the row has one even without the
        // set.
        row.artworkRelativePath = CatalogArtworkPaths::relativePath(goal.setID, ImageKind::setLogo);
    }
    return row;
}

} // namespace tessavane::TrackedSetProgressBuilder
