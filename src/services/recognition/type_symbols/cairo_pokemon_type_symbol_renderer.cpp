/*
 * Draws a type's badge on a new square canvas and returns its bitmap, or none when the size is
 * unusable or no canvas can be made.
 */
#include "services/recognition/type_symbols/cairo_pokemon_type_symbol_renderer.h"

#include "services/recognition/type_symbols/type_symbol_canvas.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

std::optional<TypeSymbolBitmap> CairoPokemonTypeSymbolRenderer::image(PokemonTypeClassification type, double size,
                                                                      double scale) const
{
    const double pixels = std::round(size * scale);
    // Checked before the cast to int, which is undefined for infinite, NaN or far too large
    // values.
    if (!std::isfinite(pixels) || pixels > TypeSymbolCanvas::maximumSide) {
        return std::nullopt;
    }
    const int side = static_cast<int>(std::max<double>(minimumSide, pixels));
    auto canvas = TypeSymbolCanvas::make(side);
    if (!canvas) {
        return std::nullopt;
    }
    const double inset = badgeInset * side;
    canvas->drawBadge(type, canvas->bounds().insetBy(inset, inset));
    return canvas->bitmap();
}

} // namespace tessavane
