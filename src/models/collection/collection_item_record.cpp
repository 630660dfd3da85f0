/*
 * Works out a record's finish, folds several rows into one stack record and hashes the result. The
 * stack functions rely on totals counted by the caller; nothing here checks them against each
 * other.
 */
#include "models/collection/collection_item_record.h"

#include "foundation/text/text_folding.h"
#include "models/collection/hash_combiner.h"
#include "models/pricing/pricing_variant_mapper.h"

namespace tessavane {
namespace {

// A raw value taken as it stands (untrimmed, case-sensitive), else the provider-label mapping.
std::optional<FoilType> foilTypeFromLabel(const std::optional<std::string>& label)
{
    if (!label || Text::isBlank(*label)) {
        return std::nullopt;
    }
    if (const auto type = foilTypeFromString(*label)) {
        return type;
    }
    return foilTypeFromCatalogKey(PricingVariantMapper::internalKey(*label));
}

} // namespace

// The variant key is tried first. The name is used only when the key is missing, blank or maps to
// no finish.
std::optional<FoilType> CollectionItemRecord::foilType() const
{
    if (const auto type = foilTypeFromLabel(variantKey)) {
        return type;
    }
    return foilTypeFromLabel(variantName);
}

// The stack keeps this record's other details, such as condition and location, so it speaks for
// the row it was called on. Its item is flagged for trade only in the `marked` state; stackTrade
// keeps the exact state.
CollectionItemRecord CollectionItemRecord::asStack(std::int64_t totalQuantity, std::int64_t rowCount,
                                                   std::int64_t tradeRowCount) const
{
    auto stack = *this;
    const auto trade = collectionStackTradeState(rowCount, tradeRowCount);
    stack.item = item.replacingQuantity(totalQuantity).replacingForTrade(trade == CollectionStackTradeState::marked);
    stack.stackQuantity = totalQuantity;
    stack.ownershipRowCount = rowCount;
    stack.stackTrade = trade;
    return stack;
}

std::size_t CollectionItemRecord::hashValue() const
{
    HashCombiner combiner;
    combiner.addHash(item.hashValue()).add(cardName).add(setName).add(seriesName).add(collectorNumber);
    combiner.add(rarityName).add(variantName).add(variantKey).add(conditionName).add(languageName);
    combiner.add(locationPath)
        .add(smallImageURL)
        .add(userPhotoPath)
        .add(ownedCardFavorite)
        .add(supertype)
        .add(primaryTypeCode);
    combiner.add(stackQuantity).add(ownershipRowCount);
    // The leading 1 or 0 keeps a missing state apart from an enumerator whose number is 0.
    if (stackTrade) {
        combiner.addHash(1).addHash(static_cast<std::size_t>(*stackTrade));
    } else {
        combiner.addHash(0);
    }
    return combiner.value();
}

} // namespace tessavane
