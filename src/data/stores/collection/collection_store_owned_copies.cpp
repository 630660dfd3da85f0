#include "data/database/statement_values.h"
#include "data/stores/collection/collection_row_maps.h"
#include "data/stores/collection/collection_store.h"

#include <algorithm>

namespace tessavane {
namespace {

// The variant is bound twice: "? IS NULL" keeps every variant when none is given.
constexpr std::string_view ownedCopiesFilterSQL =
    "\nFROM collection_items ci INDEXED BY idx_collection_items_card_created"
    "\nWHERE ci.card_id = ? AND (? IS NULL OR ci.card_variant_id = ?)";

std::optional<std::string> variantText(const std::optional<CardVariantID>& variantID)
{
    return variantID ? std::optional<std::string>(variantID->rawValue()) : std::nullopt;
}

} // namespace

std::vector<CollectionItemRecord> CollectionStore::ownedCopies(const CardID& cardID,
                                                               const std::optional<CardVariantID>& variantID,
                                                               std::int64_t offset, std::int64_t limit)
{
    // The rows in the card-and-date index's order, the page's end ending the walk: no sort, no second pass.
    static const std::string sql = [] {
        std::string select = SQL::collectionBrowseRecordSelect();
        const std::string from = "\nFROM collection_items ci\n";
        select.replace(select.find(from), from.size(),
                       "\nFROM collection_items ci INDEXED BY idx_collection_items_card_created\n");
        return select + "\nWHERE ci.card_id = ? AND (? IS NULL OR ci.card_variant_id = ?)" +
               "\nORDER BY ci.created_at DESC, ci.id LIMIT ? OFFSET ?;";
    }();
    const auto variant = variantText(variantID);
    const std::int64_t pageLimit = std::max<std::int64_t>(limit, 1);
    const std::int64_t pageOffset = std::max<std::int64_t>(offset, 0);
    const auto lock = m_db.exclusiveAccess();
    auto statement = m_db.prepare(sql);
    bindAll(statement, cardID.rawValue(), variant, variant, pageLimit, pageOffset);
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
    static const std::string sql = "SELECT COUNT(*)" + std::string(ownedCopiesFilterSQL) + ";";
    const auto variant = variantText(variantID);
    return m_db.scalarInt(sql, [&](SQLiteStatement& s) { bindAll(s, cardID.rawValue(), variant, variant); });
}

} // namespace tessavane
