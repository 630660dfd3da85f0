/*
 * Converts an owned copy's optional fields to what SQLite stores and hands them to a binder in one
 * fixed order. The helpers turn an empty optional into an empty optional of the stored type, so a
 * missing value stays distinct from zero or empty text.
 */
#include "data/stores/collection/collection_item_binding.h"

#include "models/collection/collection_item.h"

namespace tessavane::collection_sql {

std::optional<std::string> timestampText(const std::optional<Timestamp>& instant)
{
    if (!instant) {
        return std::nullopt;
    }
    return ISO8601::string(*instant);
}

std::optional<double> moneyValue(const std::optional<Decimal>& amount)
{
    if (!amount) {
        return std::nullopt;
    }
    return amount->toDouble();
}

void bindEditableColumns(const CollectionItem& item, StatementBinder& bind)
{
    // Position alone ties a value to its column, so a field added or moved here needs the same
    // change in the column lists of both the insert and the update. Flags are widened to 64-bit
    // integers, 1 or 0.
    bind(rawText(item.cardVariantID), item.quantity, rawText(item.conditionID), std::int64_t{item.isGraded ? 1 : 0},
         rawText(item.gradingCompanyID), item.grade, item.certificationNumber, item.language, rawText(item.languageID),
         timestampText(item.acquiredAt), moneyValue(item.purchasePrice), item.purchaseCurrency, item.purchaseSource,
         rawText(item.locationID), item.binder, item.page, item.slot, item.notes, std::int64_t{item.isFavorite ? 1 : 0},
         std::int64_t{item.isForTrade ? 1 : 0}, std::int64_t{item.isForSale ? 1 : 0}, item.tradeNotes,
         moneyValue(item.askingPrice), item.saleNotes, rawText(item.userPhotoImageID), timestampText(item.scannedAt),
         moneyValue(item.estimatedValue), timestampText(item.priceRefreshedAt));
}

} // namespace tessavane::collection_sql
