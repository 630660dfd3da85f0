/*
 * Carries plain data for one collection item into valuation: what the item is, how many there are,
 * what was paid and what value was entered by hand.
 */
#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/pricing/graded_valuation_mode.h"
#include "models/pricing/item_valuation_preference.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One owned copy prepared for valuation, with its catalog names and manual-value fields.
struct OwnedValuationRow {
    CollectionItemID itemID;
    CardID cardID;
    std::optional<CardVariantID> variantID;
    std::optional<std::string> variantKey;
    // Counts as one copy unless set. The purchase price is per copy, so the cost of the row is the
    // product: 3 copies at 2.50 cost 7.50.
    std::int64_t quantity = 1;
    bool isGraded = false;
    // Per copy.
    std::optional<Decimal> purchasePrice;
    // Kept apart from manualValueCurrency: the two amounts of one row can be in different
    // currencies, so compare the codes before subtracting one from the other.
    std::optional<std::string> purchaseCurrency;
    std::string cardName;
    SetID setID;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> variantName;
    std::optional<PokemonID> pokemonID;
    std::optional<std::string> pokemonName;
    std::string providerCardID;
    std::optional<Decimal> manualEstimatedValue;
    std::optional<std::string> manualValueCurrency;
    std::optional<Timestamp> manualValueUpdatedAt;
    ItemValuationPreference valuationSourcePreference = ItemValuationPreference::automatic;
    GradedValuationMode gradedValuationMode = GradedValuationMode::unavailable;

    // Compares every field, names and times included, so two rows for the same itemID differ as
    // soon as one detail does.
    friend bool operator==(const OwnedValuationRow&, const OwnedValuationRow&) = default;
};

} // namespace tessavane
