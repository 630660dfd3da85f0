#include "data/database/statement_values.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>

namespace tessavane {
namespace {

// Without a variant the filter is the card alone, so the count walks only the card-and-date index and never reads a
// row of the table; with one the variant is compared on each of the card's rows.
constexpr std::string_view cardFilterSQL = "\nWHERE ci.card_id = ?";
constexpr std::string_view cardAndVariantFilterSQL = "\nWHERE ci.card_id = ? AND ci.card_variant_id = ?";
constexpr std::string_view ownedCopiesFromSQL =
    "\nFROM collection_items ci INDEXED BY idx_collection_items_card_created";

// The page's statement with the given filter: the rows in the card-and-date index's order, the page's end ending the
// walk: no sort, no second pass.
std::string ownedCopiesPageSQL(std::string_view filter)
{
    std::string select = SQL::collectionBrowseRecordSelect();
    const std::string from = "\nFROM collection_items ci\n";
    select.replace(select.find(from), from.size(), std::string(ownedCopiesFromSQL) + "\n");
    return select + std::string(filter) + "\nORDER BY ci.created_at DESC, ci.id LIMIT ? OFFSET ?;";
}

std::string ownedCopiesCountSQL(std::string_view filter)
{
    return "SELECT COUNT(*)" + std::string(ownedCopiesFromSQL) + std::string(filter) + ";";
}

} // namespace

std::vector<CollectionItemRecord> CollectionStore::ownedCopies(const CardID& cardID,
                                                               const std::optional<CardVariantID>& variantID,
                                                               std::int64_t offset, std::int64_t limit)
{
    static const std::string cardSQL = ownedCopiesPageSQL(cardFilterSQL);
    static const std::string variantSQL = ownedCopiesPageSQL(cardAndVariantFilterSQL);
    const std::int64_t pageLimit = std::max<std::int64_t>(limit, 1);
    const std::int64_t pageOffset = std::max<std::int64_t>(offset, 0);
    const auto lock = m_db.exclusiveAccess();
    auto statement = m_db.prepare(variantID ? variantSQL : cardSQL);
    if (variantID) {
        bindAll(statement, cardID.rawValue(), variantID->rawValue(), pageLimit, pageOffset);
    } else {
        bindAll(statement, cardID.rawValue(), pageLimit, pageOffset);
    }
    std::vector<CollectionItemRecord> records;
    records.reserve(static_cast<std::size_t>(std::min<std::int64_t>(pageLimit, 500)));
    const SQLiteRowReader row(statement);
    while (statement.step()) {
        records.push_back(mapCollectionRecord(row));
    }
    return records;
}

std::int64_t CollectionStore::ownedCopyCount(const CardID& cardID, const std::optional<CardVariantID>& variantID)
{
    static const std::string cardSQL = ownedCopiesCountSQL(cardFilterSQL);
    static const std::string variantSQL = ownedCopiesCountSQL(cardAndVariantFilterSQL);
    if (variantID) {
        return m_db.scalarInt(variantSQL,
                              [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue(), variantID->rawValue()); });
    }
    return m_db.scalarInt(cardSQL, [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue()); });
}

} // namespace tessavane
