#pragma once

#include "models/catalog/pokemon_type_classification.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// A square bitmap: side × side pixels, rows from the top, 8-bit RGBA with premultiplied alpha.
struct TypeSymbolBitmap {
    int side = 0;
    std::vector<std::uint8_t> rgba;
};

// Draws a type's symbol procedurally; recognition builds its type templates from the same drawing routines.
class PokemonTypeSymbolRenderer {
public:
    virtual ~PokemonTypeSymbolRenderer() = default;

    // The symbol at round(size × scale) pixels a side, at least 16, drawn inset by 4 % of the side; none when no
    // bitmap can be made. size × scale must be finite.
    virtual std::optional<TypeSymbolBitmap> image(PokemonTypeClassification type, double size, double scale) const = 0;
};

} // namespace tessavane
