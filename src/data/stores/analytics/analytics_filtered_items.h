#pragma once

#include <string>

namespace tessavane {

class AnalyticsSQLFilter;
class SQLiteDatabase;

// Gathers the filtered items, with what the statements over them read of their card, set, series, variant and
// rarity, and optionally their stacks, into temporary tables (temp.analytics_insight_items and
// temp.analytics_insight_stacks), and drops them at the end of the scope, also after a failure. A payload load
// gathers them and their stacks once, on one connection, for its key figures, started sets, grouped counts, types,
// top Pokémon, top duplicates and insight facts.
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
    static std::string gatheredCopies(GatheredRows rows);

private:
    void drop();

    SQLiteDatabase& m_db;
};

} // namespace tessavane
