#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/catalog_request_priority.h"
#include "models/recognition/recognition_match_category.h"
#include "models/recognition/scan_lookup_confidence.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// One recognition candidate as the prefetch sees it: the card and the artwork the review will show for it.
struct ScanArtworkCandidate {
    CardID cardID;
    CardArtworkRef displayArtwork;

    friend bool operator==(const ScanArtworkCandidate&, const ScanArtworkCandidate&) = default;
};

// One candidate whose artwork is loaded ahead of the scan review.
struct ScanCandidateArtworkPrefetchItem {
    CardID cardID;
    // 1-based position in the result's candidate list; a skipped duplicate leaves a gap.
    std::int64_t rank = 1;
    RecognitionMatchCategory matchCategory = RecognitionMatchCategory::none;
    ScanLookupConfidence lookupConfidence = ScanLookupConfidence::unresolved;
    // scanCandidate for ranks 1 to 3, interactive below.
    CatalogRequestPriority priority = CatalogRequestPriority::scanCandidate;
    CardArtworkRef artwork;

    friend bool operator==(const ScanCandidateArtworkPrefetchItem&, const ScanCandidateArtworkPrefetchItem&) = default;
};

struct ScanCandidateArtworkPrefetchPlan {
    std::optional<ScanID> scanID;
    // In candidate order.
    std::vector<ScanCandidateArtworkPrefetchItem> items;

    friend bool operator==(const ScanCandidateArtworkPrefetchPlan&, const ScanCandidateArtworkPrefetchPlan&) = default;
};

// Which candidates of a recognition result are worth loading ahead, in which order and how urgently.
struct ScanCandidateArtworkPrefetchPolicy {
    // Candidates best first. Strong, likely and weak results keep the first 3, possible and ambiguous all, none the
    // first only.
    static ScanCandidateArtworkPrefetchPlan plan(const std::vector<ScanArtworkCandidate>& candidates,
                                                 RecognitionMatchCategory matchCategory,
                                                 ScanLookupConfidence lookupConfidence,
                                                 const std::optional<ScanID>& scanID);

    // Every candidate becomes an item at its position, except one whose catalog path an earlier item already loads.
    static std::vector<ScanCandidateArtworkPrefetchItem> items(const std::vector<ScanArtworkCandidate>& candidates,
                                                               ScanLookupConfidence lookupConfidence,
                                                               RecognitionMatchCategory matchCategory);
};

} // namespace tessavane
