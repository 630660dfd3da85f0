#pragma once

#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <string_view>

// The measures, colours and type faces a drawn card is laid out with.
namespace tessavane {

constexpr double cardRendererWidth = renderedCardWidth;
constexpr double cardRendererHeight = renderedCardHeight;
// The printed area inside the border.
constexpr double cardRendererInset = 36;
constexpr double cardRendererLeft = 64;
constexpr double cardRendererRight = renderedCardContentRight;

struct CardRendererColor {
    double red;
    double green;
    double blue;
};

constexpr CardRendererColor cardRendererInk{0.08, 0.08, 0.09};

// Mixed towards white, so black text keeps its contrast on every type.
CardRendererColor cardRendererTint(CardRendererColor color, double whiteShare);
CardRendererColor cardRendererTypeColor(std::string_view type);

struct CardRendererFont {
    double size;
    bool bold = false;
    CardRendererColor color = cardRendererInk;
};

enum class CardRendererAlign { left, right };

// Where the parts of a face go and how they look, per layout.
struct CardRendererLayout {
    const char* fontFamily;
    double labelCenter;
    double nameCenter;
    double nameSize;
    double artLeft;
    double artTop;
    double artWidth;
    double artHeight;
    double movesTop;
    double statsCenter;
    double illustratorCenter;
    double identityCenter;
    double identityLeft;
    CardRendererColor silverBorder;
    CardRendererColor goldBorder;
    double panelWhiteShare;
};

const CardRendererLayout& cardRendererLayout(RenderedCardLayout layout);

} // namespace tessavane
