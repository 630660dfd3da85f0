#pragma once

#include "models/catalog/pokemon_type_classification.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/type_symbols/type_symbol_crop_analysis.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The features of one reference drawing of a type; `kind` names how it was drawn ("header", "header-glyph",
// "header-dark", "badge", "cream", "glyph", "dark", "custom-header", "custom-center").
struct TypeSymbolPreparedTemplate {
    PokemonTypeClassification type = PokemonTypeClassification::normal;
    std::string kind;
    std::vector<double> luminance;
    std::vector<double> glyph;
    std::vector<double> edges;
    std::vector<double> radial;
};

// Every template list the classifier compares against, with the images kept for callers.
struct TypeSymbolTemplateSet {
    std::map<PokemonTypeClassification, SharedImageBitmap> images;
    // 96-pixel templates for header-like regions.
    std::vector<TypeSymbolPreparedTemplate> header;
    // 64-pixel templates for every other region.
    std::vector<TypeSymbolPreparedTemplate> center;
    // 64-pixel templates of the types never printed on energy symbols.
    std::vector<TypeSymbolPreparedTemplate> diagnostic;
};

// Draws the reference symbols with the type-symbol renderer and measures them like crops.
namespace TypeSymbolTemplates {

// Per printed type a cream, a glyph-only and (normal, dark, steel) a dark 96-pixel template; at 64 pixels a
// transparent, a cream, a glyph-only and the same dark ones; for the non-printed types a transparent and a cream
// one. A drawing that fails is left out.
TypeSymbolTemplateSet rendered();
// Each given image measured at 96 ("custom-header") and at 64 ("custom-center"); no diagnostic templates.
TypeSymbolTemplateSet custom(const std::map<PokemonTypeClassification, SharedImageBitmap>& images);

} // namespace TypeSymbolTemplates

} // namespace tessavane
