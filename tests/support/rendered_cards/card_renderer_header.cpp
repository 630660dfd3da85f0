/*
 * Draws the top band of a card: a label row, the name under it and the hit points at the right.
 * paintHeader() picks the label row by card family, then hands the name to paintNameBar() on a
 * modern face or to drawText() otherwise. Each piece of text ends up in m_texts with its box as
 * fractions of the card, so a new way of drawing text here has to add its own entry. Edges
 * returned by one drawing call place the next piece beside it.
 */
#include "support/rendered_cards/card_renderer_painter.h"
#include "support/rendered_cards/rendered_card_marks.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tessavane {

void CardRendererPainter::paintHeader()
{
    const double labelCenter = m_layout.labelCenter;
    const double nameCenter = m_layout.nameCenter;
    const CardRendererFont label{34, true};
    switch (m_design.family) {
    case CardFamily::pokemon:
        drawText(m_design.stage.value_or("Basic"), cardRendererLeft, labelCenter, label);
        break;
    case CardFamily::trainer:
        drawText("TRAINER", cardRendererLeft, labelCenter, label);
        if (m_design.modernFace) {
            drawClassPill(m_design.classLine, labelCenter, {30, true});
        } else {
            drawText(m_design.classLine, cardRendererRight, labelCenter, label, CardRendererAlign::right);
        }
        break;
    default:
        drawText("ENERGY", cardRendererLeft, labelCenter, label);
        drawText(m_design.classLine, cardRendererRight, labelCenter, label, CardRendererAlign::right);
        break;
    }
    // An hp value on a trainer or energy card is ignored. With hit points the name may use 620
    // units from the left margin, which keeps it off the number; without them it gets the full
    // text column.
    const bool withHP = m_design.family == CardFamily::pokemon && m_design.hp;
    const double nameWidth = withHP ? 620 : cardRendererRight - cardRendererLeft;
    if (m_design.modernFace) {
        paintNameBar(nameCenter, nameWidth);
    } else {
        drawText(m_design.name, cardRendererLeft, nameCenter,
                 fitted(m_design.name, {m_layout.nameSize, true}, nameWidth));
    }
    if (withHP) {
        paintHitPoints(nameCenter);
    }
}

void CardRendererPainter::paintNameBar(double centerY, double width)
{
    const double barHeight = m_layout.nameSize * 1.25;
    RenderedCardMarks::fillMetalBar(cr(), cardRendererLeft - 14, centerY - barHeight / 2, width + 28, barHeight);
    const auto logo = RenderedCardMarks::suffixLogoOf(m_design.name);
    // Cuts the suffix and the one character before it: a ten-character name with a two-character
    // suffix keeps its first seven.
    const std::string stem = logo ? m_design.name.substr(0, m_design.name.size() - logo->size() - 1) : m_design.name;
    const CardRendererFont font{m_layout.nameSize, true};
    const double logoSize = font.size * 1.15;
    const double logoWidth =
        logo ? RenderedCardMarks::suffixLogoAdvance(cr(), m_layout.fontFamily, *logo, logoSize) + 18 : 0;
    // The logo keeps its size and the stem gives way. With a width of 620, a logo share of 100 and
    // a stem 650 wide, the factor is 520 / 650 = 0.8. Below 0.62 letters are not narrowed further,
    // so a very long stem can run past the bar. The floor of 1.0 avoids dividing by zero for an
    // empty stem.
    const double squeeze = std::clamp((width - logoWidth) / std::max(advance(stem, font), 1.0), 0.62, 1.0);
    const double stemRight = drawSqueezedText(stem, cardRendererLeft, centerY, font, squeeze);
    if (logo) {
        const auto box = RenderedCardMarks::drawSuffixLogo(
            cr(), m_layout.fontFamily, *logo, stemRight + (m_design.suffixLogoGlued ? 2 : 14), centerY, logoSize);
        // The logo does not pass through drawText(), so its box is recorded here.
        m_texts.push_back({*logo,
                           {box.x / cardRendererWidth, box.y / cardRendererHeight, box.width / cardRendererWidth,
                            box.height / cardRendererHeight}});
    }
}

// Narrows the text horizontally and leaves its height alone. Returns the right end in card units,
// so a left of 64, an advance of 500 and a squeeze of 0.8 give 464.
double CardRendererPainter::drawSqueezedText(std::string_view text, double left, double centerY,
                                             const CardRendererFont& font, double squeeze)
{
    if (squeeze >= 1.0) {
        return drawText(text, left, centerY, font);
    }
    cairo_save(cr());
    cairo_translate(cr(), left, 0);
    cairo_scale(cr(), squeeze, 1);
    const std::string owned(text);
    // Measured in the scaled space, where widths come out unsqueezed; that is why the x values
    // below are multiplied by squeeze and the y values are not.
    const auto [extents, baseline] = measuredLine(owned, centerY, font);
    showText(owned, 0, baseline, font);
    cairo_restore(cr());
    m_texts.push_back(
        {owned,
         {(left + extents.x_bearing * squeeze) / cardRendererWidth, (baseline + extents.y_bearing) / cardRendererHeight,
          extents.width * squeeze / cardRendererWidth, extents.height / cardRendererHeight}});
    return left + extents.x_advance * squeeze;
}

void CardRendererPainter::drawClassPill(std::string_view text, double centerY, const CardRendererFont& font)
{
    // Leaves 22 units of padding on both sides of the text; the drawText() call below starts from
    // the same 22.
    const double width = advance(text, font) + 44;
    const double height = font.size * 1.5;
    roundedRectangle(cardRendererRight - width, centerY - height / 2, width, height, height / 2);
    setColor({0.18, 0.22, 0.30});
    cairo_fill(cr());
    drawText(text, cardRendererRight - 22, centerY, {font.size, true, {0.97, 0.97, 0.97}}, CardRendererAlign::right);
}

// Needs m_design.hp to hold a value. The room for the type symbol is kept even when no symbol is
// drawn, so the number stays in the same place. Classic faces read "60 HP", the others "HP 60"; in
// both, the right-hand piece is drawn first and its returned left edge places the other.
void CardRendererPainter::paintHitPoints(double centerY)
{
    constexpr double symbolRadius = renderedCardHeaderSymbolRadius;
    const double symbolCenter = cardRendererRight - symbolRadius;
    if (m_design.headerTypeSymbol) {
        drawTypeSymbol(m_design.type, symbolCenter, centerY, symbolRadius);
    }
    // Apart from the symbol, so the number does not run into it.
    const double right = symbolCenter - symbolRadius - 40;
    const CardRendererFont label{40, true};
    const CardRendererFont number{64, true};
    const std::string value = std::to_string(*m_design.hp);
    if (m_design.era == RenderedCardFooterEra::classic) {
        const double labelLeft = drawText("HP", right, centerY, label, CardRendererAlign::right);
        drawText(value, labelLeft - 18, centerY, number, CardRendererAlign::right);
    } else {
        const double numberLeft = drawText(value, right, centerY, number, CardRendererAlign::right);
        drawText("HP", numberLeft - 12, centerY, label, CardRendererAlign::right);
    }
}

} // namespace tessavane
