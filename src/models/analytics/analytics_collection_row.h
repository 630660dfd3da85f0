#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/foil_type.h"
#include "models/pricing/graded_valuation_mode.h"
#include "models/pricing/item_valuation_preference.h"
#include "models/pricing/owned_valuation_row.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One owned item with the catalog facts its valuation and grouping need, as the analytics reads it.
struct AnalyticsCollectionRow {
    CollectionItemID itemID;
    CardID cardID;
    // None when the item names no variant.
    std::optional<CardVariantID> variantID;
    // The provider's key of that variant.
    std::optional<std::string> variantKey;
    // From the variant key, else from the variant's display name.
    std::optional<FoilType> foilType;
    std::int64_t quantity = 1;
    bool isGraded = false;
    // The card's favourite flag (it belongs to the card, not to the item).
    bool isFavorite = false;
    bool isForTrade = false;
    std::string cardName;
    SetID setID;
    // A set override's name first.
    std::string setName;
    // A set override's series first.
    SeriesID seriesID;
    std::string seriesName;
    std::optional<RarityID> rarityID;
    std::optional<std::string> rarityName;
    std::optional<std::string> collectorNumber;
    // Never read by the analytics queries.
    std::optional<PokemonID> pokemonID;
    std::optional<std::string> pokemonName;
    Timestamp createdAt{};
    std::optional<Decimal> purchasePrice;
    std::optional<std::string> purchaseCurrency;
    std::optional<Decimal> manualEstimatedValue;
    std::optional<std::string> manualValueCurrency;
    std::optional<Timestamp> manualValueUpdatedAt;
    ItemValuationPreference valuationSourcePreference = ItemValuationPreference::automatic;
    GradedValuationMode gradedValuationMode = GradedValuationMode::unavailable;

    // The row the valuation service prices: the same item, card, purchase, set, series and manual-value fields, the
    // finish's display name as variant name and no provider card identifier.
    OwnedValuationRow ownedValuationRow() const;

    friend bool operator==(const AnalyticsCollectionRow&, const AnalyticsCollectionRow&) = default;
};

} // namespace tessavane
