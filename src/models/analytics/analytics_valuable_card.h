#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/foil_type.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// One owned item with its value, as the most-valuable list and the pricing panel show it. Identity: `itemID`.
struct AnalyticsValuableCard {
    CollectionItemID itemID;
    CardID cardID;
    std::string name;
    std::string setName;
    std::optional<FoilType> foilType;
    std::int64_t quantity = 1;
    // Value of one copy.
    std::optional<Decimal> unitPrice;
    // Value of all its copies.
    std::optional<Decimal> totalValue;
    // The currency of both amounts.
    std::string currency;

    // The large picture first, the small one as sibling; with no supertype only the name can judge the family.
    CardArtworkRef displayArtwork() const;

    std::size_t hashValue() const;

    friend bool operator==(const AnalyticsValuableCard&, const AnalyticsValuableCard&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::AnalyticsValuableCard> {
    std::size_t operator()(const tessavane::AnalyticsValuableCard& card) const noexcept { return card.hashValue(); }
};
