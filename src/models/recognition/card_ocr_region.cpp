/*
 * Names the regions of a card, holds their standard rectangles and tells which region a point
 * falls in. The lookup walks a fixed test order, fetches each rectangle by kind and stops at the
 * first that holds the point, so the order decides wherever rectangles overlap. Kinds convert to
 * text and JSON through one shared table.
 */
#include "models/recognition/card_ocr_region.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <nlohmann/json.hpp>

namespace tessavane {

namespace {

// These texts are stored with scan results, so they must stay fixed even if a case is renamed.
constexpr auto cardOCRRegionKindNames = enumNames<CardOCRRegionKind>(
    {.what = "value", .notText = "Expected text"}, {
                                                       {CardOCRRegionKind::header, "header"},
                                                       {CardOCRRegionKind::classification, "classification"},
                                                       {CardOCRRegionKind::title, "title"},
                                                       {CardOCRRegionKind::artwork, "artwork"},
                                                       {CardOCRRegionKind::moves, "moves"},
                                                       {CardOCRRegionKind::footerStats, "footerStats"},
                                                       {CardOCRRegionKind::collector, "collector"},
                                                       {CardOCRRegionKind::unknown, "unknown"},
                                                   });

// Narrow regions first: the header holds the classification line and most of the title, and the bands of
// artwork, moves and footer stats overlap at their edges.
constexpr std::array cardOCRRegionTestOrder{
    CardOCRRegionKind::classification, CardOCRRegionKind::title,       CardOCRRegionKind::header,
    CardOCRRegionKind::collector,      CardOCRRegionKind::footerStats, CardOCRRegionKind::moves,
    CardOCRRegionKind::artwork,
};

} // namespace

std::string_view toString(CardOCRRegionKind kind)
{
    return cardOCRRegionKindNames.toString(kind);
}

std::optional<CardOCRRegionKind> cardOCRRegionKindFromString(std::string_view text)
{
    return cardOCRRegionKindNames.fromString(text);
}

void to_json(nlohmann::json& json, CardOCRRegionKind kind)
{
    json = cardOCRRegionKindNames.encode(kind);
}

void from_json(const nlohmann::json& json, CardOCRRegionKind& kind)
{
    kind = cardOCRRegionKindNames.decode(json);
}

// Built once on the first call and shared from then on, so the returned reference stays valid for
// later use.
const CardOCRRegionLayout& CardOCRRegionLayout::standardPokemon()
{
    // Each rectangle is left, top, width and height as fractions of the card, with the top edge at
    // 0. Footer stats run from 0.74 to 0.74 + 0.08 = 0.82, just where the collector band starts,
    // and that band ends at 0.82 + 0.18 = 1.
    static const CardOCRRegionLayout layout{
        .header = {0.03, 0.00, 0.94, 0.18},
        .classification = {0.03, 0.00, 0.58, 0.065},
        .title = {0.03, 0.045, 0.74, 0.11},
        .artwork = {0.08, 0.16, 0.84, 0.34},
        .moves = {0.05, 0.48, 0.90, 0.28},
        .footerStats = {0.04, 0.74, 0.92, 0.08},
        .collector = {0.03, 0.82, 0.94, 0.18},
    };
    return layout;
}

// Returns a reference into this layout, so the layout must outlive it.
const NormalizedRect& CardOCRRegionLayout::rect(CardOCRRegionKind kind) const
{
    switch (kind) {
    case CardOCRRegionKind::header:
        return header;
    case CardOCRRegionKind::classification:
        return classification;
    case CardOCRRegionKind::title:
        return title;
    case CardOCRRegionKind::artwork:
        return artwork;
    case CardOCRRegionKind::moves:
        return moves;
    case CardOCRRegionKind::footerStats:
        return footerStats;
    case CardOCRRegionKind::collector:
    // Unknown has no rectangle of its own and falls through to the collector's, so the result is
    // no proof that the kind was a real region.
    case CardOCRRegionKind::unknown:
        break;
    }
    return collector;
}

// The centre's y must be measured downwards from the top. For (0.10, 0.05) classification, title
// and header all match and classification wins; (0.5, 0.75) lies in both footer stats and moves
// and gives footer stats.
CardOCRRegionKind CardOCRRegionLayout::regionAt(double centerX, double topDownCenterY) const
{
    for (const auto kind : cardOCRRegionTestOrder) {
        if (rect(kind).contains(centerX, topDownCenterY)) {
            return kind;
        }
    }
    return CardOCRRegionKind::unknown;
}

} // namespace tessavane
