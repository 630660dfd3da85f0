#pragma once

#include "models/catalog/foil_type.h"
#include "models/collection/collection_item.h"
#include "models/collection/collection_stack_trade_state.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// An owned copy as lists and detail panes show it: the item joined with its catalog display names. For a stack,
// `item` is the representative row (smallest id) carrying the stack's total quantity and all-rows trade flag.
struct CollectionItemRecord {
    CollectionItem item;
    std::string cardName;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> rarityName;
    std::optional<std::string> variantName;
    // card_variants.provider_variant_key of the copy's variant.
    std::optional<std::string> variantKey;
    std::optional<std::string> conditionName;
    std::optional<std::string> languageName;
    // Location names from the top-level one down, joined with " → "; empty without a location.
    std::string locationPath;
    // The small picture, or the large one when there is no small one.
    std::optional<std::string> smallImageURL;
    // Where the copy's own photo lies under the storage root, as its image row keeps it; none without a photo.
    std::optional<std::string> userPhotoPath;
    // The card-level favourite flag (collection_card_flags); false without a flag row.
    bool ownedCardFavorite = false;
    std::optional<std::string> supertype;
    std::optional<std::string> primaryTypeCode;
    // Stack total; none for a single row.
    std::optional<std::int64_t> stackQuantity;
    // Rows the record stands for: 1 for a single row.
    std::int64_t ownershipRowCount = 1;
    // None for a single row.
    std::optional<CollectionStackTradeState> stackTrade;

    const CollectionItemID& id() const { return item.id; }

    // The finish of the copy's print variant, judged from the variant key, then from the variant name.
    std::optional<FoilType> foilType() const;

    // This single-row record as the line of a stack: the stack's total quantity, every row for trade or not,
    // its row count and trade state.
    CollectionItemRecord asStack(std::int64_t totalQuantity, std::int64_t rowCount, std::int64_t tradeRowCount) const;

    std::size_t hashValue() const;

    friend bool operator==(const CollectionItemRecord&, const CollectionItemRecord&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CollectionItemRecord> {
    std::size_t operator()(const tessavane::CollectionItemRecord& record) const noexcept { return record.hashValue(); }
};
