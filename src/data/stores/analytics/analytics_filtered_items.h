#pragma once

#include <string>

namespace tessavane {

class AnalyticsSQLFilter;
class SQLiteDatabase;

// Gathers the filtered items, with what the statements over them read of their card, set, series, variant and
// rarity, and optionally their stacks, into temporary tables (temp.analytics_insight_items and
// temp.analytics_insight_stacks), and drops them at the end of the scope, also after a failure. A payload load
// gathers them and their stacks once, on one connection, for its key figures, started sets, grouped counts, types,
// top Pokémon, top duplicates and insight facts. The statements over them take the gathering itself: the tables
// exist only on its connection and only while it lives.
class AnalyticsFilteredItems {
public:
    enum Gathered {
        itemsOnly,
        withStacks,
    };
    AnalyticsFilteredItems(SQLiteDatabase& database, const AnalyticsSQLFilter& filter, Gathered gathered);
    ~AnalyticsFilteredItems();
    AnalyticsFilteredItems(const AnalyticsFilteredItems&) = delete;
    AnalyticsFilteredItems& operator=(const AnalyticsFilteredItems&) = delete;

    // Where the per-card figures read the gathered copies from: the items, or their stacks when gathered (fewer rows,
    // the same copies and cards).
    enum class GatheredRows {
        items,
        stacks,
    };
    // Those rows as "(...) ci" with each row's card (ci.card_id) and copies (ci.copies).
    std::string gatheredCopies(GatheredRows rows) const;

    // Throws std::logic_error unless these rows were gathered on `database`, with their stacks when `needed` asks.
    void requireOn(const SQLiteDatabase& database, Gathered needed = itemsOnly) const;

private:
    void drop();

    SQLiteDatabase& m_db;
    Gathered m_gathered;
};

} // namespace tessavane
