#pragma once

#include "models/catalog/card_family.h"
#include "models/catalog/detected_type_classification.h"
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"
#include "services/recognition/type_symbols/type_symbol_scoring.h"

#include <optional>
#include <vector>

namespace tessavane {

// What a ranking needs besides the scores and the crop.
struct TypeSymbolRankingContext {
    TypeSymbolRegion region = TypeSymbolRegion::headerRow;
    CardFamily family = CardFamily::unknown;
    bool includeNonPrinted = false;
    double segmentationMS = 0;
    double comparisonMS = 0;
};

// A type with the confidence the neighbour rules leave it.
struct TypeSymbolVerdict {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    double confidence = 0;

    friend bool operator==(const TypeSymbolVerdict&, const TypeSymbolVerdict&) = default;
};

// Turns per-type scores into one classification: the confidence, the rules that settle confusable neighbours, the
// alternatives and the usage. Pure functions.
namespace TypeSymbolRanking {

// Highest `combined` first; equal scores keep their order.
void sortByCombined(std::vector<TypeSymbolTypeScore>& scores);

// `sorted` as `sortByCombined` leaves it. None when it is empty or its best score is under the region's floor
// (0.16 for header-like regions, 0.3 for the others).
std::optional<DetectedTypeClassification> classify(const std::vector<TypeSymbolTypeScore>& sorted,
                                                   const TypeSymbolAnalyzedCrop& crop,
                                                   const TypeSymbolRankingContext& context);

// The rules for look-alike types (fire and fighting, psychic and fairy, dark, steel and normal, electric and its
// brown neighbours). `third` is accepted for symmetry and not used.
TypeSymbolVerdict disambiguatePrintedNeighbors(const TypeSymbolTypeScore& best,
                                               const std::optional<TypeSymbolTypeScore>& second,
                                               const std::optional<TypeSymbolTypeScore>& third,
                                               const TypeSymbolAnalyzedCrop& crop, double confidence);

} // namespace TypeSymbolRanking

} // namespace tessavane
