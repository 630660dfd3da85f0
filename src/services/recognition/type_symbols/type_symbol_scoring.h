#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "models/recognition/type_symbol_type_score.h"
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"

#include <array>
#include <vector>

namespace tessavane {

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
