#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace tessavane {

// A fixed area of a portrait card that a recognition pass reads. The case names are stored with scan results.
enum class CardOCRRegionKind {
    header,
    classification,
    title,
    artwork,
    moves,
    footerStats,
    collector,
    unknown,
};

std::string_view toString(CardOCRRegionKind kind);
std::optional<CardOCRRegionKind> cardOCRRegionKindFromString(std::string_view text);
void to_json(nlohmann::json& json, CardOCRRegionKind kind);
void from_json(const nlohmann::json& json, CardOCRRegionKind& kind);

// A rectangle in fractions of the card, origin at the top-left corner. Contains its minimum edges, not its maximum
// ones, so neighbouring rectangles never both claim a point on their shared edge.
struct NormalizedRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool contains(double pointX, double pointY) const
    {
        return pointX >= x && pointX < maxX() && pointY >= y && pointY < maxY();
    }

    friend bool operator==(const NormalizedRect&, const NormalizedRect&) = default;
};

// Where each region sits on a card.
struct CardOCRRegionLayout {
    NormalizedRect header;
    NormalizedRect classification;
    NormalizedRect title;
    NormalizedRect artwork;
    NormalizedRect moves;
    NormalizedRect footerStats;
    NormalizedRect collector;

    // The layout of every card printed in the standard portrait frame.
    static const CardOCRRegionLayout& standardPokemon();

    const NormalizedRect& rect(CardOCRRegionKind kind) const;
    // The first rectangle holding the point, testing the overlapping ones in a fixed order; unknown when none does.
    CardOCRRegionKind regionAt(double centerX, double topDownCenterY) const;

    friend bool operator==(const CardOCRRegionLayout&, const CardOCRRegionLayout&) = default;
};

} // namespace tessavane
