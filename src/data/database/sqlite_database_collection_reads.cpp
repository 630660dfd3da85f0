/*
 * Reads collection rows through three lookups that return at most one item and one listing that
 * returns all records of a location. Each method joins a shared SELECT text to its own WHERE
 * clause, binds the parameters by 1-based position, and lets a row mapper build the result. An
 * item read and a record read differ only in the SELECT and the mapper, which have to be changed
 * together. The search for a compatible item also relies on the two helpers at the top to compare
 * columns that may be NULL.
 */
#include "data/database/collection_row_maps.h"
#include "data/database/sqlite_database.h"

namespace tessavane {

namespace {

// Binds a value twice, so "(col IS NULL AND ? IS NULL) OR col = ?" matches an absent value only to NULL.
void bindPair(SQLiteStatement& statement, const std::optional<std::string>& value, int first)
{
    statement.bind(value, first);
    statement.bind(value, first + 1);
}

// Reduces typed identifiers of different tags to one optional text type, so that bindPair can take
// them all; an absent identifier stays absent and is matched against NULL.
template <typename Tag> std::optional<std::string> rawText(const std::optional<TypedID<Tag>>& id)
{
    if (!id) {
        return std::nullopt;
    }
    return id->rawValue();
}

} // namespace

std::optional<CollectionItem> SQLiteDatabase::collectionItemsRaw(const CollectionItemID& id)
{
    return queryOne(
        SQL::collectionItemSelect() + " WHERE ci.id = ?;", [&](SQLiteStatement& s) { s.bind(id.rawValue(), 1); },
        [](SQLiteStatement& row) { return mapCollectionItem(row); });
}

std::optional<CollectionItemRecord> SQLiteDatabase::collectionItemRecord(const CollectionItemID& id)
{
    return queryOne(
        SQL::collectionRecordSelect() + " WHERE ci.id = ?;", [&](SQLiteStatement& s) { s.bind(id.rawValue(), 1); },
        [](SQLiteStatement& row) { return mapCollectionRecord(row); });
}

// Finds an ungraded row that agrees with the item on card, variant, condition, language, location,
// price and notes. A field absent from the item matches only a row where it is NULL too, so an
// item without notes never matches one that has them. Where several rows agree, the one with the
// earliest created_at is returned.
std::optional<CollectionItem> SQLiteDatabase::compatibleCollectionItem(const CollectionItem& item)
{
    // A graded item has no compatible row, so no query is run; the SQL excludes graded rows on the
    // other side.
    if (item.isGraded) {
        return std::nullopt;
    }
    // Built once, on the first call. Its 13 placeholders are the card at 1, then six pairs
    // starting at 2, 4, 6, 8, 10 and 12; a condition added in the middle shifts each later
    // position in the binder below.
    static const std::string sql = SQL::collectionItemSelect() +
                                   "\nWHERE ci.card_id = ?"
                                   "\nAND ci.is_graded = 0"
                                   "\nAND ((ci.card_variant_id IS NULL AND ? IS NULL) OR ci.card_variant_id = ?)"
                                   "\nAND ((ci.condition_id IS NULL AND ? IS NULL) OR ci.condition_id = ?)"
                                   "\nAND ((ci.language_id IS NULL AND ? IS NULL) OR ci.language_id = ?)"
                                   "\nAND ((ci.location_id IS NULL AND ? IS NULL) OR ci.location_id = ?)"
                                   "\nAND ((ci.purchase_price IS NULL AND ? IS NULL) OR ci.purchase_price = ?)"
                                   "\nAND ((ci.notes IS NULL AND ? IS NULL) OR ci.notes = ?)"
                                   "\nORDER BY ci.created_at"
                                   "\nLIMIT 1;";
    std::optional<double> price;
    if (item.purchasePrice) {
        price = item.purchasePrice->toDouble();
    }
    return queryOne(
        sql,
        [&](SQLiteStatement& s) {
            s.bind(item.cardID.rawValue(), 1);
            bindPair(s, rawText(item.cardVariantID), 2);
            bindPair(s, rawText(item.conditionID), 4);
            bindPair(s, rawText(item.languageID), 6);
            bindPair(s, rawText(item.locationID), 8);
            // The price is a number, which bindPair does not take, so both halves of its pair are
            // bound by hand.
            s.bind(price, 10);
            s.bind(price, 11);
            bindPair(s, item.notes, 12);
        },
        [](SQLiteStatement& row) { return mapCollectionItem(row); });
}

// SQLite sorts NULL first, so records without a page precede those on page 1. The name orders
// records sharing a page and slot, and the id keeps the order stable between equal names.
std::vector<CollectionItemRecord> SQLiteDatabase::items(const LocationID& locationID)
{
    return query(
        SQL::collectionRecordSelect() +
            " WHERE ci.location_id = ? ORDER BY ci.page, ci.slot, c.name COLLATE NOCASE, ci.id;",
        [&](SQLiteStatement& s) { s.bind(locationID.rawValue(), 1); },
        [](SQLiteStatement& row) { return mapCollectionRecord(row); });
}

} // namespace tessavane
