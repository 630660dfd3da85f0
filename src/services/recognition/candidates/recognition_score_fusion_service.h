#pragma once

#include "models/recognition/card_recognition_candidate.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/fusion_weights.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/recognition_match_category.h"

#include <optional>
#include <vector>

namespace tessavane {

// The fused candidates of a scan, best first, the leader's lead over the second and its grade.
struct RecognitionFusionOutcome {
    std::vector<CardRecognitionCandidate> candidates;
    double margin = 0;
    RecognitionMatchCategory category = RecognitionMatchCategory::none;
};

// Joins the metadata ranking of a scan's candidates with their visual comparison into final scores, an order, a
// margin and a match category. A plain value holding only its weights; pure.
struct RecognitionScoreFusionService {
    VisualScoringWeights visualWeights{
        .artwork = 0.35, .wholeCard = 0.25, .footer = 0.15, .header = 0.10, .setSymbol = 0.10, .edition = 0.05};
    FusionWeights fusion = FusionWeights::standard();

    // The weighted mean of the region and whole-card similarities present; a near-identical artwork lends the
    // footer, set symbol and edition more weight. None without any similarity.
    std::optional<double> visualScore(const VisualRecognitionEvidence& evidence, bool artworkNearIdentical) const;
    // 0 to 1: how much identifying evidence was read from the card, which decides how far metadata is trusted
    // against the visual comparison.
    double metadataQuality(const ExtractedCardMetadata& metadata) const;
    // One fused candidate per metadata candidate, ordered identity first, the leader's confidence capped when its
    // lead is thin or the visual distances cannot tell the first two apart.
    RecognitionFusionOutcome fuse(const std::vector<CardRecognitionCandidate>& metadata,
                                  const std::vector<VisualRecognitionResult>& visual,
                                  const ExtractedCardMetadata& extracted, const ImageQualityReport& quality) const;
};

} // namespace tessavane
