#include "data/database/statement_values.h"
#include "data/stores/catalog/full_text_segments.h"
#include "data/stores/collection/collection_store.h"

#include <string>
#include <string_view>

namespace tessavane {

namespace {

// The location walk goes upwards from the item's location and keeps only a chain that reaches a root. The depth
// bound ends the walk should parent links ever form a cycle (such a chain reaches no root, so its path is empty).
constexpr std::string_view insertSearchRowsSQL =
    "INSERT INTO collection_fts (rowid, item_id, name, pokemon_names, set_name, series_name, collector_number, "
    "rarity, artist, location_path, notes, certification_number)\n"
    "SELECT ci.rowid, ci.id, c.name,\n"
    "    COALESCE((SELECT GROUP_CONCAT(p.name, ' ') FROM card_pokemon cp JOIN pokemon p ON p.id = cp.pokemon_id "
    "WHERE cp.card_id = c.id), ''),\n"
    "    st.name, s.name, COALESCE(c.collector_number, ''), COALESCE(r.name, ''), COALESCE(a.name, ''),\n"
    "    COALESCE((\n"
    "        WITH RECURSIVE loc_path AS (\n"
    "            SELECT id, parent_id, name, name AS path, 0 AS depth FROM collection_locations "
    "WHERE id = ci.location_id\n"
    "            UNION ALL\n"
    "            SELECT p.id, p.parent_id, p.name, p.name || ' → ' || loc_path.path, loc_path.depth + 1\n"
    "            FROM collection_locations p JOIN loc_path ON p.id = loc_path.parent_id\n"
    "            WHERE loc_path.depth < 256\n"
    "        )\n"
    "        SELECT path FROM loc_path WHERE parent_id IS NULL\n"
    "    ), ''),\n"
    "    COALESCE(ci.notes, '') || ' ' || COALESCE(cv.display_name, '') || ' ' ||\n"
    "    CASE cv.provider_variant_key\n"
    "        WHEN 'normal' THEN 'Standard Normal Nonfoil Non-Foil'\n"
    "        WHEN 'holo' THEN 'Holofoil Holo Foil'\n"
    "        WHEN 'reverse' THEN 'Reverse Holofoil Reverse Holo RH'\n"
    "        ELSE ''\n"
    "    END,\n"
    "    COALESCE(ci.certification_number, '')\n"
    "FROM collection_items ci\n"
    "JOIN cards c ON c.id = ci.card_id\n"
    "JOIN sets st ON st.id = c.set_id\n"
    "JOIN series s ON s.id = st.series_id\n"
    "LEFT JOIN rarities r ON r.id = c.rarity_id\n"
    "LEFT JOIN artists a ON a.id = c.illustrator_id\n"
    "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n";

const std::string& insertSearchRowSQL()
{
    static const std::string sql = std::string(insertSearchRowsSQL) + "WHERE ci.id = ?;";
    return sql;
}

// A full-text row is misplaced when no copy with its item id sits at its rowid.
constexpr std::string_view misplacedRowsSQL =
    "SELECT f.rowid FROM collection_fts f WHERE NOT EXISTS "
    "(SELECT 1 FROM collection_items ci WHERE ci.rowid = f.rowid AND ci.id = f.item_id)";

std::optional<std::int64_t> itemRowID(SQLiteDatabase& database, const std::string& itemID)
{
    return database.queryOne(
        "SELECT rowid FROM collection_items WHERE id = ?;", [&](SQLiteStatement& s) { bindAll(s, itemID); },
        [](SQLiteStatement& row) { return row.optionalInt64(0).value_or(0); });
}

// The item id of the full-text row stored under `rowID`: none when there is no such row, empty for a row without one.
std::optional<std::string> searchRowOwner(SQLiteDatabase& database, std::int64_t rowID)
{
    return database.queryOne(
        "SELECT item_id FROM collection_fts WHERE rowid = ?;", [&](SQLiteStatement& s) { bindAll(s, rowID); },
        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

void deleteSearchRow(SQLiteDatabase& database, std::int64_t rowID)
{
    database.run("DELETE FROM collection_fts WHERE rowid = ?;", [&](SQLiteStatement& s) { bindAll(s, rowID); });
}

// Reads every full-text row: only for rows written before their rowid followed the item's.
void deleteSearchRowsByItemID(SQLiteDatabase& database, const std::string& itemID)
{
    database.run("DELETE FROM collection_fts WHERE item_id = ?;", [&](SQLiteStatement& s) { bindAll(s, itemID); });
}

} // namespace

void CollectionStore::reindexCollectionItem(const CollectionItemID& id)
{
    const auto lock = m_db.exclusiveAccess();
    writeSearchRow(id.rawValue(), false);
}

void CollectionStore::removeCollectionSearchRow(const CollectionItemID& id)
{
    const auto lock = m_db.exclusiveAccess();
    const auto rowID = itemRowID(m_db, id.rawValue());
    if (rowID && searchRowOwner(m_db, *rowID) == id.rawValue()) {
        deleteSearchRow(m_db, *rowID);
        return;
    }
    deleteSearchRowsByItemID(m_db, id.rawValue());
}

// Each full-text row lives under its item's collection_items rowid, so the row is found and replaced without reading
// the table. Rows written by older builds or copied in with a snapshot carry other rowids: a row of another item
// found under ours is moved to its own item's rowid (which may displace the next one, and so on), and an item that
// may still have such a row is cleared by its id once, after which its row follows the rule.
void CollectionStore::writeSearchRow(std::string itemID, bool itemIsNew)
{
    const auto insertRow = [&](const std::string& id) {
        m_db.run(insertSearchRowSQL(), [&](SQLiteStatement& s) { bindAll(s, id); });
    };
    const auto rowID = itemRowID(m_db, itemID);
    if (!rowID) {
        if (!itemIsNew) {
            deleteSearchRowsByItemID(m_db, itemID);
        }
        return;
    }
    const auto found = searchRowOwner(m_db, *rowID);
    if (found == itemID) {
        deleteSearchRow(m_db, *rowID);
        insertRow(itemID);
        return;
    }
    if (!itemIsNew) {
        deleteSearchRowsByItemID(m_db, itemID);
    }
    // Displaced rows are rebuilt under their own rowid; their old row was the one just removed, so no scan.
    auto owner = found;
    auto placing = std::move(itemID);
    auto slot = *rowID;
    while (true) {
        if (owner) {
            deleteSearchRow(m_db, slot);
        }
        insertRow(placing);
        if (!owner || owner->empty()) {
            return;
        }
        const auto ownerRowID = itemRowID(m_db, *owner);
        if (!ownerRowID || *ownerRowID == slot) {
            return;
        }
        placing = std::move(*owner);
        slot = *ownerRowID;
        owner = searchRowOwner(m_db, slot);
        if (owner == placing) {
            deleteSearchRow(m_db, slot);
            insertRow(placing);
            return;
        }
    }
}

void CollectionStore::writeSearchRowsOfNewItems(const std::vector<CollectionItemID>& ids)
{
    if (ids.empty()) {
        return;
    }
    const SQLiteInList list(ids);
    // A row that older builds or a snapshot left under a new item's rowid is moved the single way first.
    const auto occupied = m_db.query(
        "SELECT ci.id FROM collection_items ci WHERE ci.id IN " + std::string(SQLiteInList::sql) +
            " AND EXISTS (SELECT 1 FROM collection_fts f WHERE f.rowid = ci.rowid);",
        [&](SQLiteStatement& s) { bindAll(s, list); }, [](SQLiteStatement& row) { return row.string(0); });
    for (const auto& id : occupied) {
        writeSearchRow(id, true);
    }
    // In rowid order: a row below the last one written makes the index write its pending terms out as a segment.
    m_db.run(std::string(insertSearchRowsSQL) + "WHERE ci.id IN " + std::string(SQLiteInList::sql) +
                 " AND NOT EXISTS (SELECT 1 FROM collection_fts f WHERE f.rowid = ci.rowid) ORDER BY ci.rowid;",
             [&](SQLiteStatement& s) { bindAll(s, list); });
}

void CollectionStore::realignCollectionSearchRows()
{
    const auto lock = m_db.exclusiveAccess();
    const auto misplaced = m_db.scalarInt("SELECT EXISTS (" + std::string(misplacedRowsSQL) + ");", {});
    if (misplaced == 0) {
        // Copies added one by one leave the index in many segments.
        FullTextSegments::mergeWhenFragmented(m_db, "collection_fts");
        return;
    }
    m_db.transaction([&] {
        // The copies of misplaced rows get their row back under their own rowid; rows of no copy stay removed.
        m_db.execute("CREATE TEMP TABLE IF NOT EXISTS temp.collection_fts_realign (item_id TEXT PRIMARY KEY);"
                     "DELETE FROM temp.collection_fts_realign;"
                     "INSERT OR IGNORE INTO temp.collection_fts_realign (item_id) SELECT f.item_id FROM collection_fts "
                     "f WHERE f.rowid IN (" +
                     std::string(misplacedRowsSQL) +
                     ") AND f.item_id IN (SELECT id FROM collection_items);"
                     "DELETE FROM collection_fts WHERE rowid IN (" +
                     std::string(misplacedRowsSQL) +
                     ");"
                     "DELETE FROM collection_fts WHERE rowid IN (SELECT ci.rowid FROM collection_items ci JOIN "
                     "temp.collection_fts_realign r ON r.item_id = ci.id);" +
                     std::string(insertSearchRowsSQL) +
                     "WHERE ci.id IN (SELECT item_id FROM temp.collection_fts_realign) ORDER BY ci.rowid;"
                     "DROP TABLE temp.collection_fts_realign;");
    });
    FullTextSegments::mergeWhenFragmented(m_db, "collection_fts");
}

} // namespace tessavane
