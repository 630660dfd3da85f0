#include "data/database/statement_values.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>

namespace tessavane {
namespace {

// Without a variant the filter is the card alone, so the count walks only the narrow card index and never reads a
// row of the table; with one the variant is compared on each of the card's rows. The card is ?1 throughout.
constexpr std::string_view cardFilterSQL = "\nWHERE ci.card_id = ?1";
constexpr std::string_view cardAndVariantFilterSQL = "\nWHERE ci.card_id = ?1 AND ci.card_variant_id = ?";

// The page's statement with the given filter: the rows in the card-and-date index's order, the page's end ending the
// walk: no sort, no second pass; the card's own columns are read once for the page.
std::string ownedCopiesPageSQL(std::string_view filter)
{
    return SQL::collectionOneCardRecordSelect() + std::string(filter) +
           "\nORDER BY ci.created_at DESC, ci.id LIMIT ? OFFSET ?;";
}

std::string ownedCopiesCountSQL(std::string_view filter)
{
    return "SELECT COUNT(*) FROM collection_items ci" + std::string(filter) + ";";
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
