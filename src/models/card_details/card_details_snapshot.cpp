/*
 * Computes the owned value and its currency from a snapshot's valuations, hashes a page identity,
 * and flattens a collection entry into a row for pricing. Both value methods read the same copy
 * valuations first, turn to the market valuation only after those, and return nothing when neither
 * source helps.
 */
#include "models/card_details/card_details_snapshot.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

std::size_t CardDetailsIdentity::hashValue() const
{
    HashCombiner hasher;
    // The case index goes in first, so a card and an owned entry with the same identifier text
    // feed different input to the hash.
    hasher.add(target.index());
    std::visit([&hasher](const auto& id) { hasher.add(id.rawValue()); }, target);
    return hasher.value();
}

std::optional<Decimal> CardDetailsSnapshot::collectionValue() const
{
    // The test counts entries, not physical cards, so a single entry of quantity 3 still
    // qualifies. A focused copy without a line value falls through to the sum.
    if (focusedCopy && ownedCopyCount < 2) {
        const auto found = copyValuations.find(focusedCopy->item.id);
        if (found != copyValuations.end() && found->second.lineValue) {
            return found->second.lineValue;
        }
    }
    // Staying empty until a line value turns up keeps "nothing valued" apart from a total of zero,
    // which is returned as zero. Line values of 4, none and 6 give 10.
    std::optional<Decimal> sum;
    for (const CollectionItemRecord& copy : copies) {
        const auto found = copyValuations.find(copy.item.id);
        if (found != copyValuations.end() && found->second.lineValue) {
            sum = sum.value_or(Decimal()) + *found->second.lineValue;
        }
    }
    if (sum) {
        return sum;
    }
    // An amount of 2.50 with 3 owned cards gives 7.50; with none owned there is no value.
    if (marketValuation && marketValuation->amount && ownedQuantity >= 1) {
        return *marketValuation->amount * ownedQuantity;
    }
    return std::nullopt;
}

std::optional<std::string> CardDetailsSnapshot::collectionValueCurrency() const
{
    for (const CollectionItemRecord& copy : copies) {
        const auto found = copyValuations.find(copy.item.id);
        if (found != copyValuations.end()) {
            return found->second.valuation.currency;
        }
    }
    // The map is ordered by identifier text, so this picks the lowest identifier, whatever the
    // insertion order.
    if (!copyValuations.empty()) {
        return copyValuations.begin()->second.valuation.currency;
    }
    if (marketValuation) {
        return marketValuation->currency;
    }
    return std::nullopt;
}

OwnedValuationRow ownedValuationRow(const CollectionItemRecord& record, const std::optional<CatalogCardDetail>& catalog)
{
    const CollectionItem& item = record.item;
    OwnedValuationRow row;
    row.itemID = item.id;
    row.cardID = item.cardID;
    row.variantID = item.cardVariantID;
    row.variantKey = record.variantKey;
    row.quantity = item.quantity;
    row.isGraded = item.isGraded;
    row.purchasePrice = item.purchasePrice;
    row.purchaseCurrency = item.purchaseCurrency;
    row.cardName = record.cardName;
    row.setID = catalog ? catalog->set.id : SetID();
    row.setName = record.setName;
    row.seriesName = record.seriesName;
    row.collectorNumber = record.collectorNumber;
    row.variantName = record.variantName;
    // The check must precede front(), which is undefined on an empty list.
    if (catalog && !catalog->pokemon.empty()) {
        row.pokemonID = catalog->pokemon.front().pokemon.id;
        row.pokemonName = catalog->pokemon.front().pokemon.name;
    }
    row.providerCardID = catalog ? catalog->card.providerCardID : std::string();
    row.manualEstimatedValue = item.manualEstimatedValue;
    row.manualValueCurrency = item.manualValueCurrency;
    row.manualValueUpdatedAt = item.manualValueUpdatedAt;
    row.valuationSourcePreference = item.valuationSourcePreference;
    row.gradedValuationMode = item.gradedValuationMode;
    return row;
}

} // namespace tessavane
