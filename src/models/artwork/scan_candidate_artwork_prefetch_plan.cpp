/*
 * Cuts a best-first candidate list to the length its match category calls for and turns what is
 * left into prefetch items with a rank and a priority. plan() trims first and then hands the
 * shorter list to items(), so duplicates are dropped only after the cut and no later candidate
 * moves up to fill their place.
 */
#include "models/artwork/scan_candidate_artwork_prefetch_plan.h"

#include <algorithm>
#include <set>
#include <string>

namespace tessavane {
namespace {

// Never exceeds `available`, which keeps the iterator arithmetic in plan() inside the vector, also
// for an empty list. A strong result with 2 candidates keeps 2, one with 8 keeps 3.
std::size_t keptCount(RecognitionMatchCategory category, std::size_t available)
{
    switch (category) {
    case RecognitionMatchCategory::possible:
    case RecognitionMatchCategory::ambiguous:
        return available;
    case RecognitionMatchCategory::none:
        return std::min<std::size_t>(1, available);
    case RecognitionMatchCategory::strong:
    case RecognitionMatchCategory::likely:
    case RecognitionMatchCategory::weak:
        break;
    }
    return std::min<std::size_t>(3, available);
}

} // namespace

ScanCandidateArtworkPrefetchPlan
ScanCandidateArtworkPrefetchPolicy::plan(const std::vector<ScanArtworkCandidate>& candidates,
                                         RecognitionMatchCategory matchCategory, ScanLookupConfidence lookupConfidence,
                                         const std::optional<ScanID>& scanID)
{
    const std::vector<ScanArtworkCandidate> kept(
        candidates.begin(),
        candidates.begin() + static_cast<std::ptrdiff_t>(keptCount(matchCategory, candidates.size())));
    return {scanID, items(kept, lookupConfidence, matchCategory)};
}

std::vector<ScanCandidateArtworkPrefetchItem>
ScanCandidateArtworkPrefetchPolicy::items(const std::vector<ScanArtworkCandidate>& candidates,
                                          ScanLookupConfidence lookupConfidence, RecognitionMatchCategory matchCategory)
{
    std::vector<ScanCandidateArtworkPrefetchItem> items;
    std::set<std::string> seenPaths;
    for (std::size_t position = 0; position < candidates.size(); ++position) {
        const auto& candidate = candidates[position];
        // insert().second is false for a path already in the set, so the better-placed candidate
        // keeps the item.
        if (!seenPaths.insert(candidate.displayArtwork.catalogRelativePath).second) {
            continue;
        }
        const auto rank = static_cast<std::int64_t>(position) + 1;
        // Ranks above 3 reach plan() only for possible and ambiguous results, the two that are not
        // capped.
        items.push_back({candidate.cardID, rank, matchCategory, lookupConfidence,
                         rank <= 3 ? CatalogRequestPriority::scanCandidate : CatalogRequestPriority::interactive,
                         candidate.displayArtwork});
    }
    return items;
}

} // namespace tessavane
