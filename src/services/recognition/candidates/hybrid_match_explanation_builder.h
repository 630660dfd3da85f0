#pragma once

#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/hybrid_match_explanation.h"
#include "models/recognition/recognition_catalog_row.h"

#include <optional>

namespace tessavane {

// The scores one catalog row earned against a scan, as the ranking computed them.
struct HybridMatchScores {
    double nameScore = 0;
    double collectorScore = 0;
    double setScore = 0;
    double hpScore = 0;
    double stageScore = 0;
    std::optional<double> visualScore;
    double overall = 0;
    double setCodeScore = 0;
};

// Builds the explanation of one catalog row against what was read from the card. Pure; a missing input gives an
// unavailable signal.
struct HybridMatchExplanationBuilder {
    static HybridMatchExplanation build(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata,
                                        const HybridMatchScores& scores);
    static HybridMatchSignal typeSignal(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata);
    static HybridMatchSignal setCodeSignal(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata,
                                           double score);
};

} // namespace tessavane
