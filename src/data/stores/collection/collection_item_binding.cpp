#include "data/stores/collection/collection_item_binding.h"

#include "domain/models/collection/collection_item.h"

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

void bindEditableColumns(const CollectionItem& item, SQLiteStatement& statement, int firstIndex)
{
    int index = firstIndex;
    statement.bind(rawText(item.cardVariantID), index++);
    statement.bind(item.quantity, index++);
    statement.bind(rawText(item.conditionID), index++);
    statement.bind(std::int64_t{item.isGraded ? 1 : 0}, index++);
    statement.bind(rawText(item.gradingCompanyID), index++);
    statement.bind(item.grade, index++);
    statement.bind(item.certificationNumber, index++);
    statement.bind(item.language, index++);
    statement.bind(rawText(item.languageID), index++);
    statement.bind(timestampText(item.acquiredAt), index++);
    statement.bind(moneyValue(item.purchasePrice), index++);
    statement.bind(item.purchaseCurrency, index++);
    statement.bind(item.purchaseSource, index++);
    statement.bind(rawText(item.locationID), index++);
    statement.bind(item.binder, index++);
    statement.bind(item.page, index++);
    statement.bind(item.slot, index++);
    statement.bind(item.notes, index++);
    statement.bind(std::int64_t{item.isFavorite ? 1 : 0}, index++);
    statement.bind(std::int64_t{item.isForTrade ? 1 : 0}, index++);
    statement.bind(std::int64_t{item.isForSale ? 1 : 0}, index++);
    statement.bind(item.tradeNotes, index++);
    statement.bind(moneyValue(item.askingPrice), index++);
    statement.bind(item.saleNotes, index++);
    statement.bind(rawText(item.userPhotoImageID), index++);
    statement.bind(timestampText(item.scannedAt), index++);
    statement.bind(moneyValue(item.estimatedValue), index++);
    statement.bind(timestampText(item.priceRefreshedAt), index);
}

} // namespace tessavane::collection_sql
