#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/card_artwork_ref.h"
#include "models/wishlist/wishlist_priority.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One wishlist entry with the display data of its card.
struct WishlistItem {
    WishlistItemID id;
    CardID cardID;
    // None for the card without a variant.
    std::optional<CardVariantID> variantID;
    WishlistPriority priority = WishlistPriority::medium;
    std::optional<Decimal> targetPrice;
    std::optional<std::string> targetCurrency;
    std::optional<std::string> notes;
    Timestamp createdAt;
    std::string cardName;
    std::string setName;
    std::optional<std::string> collectorNumber;
    // The card's newest market price from any provider, variant or market, with that observation's currency.
    std::optional<Decimal> estimatedValue;
    std::optional<std::string> estimatedCurrency;
    std::optional<std::string> supertype;
    std::optional<std::string> primaryTypeCode;

    // The card's small catalog picture, its large one beside it, and the placeholder of its family or type.
    CardArtworkRef displayArtwork() const;

    friend bool operator==(const WishlistItem&, const WishlistItem&) = default;
};

// One page of the wishlist's entries, with the number of entries on all pages.
struct WishlistItemsPage {
    std::vector<WishlistItem> items;
    std::int64_t totalCount = 0;
};

} // namespace tessavane
