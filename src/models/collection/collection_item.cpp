/*
 * Makes changed copies of an owned card and hashes its contents. Each replacing function copies
 * the whole item and alters the copy, so the original is untouched and fields added later are
 * carried along without edits here.
 */
#include "models/collection/collection_item.h"

#include "models/collection/hash_combiner.h"

#include <chrono>

namespace tessavane {
namespace {

// Mixes in a 1 before a present instant and a single 0 for a missing one, so presence itself
// counts towards the hash.
HashCombiner& addTimestamp(HashCombiner& combiner, const std::optional<Timestamp>& instant)
{
    return instant ? combiner.addHash(1).addHash(hashOf(*instant)) : combiner.addHash(0);
}

} // namespace

CollectionItem CollectionItem::replacingQuantity(std::int64_t newQuantity) const
{
    auto copy = *this;
    copy.quantity = newQuantity;
    return copy;
}

CollectionItem CollectionItem::replacingForTrade(bool forTrade) const
{
    auto copy = *this;
    copy.isForTrade = forTrade;
    return copy;
}

CollectionItem CollectionItem::replacingUserPhoto(const std::optional<ImageID>& imageID,
                                                  const std::optional<Timestamp>& newScannedAt) const
{
    auto copy = *this;
    copy.userPhotoImageID = imageID;
    if (newScannedAt) {
        copy.scannedAt = newScannedAt;
    }
    copy.updatedAt = std::chrono::system_clock::now();
    return copy;
}

// Equality is defaulted and picks up new fields by itself, while this list is kept by hand. A
// field left out here still gives equal items equal hashes, only with more collisions. Nothing may
// be hashed that equality does not compare.
std::size_t CollectionItem::hashValue() const
{
    HashCombiner combiner;
    combiner.add(id).add(cardID).add(cardVariantID).add(quantity).add(conditionID).add(isGraded);
    combiner.add(gradingCompanyID).add(grade).add(certificationNumber).add(language).add(languageID);
    addTimestamp(combiner, acquiredAt);
    combiner.add(purchasePrice).add(purchaseCurrency).add(purchaseSource).add(locationID).add(binder);
    combiner.add(page).add(slot).add(notes).add(isFavorite).add(isForTrade).add(isForSale).add(tradeNotes);
    combiner.add(askingPrice).add(saleNotes).add(userPhotoImageID);
    addTimestamp(combiner, scannedAt);
    combiner.add(estimatedValue);
    addTimestamp(combiner, priceRefreshedAt);
    combiner.addHash(hashOf(createdAt)).addHash(hashOf(updatedAt));
    combiner.add(manualEstimatedValue).add(manualValueCurrency).add(manualValueNotes);
    addTimestamp(combiner, manualValueUpdatedAt);
    combiner.add(toString(valuationSourcePreference)).add(toString(gradedValuationMode)).add(sourceCaptureID);
    return combiner.value();
}

} // namespace tessavane
