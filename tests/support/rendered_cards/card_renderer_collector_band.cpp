#include "support/rendered_cards/card_renderer_painter.h"
#include "support/rendered_cards/rendered_card_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessavane {

double CardRendererPainter::drawRegulationMark(double left, double centerY)
{
    if (!m_design.regulationMark) {
        return left;
    }
    const CardRendererFont letter{26, true};
    if (m_design.regulationMarkWithoutBox) {
        const double right = drawText(*m_design.regulationMark, left, centerY, letter);
        return right + (m_design.regulationMarkGlued ? 2 : 14);
    }
    // Room around the letter, so the box's sides are not read as strokes of it; a tight box has as little as
    // printings leave.
    const double width = m_design.tightRegulationMark ? 28 : 40;
    const double height = m_design.tightRegulationMark ? 34 : 44;
    cairo_rectangle(cr(), left, centerY - height / 2, width, height);
    setColor({0.98, 0.98, 0.98});
    cairo_fill_preserve(cr());
    setColor(cardRendererInk);
    cairo_set_line_width(cr(), 2);
    cairo_stroke(cr());
    const double letterWidth = advance(*m_design.regulationMark, letter);
    drawText(*m_design.regulationMark, left + (width - letterWidth) / 2, centerY, letter);
    return left + width + (m_design.tightRegulationMark || m_design.regulationMarkGlued ? 2 : 12);
}

void CardRendererPainter::drawRaritySymbol(double centerX, double centerY)
{
    cairo_new_path(cr());
    cairo_arc(cr(), centerX, centerY, 8, 0, 2 * std::numbers::pi);
    setColor(cardRendererInk);
    cairo_fill(cr());
}

void CardRendererPainter::paintCollectorBand()
{
    const double illustratorCenter = m_layout.illustratorCenter;
    // Near the bottom edge, where printed cards put the identity line and the footer crops look for it.
    // Today's faces keep room under the identity line for the copyright line.
    const double identityCenter =
        m_layout.identityCenter - (m_design.modernFace ? 14 : 0) - m_design.identityRaise * cardRendererHeight;
    const double copyrightCenter = identityCenter;
    const double identityLeft = m_layout.identityLeft;
    const CardRendererFont identity{28, true};
    drawText("Illus. " + m_design.illustrator, cardRendererLeft, illustratorCenter, {24});
    if (m_design.promoStamp) {
        paintPromoLine(identityLeft, identityCenter, identity);
    } else {
        paintIdentityLine(identityLeft, identityCenter, identity, illustratorCenter);
    }
    paintCopyright(identityLeft, identityCenter, copyrightCenter);
}

void CardRendererPainter::paintIdentityLine(double identityLeft, double identityCenter,
                                            const CardRendererFont& identity, double illustratorCenter)
{
    // A symbol closer to the line makes the recogniser doubt the whole line.
    constexpr double rarityOffset = 120;
    const std::string line = renderedCardFooterLine(m_design);
    switch (m_design.era) {
    case RenderedCardFooterEra::scarletViolet: {
        const double lineLeft = drawRegulationMark(identityLeft, identityCenter) + 4;
        const double lineRight = drawText(line, lineLeft, identityCenter, identity);
        drawRaritySymbol(lineRight + rarityOffset, identityCenter);
        break;
    }
    case RenderedCardFooterEra::swordShield:
    case RenderedCardFooterEra::trainerGallery: {
        // The set symbol closes the line: printed before the number, it made readings take "TG" for "1G".
        const double lineRight = drawText(line, identityLeft, identityCenter, identity);
        drawRaritySymbol(lineRight + rarityOffset, identityCenter);
        const double markRight = drawRegulationMark(lineRight + rarityOffset + 22, identityCenter);
        drawSetSymbol(markRight + 24, identityCenter);
        break;
    }
    case RenderedCardFooterEra::classic: {
        // A later printing with its set code puts the line at the bottom left, as the other eras do.
        if (m_design.setCode) {
            const double lineRight = drawText(line, identityLeft, identityCenter, identity);
            drawRaritySymbol(lineRight + rarityOffset, identityCenter);
            break;
        }
        // About a digit's width apart, as printed; closer, the symbol reads as one more digit of the total.
        drawRaritySymbol(cardRendererRight - 8, illustratorCenter);
        drawText(line, cardRendererRight - 40, illustratorCenter, identity, CardRendererAlign::right);
        break;
    }
    }
}

void CardRendererPainter::paintCopyright(double identityLeft, double identityCenter, double copyrightCenter)
{
    const std::string copyright =
        "©" + std::to_string(m_design.copyrightYear) + " Pokémon / Nintendo / Creatures / GAME FREAK";
    if (m_design.modernFace) {
        // Under the identity line at the left, as today's cards print it: the lowest line of the card.
        drawText(copyright, identityLeft, identityCenter + 28, {17});
        return;
    }
    // Small, as printed: it starts right of the footer crops that read the identity line.
    drawText(copyright, cardRendererRight, copyrightCenter, {16}, CardRendererAlign::right);
}

void CardRendererPainter::paintPromoLine(double identityLeft, double identityCenter, const CardRendererFont& identity)
{
    if (m_design.promoNumberAtRight) {
        drawText(renderedCardFooterLine(m_design), cardRendererRight - 40, m_layout.illustratorCenter, identity,
                 CardRendererAlign::right);
        drawPromoStamp(m_layout.artLeft + m_layout.artWidth - 60, m_layout.artTop + m_layout.artHeight - 54);
        return;
    }
    double left = identityLeft;
    if (m_design.regulationMark && !m_design.promoStarWithoutMark) {
        left = drawRegulationMark(left, identityCenter) + 4;
    }
    if (m_design.regulationMark || m_design.promoStarWithoutMark) {
        drawStar(left + 14, identityCenter, 14, cardRendererInk);
        left += 40;
    }
    drawText(renderedCardFooterLine(m_design), left, identityCenter, identity);
    // Where the Black Star promos print it: in the artwork's lower right corner.
    drawPromoStamp(m_layout.artLeft + m_layout.artWidth - 60, m_layout.artTop + m_layout.artHeight - 54);
}

void CardRendererPainter::drawStar(double centerX, double centerY, double radius, CardRendererColor color)
{
    RenderedCardMarks::fillStar(cr(), centerX, centerY, radius, color.red, color.green, color.blue);
}

void CardRendererPainter::drawPromoStamp(double centerX, double centerY)
{
    drawStar(centerX, centerY, 40, {0.05, 0.05, 0.06});
    const CardRendererFont stamp{12, true, {0.98, 0.98, 0.98}};
    const double width = advance("PROMO", stamp);
    drawText("PROMO", centerX - width / 2, centerY + 2, stamp);
}

} // namespace tessavane
