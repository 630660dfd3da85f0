#pragma once

#include "models/catalog/pokemon_type_classification.h"

namespace tessavane {

// An opaque sRGB colour, components 0 to 1.
struct TypeSymbolColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    static constexpr TypeSymbolColor grey(double level) { return {level, level, level}; }

    friend bool operator==(const TypeSymbolColor&, const TypeSymbolColor&) = default;
};

// The colours of the type symbols; the classifier scores crop colours against the same badge colours.
struct TypeSymbolPalette {
    // Backgrounds of the light and dark recognition templates.
    static constexpr TypeSymbolColor creamField{0.96, 0.94, 0.86};
    static constexpr TypeSymbolColor darkField{0.12, 0.11, 0.10};
    // Every stroke of a badge's glyph.
    static constexpr TypeSymbolColor glyphStroke = TypeSymbolColor::grey(0.05);

    static TypeSymbolColor badge(PokemonTypeClassification type);
    // A lighter ink on the three pale badges.
    static TypeSymbolColor glyphFill(PokemonTypeClassification type);
};

} // namespace tessavane
