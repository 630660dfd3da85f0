#pragma once

#include "models/recognition/extracted_card_metadata.h"

#include <optional>

namespace tessavane {

// How much each kind of metadata evidence counts when a catalog row is scored. The weights need not add up to 1:
// a score divides by the weights of the evidence actually present.
struct RankingWeights {
    double collector = 0;
    double setTotal = 0;
    double name = 0;
    double hp = 0;
    double stage = 0;
    double regulation = 0;
    double attacks = 0;
    double illustrator = 0;
    double cardClass = 0;
    double typeMatch = 0;
    double setCode = 0;

    static const RankingWeights& standard();
    // The standard weights bent towards what this scan can tell: its family, its footer and whether a collector
    // number and a usable name were read.
    static RankingWeights adaptive(const ExtractedCardMetadata& metadata);
    // What a weight is multiplied by for a field read with this confidence: a poorly read field still keeps half
    // its weight, an unknown confidence counts as 0.75, anything above 1 as 1.
    static double confidenceFactor(std::optional<double> confidence);

    // How alike a read name and a catalog name must be for the name to count as read exactly, or as misread.
    static constexpr double exactNameSimilarity = 0.98;
    static constexpr double fuzzyNameSimilarity = 0.72;

    friend bool operator==(const RankingWeights&, const RankingWeights&) = default;
};

} // namespace tessavane
