#pragma once

#include "domain/models/catalog/pokemon_type_classification.h"
#include "recognition/type_symbols/type_symbol_crop_analysis.h"

#include <array>
#include <vector>

namespace tessavane {

// How well one type's best template matched a crop, all parts 0...1.
struct TypeSymbolTypeScore {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    // The final score after the colour and shape priors.
    double combined = 0;
    double glyph = 0;
    double edge = 0;
    double radial = 0;
    double color = 0;
    double grayscale = 0;

    friend bool operator==(const TypeSymbolTypeScore&, const TypeSymbolTypeScore&) = default;
};

// The similarities and priors that score a crop's features against one type. Pure functions.
namespace TypeSymbolScoring {

// The types printed on energy symbols, in template order.
const std::array<PokemonTypeClassification, 11>& printedTypes();
// The types never printed on energy symbols, in template order.
const std::array<PokemonTypeClassification, 7>& nonPrintedTypes();

// Pearson correlation floored at 0; 0 for lists of different or zero length and for flat lists.
double ncc(const std::vector<double>& first, const std::vector<double>& second);
// Cosine similarity floored at 0; 0 for lists of different length and for all-zero lists.
double cosine(const std::vector<double>& first, const std::vector<double>& second);
// How well the body colour fits the type's badge, 0...1.
double colorScore(const TypeSymbolSampleColor& fill, PokemonTypeClassification type);

// The colour, hole and peak priors, then clamped to 0...1.
void applyFillPrior(TypeSymbolTypeScore& score, const TypeSymbolAnalyzedCrop& crop);
// The width, taper, hole and pale-body priors, then clamped to 0...1.
void applyShapePrior(TypeSymbolTypeScore& score, const TypeSymbolAnalyzedCrop& crop);

} // namespace TypeSymbolScoring

} // namespace tessavane
