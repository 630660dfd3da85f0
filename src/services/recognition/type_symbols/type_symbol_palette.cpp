#include "services/recognition/type_symbols/type_symbol_palette.h"

#include <array>
#include <cstddef>

namespace tessavane {
namespace {

// In the declaration order of the classification.
constexpr std::array<TypeSymbolColor, 18> symbolPaletteBadges{{
    {0.93, 0.93, 0.88}, // normal
    {0.93, 0.22, 0.16}, // fire
    {0.22, 0.52, 0.93}, // water
    {0.27, 0.70, 0.28}, // grass
    {0.97, 0.82, 0.12}, // electric
    {0.58, 0.86, 0.86}, // ice
    {0.68, 0.38, 0.16}, // fighting
    {0.52, 0.22, 0.68}, // poison
    {0.89, 0.75, 0.40}, // ground
    {0.62, 0.72, 0.92}, // flying
    {0.70, 0.20, 0.76}, // psychic
    {0.65, 0.73, 0.12}, // bug
    {0.72, 0.63, 0.31}, // rock
    {0.45, 0.34, 0.59}, // ghost
    {0.30, 0.24, 0.78}, // dragon
    {0.28, 0.24, 0.22}, // dark
    {0.55, 0.60, 0.70}, // steel
    {0.95, 0.58, 0.74}, // fairy
}};

} // namespace

TypeSymbolColor TypeSymbolPalette::badge(PokemonTypeClassification type)
{
    return symbolPaletteBadges.at(static_cast<std::size_t>(type));
}

TypeSymbolColor TypeSymbolPalette::glyphFill(PokemonTypeClassification type)
{
    using enum PokemonTypeClassification;
    const bool paleBadge = type == normal || type == electric || type == ice;
    return TypeSymbolColor::grey(paleBadge ? 0.12 : 0.05);
}

} // namespace tessavane
