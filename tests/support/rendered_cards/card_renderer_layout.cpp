/*
 * Holds the fixed tables a card face is drawn from, the type colours and one set of measures per
 * layout, with the functions that look them up. A painter fetches its layout once by enum value
 * and asks for type colours by name, then lightens them with cardRendererTint(). Nothing here
 * changes at run time. Both lookups have a fallback, so an unknown type or layout value still
 * gives something to draw with.
 */
#include "support/rendered_cards/card_renderer_layout.h"

#include <array>

namespace tessavane {

namespace {

struct CardRendererTypeColor {
    std::string_view type;
    CardRendererColor color;
};

// The last entry doubles as the answer for unknown types, so new types go before "Colorless".
constexpr std::array cardRendererTypeColors{
    CardRendererTypeColor{"Grass", {0.36, 0.66, 0.24}},    CardRendererTypeColor{"Fire", {0.88, 0.30, 0.16}},
    CardRendererTypeColor{"Water", {0.20, 0.52, 0.86}},    CardRendererTypeColor{"Lightning", {0.96, 0.80, 0.12}},
    CardRendererTypeColor{"Psychic", {0.62, 0.36, 0.72}},  CardRendererTypeColor{"Fighting", {0.72, 0.42, 0.20}},
    CardRendererTypeColor{"Darkness", {0.20, 0.26, 0.30}}, CardRendererTypeColor{"Metal", {0.58, 0.60, 0.62}},
    CardRendererTypeColor{"Dragon", {0.70, 0.60, 0.20}},   CardRendererTypeColor{"Colorless", {0.80, 0.78, 0.74}},
};

// Positions are in card units from the top left corner, and the designated initialisers must keep
// the order of the struct's fields. Vertical values depend on one another: the artwork ends at 292
// + 446 = 738, the classic set symbol hangs below it down to 776, and the moves start at 800.
// Moving one of them means checking the others. This layout alone takes its name line from the
// shared renderedCardNameCenterY.
constexpr CardRendererLayout cardRendererStandardLayout{.fontFamily = "DejaVu Sans",
                                                        .labelCenter = 66,
                                                        .nameCenter = renderedCardNameCenterY,
                                                        .nameSize = 68,
                                                        .artLeft = 90,
                                                        .artTop = 292,
                                                        .artWidth = 945,
                                                        .artHeight = 446,
                                                        .movesTop = 800,
                                                        .statsCenter = 1228,
                                                        .illustratorCenter = 1322,
                                                        .identityCenter = 1510,
                                                        .identityLeft = 64,
                                                        .silverBorder = {0.76, 0.77, 0.79},
                                                        .goldBorder = {0.96, 0.80, 0.22},
                                                        .panelWhiteShare = 0.72};
// A serif face with a taller picture, ending at 276 + 470 = 746. The artwork keeps the same left
// edge and width as the standard layout, while the identity line starts further in, at 78 instead
// of 64.
constexpr CardRendererLayout cardRendererAlternateLayout{.fontFamily = "DejaVu Serif",
                                                         .labelCenter = 58,
                                                         .nameCenter = 134,
                                                         .nameSize = 62,
                                                         .artLeft = 90,
                                                         .artTop = 276,
                                                         .artWidth = 945,
                                                         .artHeight = 470,
                                                         .movesTop = 806,
                                                         .statsCenter = 1250,
                                                         .illustratorCenter = 1348,
                                                         .identityCenter = 1498,
                                                         .identityLeft = 78,
                                                         .silverBorder = {0.70, 0.74, 0.80},
                                                         .goldBorder = {0.92, 0.70, 0.30},
                                                         .panelWhiteShare = 0.6};
// The largest name size with the narrowest letters of the three. Its artwork is wider but still
// centred on the same axis as in the other layouts: 78 + 969 / 2 and 90 + 945 / 2 are both 562.5.
constexpr CardRendererLayout cardRendererCondensedLayout{.fontFamily = "DejaVu Sans Condensed",
                                                         .labelCenter = 72,
                                                         .nameCenter = 156,
                                                         .nameSize = 72,
                                                         .artLeft = 78,
                                                         .artTop = 304,
                                                         .artWidth = 969,
                                                         .artHeight = 430,
                                                         .movesTop = 792,
                                                         .statsCenter = 1238,
                                                         .illustratorCenter = 1334,
                                                         .identityCenter = 1490,
                                                         .identityLeft = 70,
                                                         .silverBorder = {0.80, 0.79, 0.74},
                                                         .goldBorder = {0.86, 0.74, 0.40},
                                                         .panelWhiteShare = 0.66};

} // namespace

// Compares the whole name, case included, so "fire" is not "Fire" and gets the fallback colour.
CardRendererColor cardRendererTypeColor(std::string_view type)
{
    for (const auto& entry : cardRendererTypeColors) {
        if (entry.type == type) {
            return entry.color;
        }
    }
    return cardRendererTypeColors.back().color;
}

// Moves each channel the given share of its way to 1: a share of 0 returns the colour as it is, 1
// returns white, and a channel of 0.20 with a share of 0.7 becomes 0.20 + 0.80 * 0.7 = 0.76.
// Shares between 0 and 1 keep channels in range.
CardRendererColor cardRendererTint(CardRendererColor color, double whiteShare)
{
    return {color.red + (1 - color.red) * whiteShare, color.green + (1 - color.green) * whiteShare,
            color.blue + (1 - color.blue) * whiteShare};
}

// The reference points at a constant that lives as long as the program, so callers may hold on to
// it.
const CardRendererLayout& cardRendererLayout(RenderedCardLayout layout)
{
    switch (layout) {
    case RenderedCardLayout::alternate:
        return cardRendererAlternateLayout;
    case RenderedCardLayout::condensed:
        return cardRendererCondensedLayout;
    case RenderedCardLayout::standard:
        break;
    }
    // Placed after the switch so that a value outside the enum also gets a layout.
    return cardRendererStandardLayout;
}

} // namespace tessavane
