/*
 * Lists the series, sets and rarities with at least one owned card, as identifier and name pairs
 * read by three statements under one exclusive access.
 */
#include "data/stores/analytics/analytics_filter_option_store.h"

#include <string>

namespace tessavane {

AnalyticsFilterOptionStore::AnalyticsFilterOptionStore(SQLiteDatabase& database)
    : m_db(database)
{
}

AnalyticsFilterOptions AnalyticsFilterOptionStore::analyticsFilterOptions()
{
    const auto access = m_db.exclusiveAccess();
    // Each statement must select the identifier first and the name second; a null in either is
    // read as empty text.
    const auto options = [this](const std::string& sql) {
        return m_db.query(sql, {}, [](SQLiteStatement& row) {
            return AnalyticsFilterOption{row.text(0).value_or(""), row.text(1).value_or("")};
        });
    };
    AnalyticsFilterOptions result;
    // Each set, series and rarity is tested for an owned card, stopping at the first copy found, instead of every
    // copy being joined to its catalog rows and the pairs de-duplicated.
    const std::string ownedInSet =
        "EXISTS (SELECT 1 FROM cards c INDEXED BY idx_cards_set CROSS JOIN collection_items ci "
        "INDEXED BY idx_collection_items_card_created ON ci.card_id = c.id WHERE c.set_id = "
        "st.id)";
    // A set with an override counts for the series it was moved to, not for its catalog series.
    result.series = options(("SELECT s.id, s.name\n"
                             "FROM series s\n"
                             "WHERE EXISTS (SELECT 1 FROM sets st LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                             "    WHERE COALESCE(ov.series_id, st.series_id) = s.id AND " +
                             ownedInSet +
                             ")\n"
                             "ORDER BY s.name COLLATE NOCASE;"));
    result.sets = options(("SELECT st.id, COALESCE(ov.name, st.name)\n"
                           "FROM sets st\n"
                           "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                           "WHERE " +
                           ownedInSet +
                           "\n"
                           "ORDER BY COALESCE(ov.name, st.name) COLLATE NOCASE;"));
    // Rarities follow their own sort order, with the name only for ties, unlike the two
    // alphabetical lists above.
    result.rarities = options("SELECT r.id, r.name\n"
                              "FROM rarities r\n"
                              "WHERE EXISTS (SELECT 1 FROM cards c INDEXED BY idx_cards_rarity CROSS JOIN "
                              "collection_items ci INDEXED BY idx_collection_items_card_created ON ci.card_id = c.id\n"
                              "    WHERE c.rarity_id = r.id)\n"
                              "ORDER BY r.sort_order, r.name;");
    return result;
}

} // namespace tessavane
