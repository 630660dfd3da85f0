/*
 * Paints a card's text: moves or rules, chosen by the card's family, and, through a separate call
 * that paintBody does not make, the row of weakness, resistance and retreat. What to paint comes
 * from the painter's design and layout. In moves and rules a cursor carries the height down from
 * one piece to the next, so the order of drawing sets the positions.
 */
#include "support/rendered_cards/card_renderer_painter.h"

#include <algorithm>
#include <cmath>

namespace tessavane {

void CardRendererPainter::paintBody()
{
    if (m_design.family == CardFamily::pokemon) {
        paintMoves();
    } else if (!m_design.ruleText.empty()) {
        paintRules();
    }
}

void CardRendererPainter::paintMoves()
{
    constexpr double movesBottom = 1150;
    const CardRendererFont effect{28};
    double cursor = m_layout.movesTop;
    if (m_design.ability) {
        const double labelRight = drawText("Ability", cardRendererLeft, cursor, {34, true, {0.72, 0.08, 0.08}});
        drawText(m_design.ability->name, labelRight + 18, cursor, {44, true});
        cursor = drawParagraph(m_design.ability->effect, cursor + 56, effect, 2) + 24;
    }
    for (const auto& attack : m_design.attacks) {
        // The cursor only moves down, so an attack that would start below 1110 is left out
        // together with those after it.
        if (cursor > movesBottom - 40) {
            break;
        }
        double x = cardRendererLeft;
        for (int symbol = 0; symbol < attack.cost; ++symbol) {
            drawTypeSymbol(m_design.type, x + 18, cursor, 18);
            x += 42;
        }
        // Damage is drawn before the name because its left end limits the name, which starts at x
        // + 14 and may reach to 26 short of the damage, or of the right margin when there is none.
        const double damageLeft = attack.damage.empty() ? cardRendererRight
                                                        : drawText(attack.damage, cardRendererRight, cursor, {54, true},
                                                                   CardRendererAlign::right);
        drawText(attack.name, x + 14, cursor, fitted(attack.name, {46, true}, damageLeft - x - 40));
        cursor += 56;
        if (!attack.effect.empty() && cursor + 36 < movesBottom) {
            // Each line of effect counts as 36 high: with the cursor at 1086 one line reaches 1122
            // but two would reach 1158, past the limit, so one is allowed.
            const std::size_t lines = cursor + 72 < movesBottom ? 2 : 1;
            cursor = drawParagraph(attack.effect, cursor, effect, lines);
        }
        cursor += 34;
    }
}

std::string_view CardRendererPainter::ruleReminder() const
{
    if (m_design.classLine == "Supporter") {
        return "You may play only 1 Supporter card during your turn.";
    }
    if (m_design.classLine == "Item") {
        return "You may play any number of Item cards during your turn.";
    }
    if (m_design.classLine == "Stadium") {
        return "This card stays in play when you play it. Discard it if another Stadium comes into play.";
    }
    if (m_design.classLine == "Pokémon Tool") {
        return "Attach a Pokémon Tool to 1 of your Pokémon that has none attached.";
    }
    return {};
}

void CardRendererPainter::paintRules()
{
    double cursor = drawParagraph(m_design.ruleText, 810, {36}, 5);
    // After a short rule the reminder stays at 1060; a rule ending at 1070 pushes it down to 1090.
    // Other class lines give an empty view and draw nothing.
    if (const auto reminder = ruleReminder(); !reminder.empty()) {
        drawParagraph(reminder, std::max(cursor + 20, 1060.0), {26}, 2);
    }
}

void CardRendererPainter::paintFooterStats()
{
    const double centerY = m_layout.statsCenter;
    const CardRendererFont label{26};
    const CardRendererFont value{28, true};
    const bool classic = m_design.era == RenderedCardFooterEra::classic;
    double x = drawText("weakness", cardRendererLeft + 16, centerY, label);
    if (m_design.weakness) {
        drawTypeSymbol(*m_design.weakness, x + 26, centerY, 15);
        drawText("×2", x + 48, centerY, value);
    }
    x = drawText("resistance", 410, centerY, label);
    if (m_design.resistance) {
        drawTypeSymbol(*m_design.resistance, x + 26, centerY, 15);
        drawText("-30", x + 48, centerY, value);
    }
    // The symbols start from the label's end, so the longer classic label moves them right. A cost
    // of 3 puts them at x + 26, x + 60 and x + 94; a cost of 0 leaves the label alone.
    x = drawText(classic ? "retreat cost" : "retreat", 760, centerY, label);
    for (int symbol = 0; symbol < m_design.retreat; ++symbol) {
        drawTypeSymbol("Colorless", x + 26 + symbol * 34, centerY, 15);
    }
}

} // namespace tessavane
