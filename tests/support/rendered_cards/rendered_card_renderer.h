#pragma once

#include "models/recognition/card_ocr_region.h"
#include "support/rendered_cards/rendered_card_design.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessavane {

using Bytes = std::vector<std::uint8_t>;

// The size of a straightened card image.
inline constexpr int renderedCardWidth = 1125;
inline constexpr int renderedCardHeight = 1575;
// Where the header is drawn, in pixels of the card: the right edge of the printed content, the centre line of the
// name, HP and type symbol, and the symbol's radius.
inline constexpr double renderedCardContentRight = renderedCardWidth - 64;
inline constexpr double renderedCardNameCenterY = 148;
inline constexpr double renderedCardHeaderSymbolRadius = 26;

// One run of text as drawn, with its ink box in fractions of the card (origin at the top-left corner).
struct RenderedCardText {
    std::string text;
    NormalizedRect box;
};

// The card drawn on its portrait layout: header facts in the header band, moves in the moves region,
// weakness, resistance and retreat in the footer stats band and the identity line in the collector band. Drawn with
// the system's DejaVu fonts (Sans, Serif or Sans Condensed by the layout); the same design gives the same bytes.
Bytes renderCardPNG(const RenderedCardDesign& design);
Bytes renderCardJPEG(const RenderedCardDesign& design, int quality = 92);

// Every text drawn on the card, in drawing order.
std::vector<RenderedCardText> renderedCardTexts(const RenderedCardDesign& design);

} // namespace tessavane
