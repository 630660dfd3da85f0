#pragma once

#include "services/recognition/type_symbols/pokemon_type_symbol_renderer.h"

namespace tessavane {

// The application's renderer: each call draws the badge afresh on a canvas of its own, so it is safe on any thread.
class CairoPokemonTypeSymbolRenderer final : public PokemonTypeSymbolRenderer {
public:
    // Sides below this are raised to it.
    static constexpr int minimumSide = 16;
    // The badge's margin on every side, as a share of the side.
    static constexpr double badgeInset = 0.04;

    // None as well for a side beyond the canvas's largest.
    std::optional<TypeSymbolBitmap> image(PokemonTypeClassification type, double size, double scale) const override;
};

} // namespace tessavane
