/*
 * Copies one analytics row field by field into the shape the valuation service prices, leaving
 * behind what is not passed on, such as the favourite and trade flags, the rarity and the creation
 * time.
 */
#include "models/analytics/analytics_collection_row.h"

namespace tessavane {

OwnedValuationRow AnalyticsCollectionRow::ownedValuationRow() const
{
    OwnedValuationRow row;
    row.itemID = itemID;
    row.cardID = cardID;
    row.variantID = variantID;
    row.variantKey = variantKey;
    row.quantity = quantity;
    row.isGraded = isGraded;
    row.purchasePrice = purchasePrice;
    row.purchaseCurrency = purchaseCurrency;
    row.cardName = cardName;
    row.setID = setID;
    row.setName = setName;
    row.seriesName = seriesName;
    row.collectorNumber = collectorNumber;
    // Without a finish the variant name is not assigned here; the variant's id and key were
    // already copied above either way.
    if (foilType) {
        row.variantName = std::string(displayName(*foilType));
    }
    row.pokemonID = pokemonID;
    row.pokemonName = pokemonName;
    row.providerCardID = "";
    row.manualEstimatedValue = manualEstimatedValue;
    row.manualValueCurrency = manualValueCurrency;
    row.manualValueUpdatedAt = manualValueUpdatedAt;
    row.valuationSourcePreference = valuationSourcePreference;
    row.gradedValuationMode = gradedValuationMode;
    return row;
}

} // namespace tessavane
