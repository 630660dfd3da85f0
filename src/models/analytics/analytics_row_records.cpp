/*
 * Gives a duplicate row its text identity and hashes three row records by feeding their fields
 * into a HashCombiner. Each hash takes in all the fields that the record's defaulted equality
 * compares.
 */
#include "models/analytics/analytics_row_records.h"

#include "models/collection/hash_combiner.h"

namespace tessavane {

std::string AnalyticsDuplicateRow::id() const
{
    // Card "c1" with variant "v2" gives "c1|v2", without a variant "c1|". An empty variant gives
    // that same text, though equality tells the two rows apart.
    return cardID.rawValue() + "|" + (variantID ? variantID->rawValue() : std::string());
}

} // namespace tessavane

std::size_t
std::hash<tessavane::AnalyticsDuplicateRow>::operator()(const tessavane::AnalyticsDuplicateRow& row) const noexcept
{
    tessavane::HashCombiner combiner;
    // A field may enter here only if equality compares it too, else equal rows could hash
    // differently.
    combiner.add(row.cardID).add(row.variantID).add(row.itemID).add(row.name).add(row.setName).add(row.copies);
    combiner.add(row.extraCopies).add(row.value).add(row.collectorNumber).add(row.variantName).add(row.isForTrade);
    return combiner.value();
}

std::size_t
std::hash<tessavane::AnalyticsRecentCard>::operator()(const tessavane::AnalyticsRecentCard& card) const noexcept
{
    tessavane::HashCombiner combiner;
    combiner.add(card.itemID).add(card.cardID).add(card.name).add(card.setName);
    combiner.addHash(tessavane::hashOf(card.createdAt));
    return combiner.value();
}

std::size_t
std::hash<tessavane::AnalyticsSetProgress>::operator()(const tessavane::AnalyticsSetProgress& row) const noexcept
{
    tessavane::HashCombiner combiner;
    combiner.add(row.setID).add(row.setName).add(row.seriesName).add(row.ownedUnique).add(row.total);
    combiner.add(row.percentage).add(row.masterOwned).add(row.masterTotal).add(row.seriesID).add(row.wishlistCards);
    combiner.add(row.duplicateCopies).add(row.tradeMarkedStacks);
    return combiner.value();
}
