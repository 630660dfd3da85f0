/*
 * Turns a card design into PNG bytes, JPEG bytes or the list of its texts. Each call paints a
 * fresh CardRendererPainter before reading from it, so asking for a picture and its texts paints
 * the card twice.
 */
#include "support/rendered_cards/rendered_card_renderer.h"

#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_renderer_painter.h"

namespace tessavane {

Bytes renderCardPNG(const RenderedCardDesign& design)
{
    CardRendererPainter painter(design);
    painter.paint();
    return testing::pngOf(painter.bgrImage());
}

Bytes renderCardJPEG(const RenderedCardDesign& design, int quality)
{
    CardRendererPainter painter(design);
    painter.paint();
    return testing::jpegOf(painter.bgrImage(), quality);
}

std::vector<RenderedCardText> renderedCardTexts(const RenderedCardDesign& design)
{
    CardRendererPainter painter(design);
    painter.paint();
    return painter.texts();
}

} // namespace tessavane
