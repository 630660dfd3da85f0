#pragma once

#include "models/geometry/normalized_rect.h"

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
