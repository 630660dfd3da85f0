#include "data/stores/collection/collection_store.h"

namespace tessavane {

namespace {

// The location walk goes upwards from the item's location and keeps only a chain that reaches a root. The depth
// bound ends the walk should parent links ever form a cycle (such a chain reaches no root, so its path is empty).
constexpr const char* insertSearchRowSQL =
    "INSERT INTO collection_fts (item_id, name, pokemon_names, set_name, series_name, collector_number, rarity, "
    "artist, location_path, notes, certification_number)\n"
    "SELECT ci.id, c.name,\n"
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
    "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
    "WHERE ci.id = ?;";

} // namespace

void CollectionStore::reindexCollectionItem(const CollectionItemID& id)
{
    const auto lock = m_db.exclusiveAccess();
    const auto bindID = [&](SQLiteStatement& s) { s.bind(id.rawValue(), 1); };
    m_db.run("DELETE FROM collection_fts WHERE item_id = ?;", bindID);
    m_db.run(insertSearchRowSQL, bindID);
}

} // namespace tessavane
