/*
 * Computes the trade, duplicate, grading, wishlist and set figures of a card collection, mostly as
 * grouped SQL over SQLite. The filtered items and their stacks are first gathered into temp tables
 * on one connection; the item figures read those tables by fixed names, so the gathering must
 * exist on the same connection and outlive them. The set figures read the permanent tables instead
 * and need no gathering. Figures that share a scan are tallied together in C++, while the others
 * run a query each. Everything lands in one facts object, whose item part fills the locations
 * before it derives the unassigned copies from them.
 */
#include "data/stores/analytics/analytics_insight_store.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_filtered_items.h"
#include "data/stores/analytics/analytics_group_tally.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/catalog/card_family_sql.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "foundation/localization/l10n.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>
#include <unordered_map>

namespace tessavane {
namespace {

// Groups of each duplicate breakdown.
constexpr std::size_t breakdownLimit = 8;
// Prices refreshed longer ago than this count as stale.
constexpr auto stalePriceAge = std::chrono::seconds(604'800);

// The per-set figures of the whole collection that the set matrix carries.
struct SetStrategyStats {
    // Wishlist rows whose card belongs to the set.
    std::int64_t wishlist = 0;
    // Copies beyond the first of each stack: a stack of 4 adds 3.
    std::int64_t duplicates = 0;
    // Stacks with at least one row marked for trade, each counted once.
    std::int64_t tradeStacks = 0;
};

enum class InventoryDimension {
    set,
    pokemon,
    rarity,
    language,
};

// The SQL pieces of one grouping. The columns give an identifier and then a name, and the grouping
// repeats the identifier's expression, so each identifier appears in one result row. An empty join
// means none is needed.
struct DimensionSQL {
    std::string columns;
    std::string join;
    std::string grouping;
};

// The items an AnalyticsFilteredItems gathered.
constexpr std::string_view insightItems = "temp.analytics_insight_items";

// "SELECT <columns> FROM the gathered items [join] [WHERE conditions] <tail>".
std::string overItems(std::string_view columns, std::string_view join, std::string_view conditions,
                      std::string_view tail)
{
    // The alias ci is what conditions, joins and tails must use for an item. Empty pieces leave no
    // line behind, and the tail has to bring the closing semicolon. The pieces are pasted as SQL,
    // so changing values belong in a bound placeholder.
    return "SELECT " + std::string(columns) + "\nFROM " + std::string(insightItems) + " ci\n" +
           (join.empty() ? std::string() : std::string(join) + "\n") +
           (conditions.empty() ? std::string() : "WHERE " + std::string(conditions) + "\n") + std::string(tail);
}

// The group of a trade breakdown, over the gathered items.
DimensionSQL tradeDimension(InventoryDimension dimension)
{
    switch (dimension) {
    case InventoryDimension::set:
        return {"ci.set_id, ci.set_name", "", "ci.set_id"};
    case InventoryDimension::rarity:
        // COALESCE gathers items without a rarity into one 'unknown' group, and the grouping uses
        // the same expression so that they stay together.
        return {"COALESCE(ci.rarity_id, 'unknown'), COALESCE(ci.rarity_name, 'unknown')", "",
                "COALESCE(ci.rarity_id, 'unknown')"};
    case InventoryDimension::language:
        // The left join keeps items without a language. The test is on lang.id and not on
        // ci.language_id, so an identifier with no row in languages also falls under
        // 'unspecified'.
        return {"COALESCE(lang.id, 'unspecified'), COALESCE(lang.name, 'unspecified')",
                "LEFT JOIN languages lang ON lang.id = ci.language_id", "COALESCE(lang.id, 'unspecified')"};
    case InventoryDimension::pokemon:
        break;
    }
    return {};
}

// The languages by identifier, for rows that group by the language of a copy or stack.
AnalyticsKnownNames knownLanguages(SQLiteDatabase& database)
{
    // The fallback 'unspecified' is the same key that tradeDimension gives, so language groups
    // carry matching identifiers across the breakdowns.
    return AnalyticsKnownNames(database, "SELECT id, name FROM languages;", "unspecified");
}

// Looks for the fallback key that addItemTallies gives its location names; the two strings must
// stay equal. Without such a group the answer is 0.
std::int64_t countOfUnassigned(const std::vector<NamedCount>& locations)
{
    const auto found = std::ranges::find(locations, std::string("unassigned"), &NamedCount::id);
    return found != locations.end() ? found->count : 0;
}

} // namespace

// The database is held by reference and must outlive the store.
AnalyticsInsightStore::AnalyticsInsightStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

// Works per card first and then sums per set, so a card with five copies still counts once.
// Overrides replace a set's name and series before filtering, grouping and sorting, which puts a
// moved set under its new series. The inner join to the cards leaves out a set that has none.
std::vector<AnalyticsSetProgress> AnalyticsInsightStore::analyticsSetMatrix(const std::optional<SeriesID>& seriesID,
                                                                            const std::optional<SetID>& setID)
{
    std::string conditions;
    if (seriesID) {
        conditions = "s.id = ?";
    }
    if (setID) {
        // The separator is added only after a first condition: both filters give "s.id = ? AND
        // st.id = ?", a set alone gives "st.id = ?".
        conditions += (conditions.empty() ? "" : " AND ") + std::string("st.id = ?");
    }
    // Tells whether a card is in the set's official numbering. The cast reads the leading digits:
    // with 102 official cards, "58" and "58a" pass, while "103" is out of range and "TG12" fails
    // the digit test. A set without an official count gets the range 1 to 0, which no card meets.
    const std::string official =
        "c.collector_number IS NOT NULL AND c.collector_number GLOB '[0-9]*' AND "
        "CAST(c.collector_number AS INTEGER) BETWEEN 1 AND COALESCE(st.official_card_count, 0)";
    // One row per card, each with whether any copy of it exists (one index probe), instead of one per copy counted
    // distinct per set.
    const auto sql = "SELECT st.id, COALESCE(ov.name, st.name), s.id, s.name,\n"
                     "       SUM(card.owned AND card.official), SUM(card.official), SUM(card.owned), COUNT(*)\n"
                     "FROM sets st\n"
                     "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                     "JOIN series s ON s.id = COALESCE(ov.series_id, st.series_id)\n"
                     "CROSS JOIN (\n"
                     "  SELECT c.set_id AS set_id, " +
                     official +
                     " AS official,\n"
                     "    EXISTS (SELECT 1 FROM collection_items ci WHERE ci.card_id = c.id) AS owned\n"
                     "  FROM cards c JOIN sets st ON st.id = c.set_id\n"
                     ") card ON card.set_id = st.id\n" +
                     (conditions.empty() ? std::string() : "WHERE " + conditions + "\n") +
                     "GROUP BY st.id\n"
                     "ORDER BY s.name COLLATE NOCASE, COALESCE(ov.name, st.name) COLLATE NOCASE;";
    return m_db.query(
        sql,
        [&](SQLiteStatement& statement) {
            // The placeholders are positional, so the series must be bound before the set, in the
            // order the conditions were written.
            StatementBinder binder(statement);
            if (seriesID) {
                binder(*seriesID);
            }
            if (setID) {
                binder(*setID);
            }
        },
        [](SQLiteStatement& row) {
            AnalyticsSetProgress progress;
            progress.setID = SetID(row.text(0).value_or(""));
            progress.setName = row.text(1).value_or("");
            progress.seriesID = row.text(2).value_or("");
            progress.seriesName = row.text(3).value_or("");
            // Columns 4 and 5 hold the owned and all official cards, 6 and 7 the owned and all
            // cards. Total and owned must come from the same pair. With no official card, a set of
            // 25 cards of which 5 are owned shows 5 of 25.
            const auto officialCards = row.int64(5);
            progress.total = officialCards > 0 ? officialCards : row.int64(7);
            progress.ownedUnique = officialCards > 0 ? row.int64(4) : row.int64(6);
            // The result is a fraction: 5 of 25 gives 0.2, not 20. The test keeps a zero total
            // from being divided by.
            progress.percentage =
                progress.total > 0 ? Decimal(progress.ownedUnique).divided(Decimal(progress.total), Decimal::maxScale)
                                   : Decimal();
            return progress;
        });
}

// Each row feeds all tallies at once. The card's number goes along with its quantity, so a group
// can count copies and distinct cards from the same read: two rows of one card with quantities 2
// and 1 make 3 copies and 1 card.
void AnalyticsInsightStore::addItemTallies(AnalyticsInsightFacts& facts)
{
    AnalyticsTextNumbers cards;
    AnalyticsTextSet tradedCards;
    AnalyticsGroupTally languages;
    AnalyticsGroupTally locations;
    AnalyticsGroupTally years;
    AnalyticsGroupTally supertypes;
    const auto languageNames = knownLanguages(m_db);
    const AnalyticsKnownNames locationNames(m_db, "SELECT id, name FROM collection_locations;", "unassigned");
    m_db.query(overItems("ci.card_id, ci.quantity, ci.is_for_trade = 1, ci.language_id, ci.location_id,\n"
                         "CASE WHEN ci.release_date IS NOT NULL AND length(ci.release_date) >= 4\n"
                         "     THEN substr(ci.release_date, 1, 4) END,\n"
                         "COALESCE(ci.supertype, '')",
                         "", "", ";"),
               {}, [&](SQLiteStatement& row) {
                   const auto text = [&row](int column) { return pricingColumnTextInPlace(row, column); };
                   const auto cardText = text(0).value_or("");
                   const auto card = cards.numberOf(cardText);
                   const auto quantity = row.int64(1);
                   const auto language = languageNames.of(text(3));
                   languages.add(language.key, language.name, card, quantity);
                   const auto location = locationNames.of(text(4));
                   locations.add(location.key, location.name, card, quantity);
                   // A release date that is missing or shorter than four characters gives NULL and
                   // is left out here, so the years can add up to fewer copies than the languages
                   // or locations. "1999-01-09" counts under "1999".
                   if (const auto year = text(5)) {
                       years.add(*year, *year, card, quantity);
                   }
                   const auto supertype = text(6).value_or("");
                   supertypes.add(supertype, supertype, card, quantity);
                   if (row.int64(2) == 1) {
                       tradedCards.insert(cardText);
                   }
                   // The query collects one value per row; the tallies already hold the result, so
                   // this one is a filler.
                   return 0;
               });
    facts.catalogOwned = cards.size();
    facts.tradeUnique = tradedCards.size();
    facts.languages = languages.counts();
    facts.locations = locations.counts();
    facts.releaseYears = years.counts(AnalyticsGroupTally::Order::byKey);
    // The families are derived from the supertype tally, so they need no second read of the items.
    facts.families = familyCounts(supertypes.counts(AnalyticsGroupTally::Order::byKey));
}

// Example: two supertypes of the same family with 5 copies of 3 cards and 2 copies of 2 cards give
// that family 7 copies and 5 cards. The result keeps the order of the families list, not that of
// the counts.
std::vector<NamedCount> AnalyticsInsightStore::familyCounts(const std::vector<NamedCount>& supertypes)
{
    const std::vector<std::tuple<CardFamily, const char*, const char*>> families{
        {CardFamily::pokemon, "pokemon", "collection.card_category_pokemon"},
        {CardFamily::trainer, "trainer", "collection.card_category_trainer"},
        {CardFamily::energy, "energy", "collection.card_category_energy"}};
    // The family follows from the supertype alone, and a card has one supertype: each supertype of the items is
    // classified once, and its copies and cards are summed into its family. The three family conditions exclude each
    // other; a supertype of no family gives NULL.
    std::string family = "CASE";
    for (const auto& [kind, id, key] : families) {
        family += " WHEN " + CardFamilySQL::matches(kind, "kinds.value") + " THEN '" + id + "'";
    }
    family += " END";
    SQLiteInList kinds;
    for (const auto& supertype : supertypes) {
        kinds.add(supertype.id);
    }
    // The key of json_each is the position in the array, so ordering by it returns the families in
    // the order of the supertypes. The loop below pairs the two lists by index and depends on
    // that.
    const auto familyOfKind = m_db.query("SELECT " + family + " FROM json_each(?) kinds ORDER BY kinds.key;",
                                         bindValues(kinds), [](SQLiteStatement& row) { return row.text(0); });
    std::vector<NamedCount> result;
    for (const auto& [kind, id, key] : families) {
        // The second count starts at 0 rather than empty because the loop dereferences it.
        NamedCount counted{id, L10n::text(key), 0, 0, std::nullopt};
        for (std::size_t index = 0; index < supertypes.size() && index < familyOfKind.size(); ++index) {
            // A supertype of no family came back as an empty optional, which equals no identifier,
            // so its copies drop out here.
            if (familyOfKind[index] == id) {
                addTalliedCopies(counted.count, supertypes[index].count);
                counted.secondary = *counted.secondary + supertypes[index].secondary.value_or(0);
            }
        }
        if (counted.count >= 1) {
            result.push_back(std::move(counted));
        }
    }
    return result;
}

void AnalyticsInsightStore::addDuplicateBreakdowns(AnalyticsInsightFacts& facts)
{
    // The extra copies and stacks per set, rarity and language from one read of the duplicate stacks; a stack shows
    // one Pokémon or several, so that breakdown groups its own join.
    std::array<AnalyticsGroupTally, 3> tallies;
    // Each row is a stack of its own: its number is its place in the read.
    std::uint32_t stack = 0;
    const auto languageNames = knownLanguages(m_db);
    // The stacks hold one row per stack, so total - 1 is the number of extra copies, at least 1
    // after the WHERE. A stack of 4 adds 3 copies and 1 stack to its set, its rarity and its
    // language.
    m_db.query("SELECT grouped.total - 1, grouped.set_id, grouped.set_name, COALESCE(grouped.rarity_key, 'unknown'),\n"
               "       COALESCE(grouped.rarity_name, 'unknown'), grouped.language_id\n"
               "FROM temp.analytics_insight_stacks grouped\n"
               "WHERE grouped.total > 1;",
               {}, [&](SQLiteStatement& row) {
                   const auto text = [&row](int column) { return pricingColumnTextInPlace(row, column).value_or(""); };
                   const auto extra = row.int64(0);
                   tallies[0].add(text(1), text(2), stack, extra);
                   tallies[1].add(text(3), text(4), stack, extra);
                   // Reads the column without the empty-text default of the helper above, so that
                   // a missing language reaches the name lookup as missing.
                   const auto language = languageNames.of(pricingColumnTextInPlace(row, 5));
                   tallies[2].add(language.key, language.name, stack, extra);
                   ++stack;
                   return 0;
               });
    // Taking the smaller size means that the list is cut but never padded: 12 groups become 8, and
    // 3 stay 3.
    const auto firstGroups = [](std::vector<NamedCount> counts) {
        counts.resize(std::min<std::size_t>(counts.size(), breakdownLimit));
        return counts;
    };
    facts.duplicateBySet = firstGroups(tallies[0].counts());
    facts.duplicateByRarity = firstGroups(tallies[1].counts());
    facts.duplicateByLanguage = firstGroups(tallies[2].counts());
    // A stack whose card shows two Pokémon counts in full for both, so these figures can add up to
    // more than those per set.
    facts.duplicateByPokemon = readNamedCounts(m_db,
                                               "SELECT p.id, p.name, COALESCE(SUM(grouped.total - 1), 0), COUNT(*)\n"
                                               "FROM temp.analytics_insight_stacks grouped\n"
                                               "JOIN card_pokemon cp ON cp.card_id = grouped.card_id\n"
                                               "JOIN pokemon p ON p.id = cp.pokemon_id\n"
                                               "WHERE grouped.total > 1\n"
                                               "GROUP BY p.id\nORDER BY 3 DESC, p.name, p.id\nLIMIT ?;",
                                               bindValues(static_cast<std::int64_t>(breakdownLimit)));
}

// Comparisons yield 0 or 1, so their sum counts rows; COALESCE turns the NULL of an empty table
// into 0. Example: stacks of 3 without trade marks, of 2 with traded and trade_rows at 1, and of 1
// unmarked give 2 duplicate groups, 1 marked, 1 both, 1 opportunity with 2 copies, and 2 trade
// copies.
void AnalyticsInsightStore::addStackCounts(AnalyticsInsightFacts& facts)
{
    // Every stack figure from one pass over the stacks.
    const auto row =
        m_db.queryOne("SELECT COALESCE(SUM(total > 1), 0), COALESCE(SUM(traded > 0), 0), COALESCE(SUM(total > 1 AND "
                      "traded > 0), 0),\n"
                      "       COALESCE(SUM(total > 1 AND traded = 0), 0),\n"
                      "       COALESCE(SUM(CASE WHEN total > 1 AND traded = 0 THEN total - 1 ELSE 0 END), 0),\n"
                      "       COALESCE(SUM(CASE WHEN trade_rows > 0 THEN total ELSE 0 END), 0)\n"
                      "FROM temp.analytics_insight_stacks;",
                      {}, [](SQLiteStatement& result) {
                          return std::array{result.int64(0), result.int64(1), result.int64(2),
                                            result.int64(3), result.int64(4), result.int64(5)};
                      });
    if (!row) {
        return;
    }
    // The positions follow the SELECT list. All values have the same type, so a reordered column
    // would compile and fill the wrong fact.
    facts.duplicateGroups = (*row)[0];
    facts.tradeMarkedRows = (*row)[1];
    facts.tradableDuplicateGroups = (*row)[2];
    facts.opportunityCards = (*row)[3];
    facts.opportunityCopies = std::max<std::int64_t>(0, (*row)[4]);
    facts.tradeCopies = (*row)[5];
}

AnalyticsInsightFacts AnalyticsInsightStore::analyticsInsightFacts(const AnalyticsDashboardFilter& filter)
{
    // Taken before the gathering and held until the return, so the item and set figures are read
    // under the same exclusive access.
    const auto access = m_db.exclusiveAccess();
    const AnalyticsFilteredItems items(m_db, m_clock.sqlFilter(filter), AnalyticsFilteredItems::withStacks);
    AnalyticsInsightFacts facts;
    addItemInsightFacts(items, facts);
    addSetInsightFacts(facts, filter);
    return facts;
}

void AnalyticsInsightStore::addItemInsightFacts(const AnalyticsFilteredItems& items, AnalyticsInsightFacts& facts)
{
    // Checked before the first query, because the queries below name the temp tables directly, and
    // a temp table is visible only on its own connection.
    items.requireOn(m_db, AnalyticsFilteredItems::withStacks);
    // Here the first count is rows marked for trade and the second their copies; the grading
    // breakdowns below put copies first.
    const auto tradeBreakdown = [&](InventoryDimension dimension) {
        const auto group = tradeDimension(dimension);
        return readNamedCounts(m_db,
                               overItems(group.columns + ", COUNT(*), COALESCE(SUM(ci.quantity), 0)", group.join,
                                         "ci.is_for_trade = 1",
                                         "GROUP BY " + group.grouping + "\nORDER BY COUNT(*) DESC\nLIMIT 8;"),
                               {});
    };

    addItemTallies(facts);
    // The catalog size does not follow the filter; neither do the two wishlist totals below.
    facts.catalogTotal = m_db.scalarInt("SELECT COUNT(*) FROM cards;");
    // Reads the locations that addItemTallies has just filled, so it must come after it.
    facts.unassignedCopies = countOfUnassigned(facts.locations);
    facts.gradingCompanies =
        readNamedCounts(m_db,
                        overItems("COALESCE(g.id, 'other'), COALESCE(g.name, 'other'),\n"
                                  "COALESCE(SUM(ci.quantity), 0), COUNT(DISTINCT ci.card_id)",
                                  "LEFT JOIN grading_companies g ON g.id = ci.grading_company_id", "ci.is_graded = 1",
                                  "GROUP BY COALESCE(g.id, 'other')\nORDER BY SUM(ci.quantity) DESC;"),
                        {});
    // NULLIF turns an empty grade into NULL, so missing and empty grades share the 'ungraded'
    // group. It holds items marked as graded whose grade is not given.
    facts.grades = readNamedCounts(
        m_db,
        overItems("COALESCE(NULLIF(ci.grade, ''), 'ungraded'), COALESCE(NULLIF(ci.grade, ''), 'ungraded'), "
                  "COALESCE(SUM(ci.quantity), 0), COUNT(DISTINCT ci.card_id)",
                  "", "ci.is_graded = 1",
                  "GROUP BY COALESCE(NULLIF(ci.grade, ''), 'ungraded')\nORDER BY SUM(ci.quantity) DESC;"),
        {});
    addStackCounts(facts);
    facts.wishlistTotal = m_db.scalarInt("SELECT COUNT(*) FROM wishlist_items;");
    // EXISTS counts a wishlist row once, however many copies of its card there are.
    facts.wishlistOwned = m_db.scalarInt("SELECT COUNT(*) FROM wishlist_items wi\nWHERE EXISTS (\n"
                                         "SELECT 1 FROM collection_items ci\n"
                                         "WHERE ci.card_id = wi.card_id AND ci.quantity > 0\n);");
    addDuplicateBreakdowns(facts);
    facts.tradeBySet = tradeBreakdown(InventoryDimension::set);
    facts.tradeByRarity = tradeBreakdown(InventoryDimension::rarity);
    facts.tradeByLanguage = tradeBreakdown(InventoryDimension::language);
    // Counts stacks with a trade row, then all copies in them, including those not marked. A card
    // of two types counts under both.
    facts.tradeByType =
        readNamedCounts(m_db,
                        "SELECT t.name, t.name, COUNT(*), COALESCE(SUM(grouped.total), 0)\n"
                        "FROM (SELECT * FROM temp.analytics_insight_stacks WHERE trade_rows > 0) grouped\n"
                        "JOIN card_types ct ON ct.card_id = grouped.card_id\n"
                        "JOIN tcg_types t ON t.id = ct.tcg_type_id\n"
                        "GROUP BY t.id\nORDER BY 3 DESC\nLIMIT 12;",
                        {});
    // One group per company and grade. Identifier "a" and name "A" with grade 9 give "a|9" and "A
    // 9"; without a grade they give "a|ungraded" and "A", where TRIM removes the space left at the
    // end. The second count is item rows, not distinct cards.
    facts.gradingPairs =
        readNamedCounts(m_db,
                        overItems("COALESCE(g.id, 'other') || '|' || COALESCE(NULLIF(ci.grade, ''), 'ungraded'),\n"
                                  "TRIM(COALESCE(g.name, 'other') || ' ' || COALESCE(NULLIF(ci.grade, ''), '')),\n"
                                  "COALESCE(SUM(ci.quantity), 0),\nCOUNT(*)",
                                  "LEFT JOIN grading_companies g ON g.id = ci.grading_company_id", "ci.is_graded = 1",
                                  "GROUP BY COALESCE(g.id, 'other'), COALESCE(NULLIF(ci.grade, ''), 'ungraded')\n"
                                  "ORDER BY SUM(ci.quantity) DESC\nLIMIT 6;"),
                        {});
    // Counts copies that have a value, with a manual one ahead of the item's own, and a refresh
    // more than 604,800 seconds (7 days) ago; exactly 7 days is not yet stale. The dates are
    // compared as text, so stored stamps must have the format that ISO8601::string writes.
    facts.stalePricedCopies =
        m_db.scalarInt(overItems("COALESCE(SUM(ci.quantity), 0)",
                                 "LEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id",
                                 "COALESCE(civ.manual_estimated_value, ci.estimated_value) IS NOT NULL\n"
                                 "AND ci.price_refreshed_at IS NOT NULL\n"
                                 "AND ci.price_refreshed_at < ?",
                                 ";"),
                       bindValues(ISO8601::string(m_clock.now() - stalePriceAge)));
}

// The payload load runs this beside addItemInsightFacts, on another connection and thread but with
// the same facts object. The two must therefore write different fields, and nothing here may read
// the gathered temp tables.
void AnalyticsInsightStore::addSetInsightFacts(AnalyticsInsightFacts& facts, const AnalyticsDashboardFilter& filter)
{
    facts.trackedSetIDs =
        m_db.query("SELECT set_id FROM set_goals;", {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    // Of the filter, only the series and the set narrow the matrix.
    facts.matrix = analyticsSetMatrix(filter.seriesID, filter.setID);
    std::unordered_map<std::string, SetStrategyStats> strategy;
    // Each statement must return a set identifier and a number. The member pointer picks the field
    // to fill, and a set seen for the first time starts with zeros in the others.
    const auto readStrategy = [&](const char* statement, std::int64_t SetStrategyStats::*field) {
        m_db.query(statement, {}, [&](SQLiteStatement& row) {
            strategy[row.text(0).value_or("")].*field = row.int64(1);
            return 0;
        });
    };
    readStrategy("SELECT c.set_id, COUNT(*)\nFROM wishlist_items wi\nJOIN cards c ON c.id = wi.card_id\n"
                 "GROUP BY c.set_id;",
                 &SetStrategyStats::wishlist);
    // Both branches must give the same figures. A stack of 3 copies with one row marked for trade
    // adds 2 duplicates and 1 trade stack to its set either way.
    if (CollectionStore(m_db).stacksAccountForEveryCopy()) {
        // The stacks are kept with every write of a copy: one row per card and variant instead of grouping copies,
        // and one read of them gives both figures of each set (a set without either keeps its zeros).
        m_db.query("SELECT c.set_id, COALESCE(SUM(CASE WHEN cs.quantity > 1 THEN cs.quantity - 1 ELSE 0 END), 0),\n"
                   "       COALESCE(SUM(cs.trade_row_count > 0), 0)\n"
                   "FROM collection_stacks cs\nJOIN cards c ON c.id = cs.card_id\n"
                   "WHERE cs.quantity > 1 OR cs.trade_row_count > 0\nGROUP BY c.set_id;",
                   {}, [&](SQLiteStatement& row) {
                       // A reference into the map, so the wishlist count read earlier stays in
                       // place.
                       auto& stats = strategy[row.text(0).value_or("")];
                       stats.duplicates = row.int64(1);
                       stats.tradeStacks = row.int64(2);
                       return 0;
                   });
    } else {
        // Builds the stacks from the copies. COALESCE puts a missing and an empty variant into the
        // same stack.
        readStrategy("SELECT c.set_id, COALESCE(SUM(grouped.total - 1), 0)\nFROM (\n"
                     "SELECT card_id, SUM(quantity) AS total\nFROM collection_items\n"
                     "GROUP BY card_id, COALESCE(card_variant_id, '')\nHAVING SUM(quantity) > 1\n) grouped\n"
                     "JOIN cards c ON c.id = grouped.card_id\nGROUP BY c.set_id;",
                     &SetStrategyStats::duplicates);
        // HAVING keeps a stack with at least one marked row, and the outer count takes it once
        // however many rows are marked.
        readStrategy("SELECT c.set_id, COUNT(*)\nFROM (\nSELECT card_id\nFROM collection_items\n"
                     "GROUP BY card_id, COALESCE(card_variant_id, '')\n"
                     "HAVING SUM(CASE WHEN is_for_trade = 1 THEN 1 ELSE 0 END) > 0\n) grouped\n"
                     "JOIN cards c ON c.id = grouped.card_id\nGROUP BY c.set_id;",
                     &SetStrategyStats::tradeStacks);
    }
    // A set without strategy figures is left as the matrix query built it. Sets found only in the
    // strategy map, such as those outside the filter, are ignored.
    for (auto& row : facts.matrix) {
        if (const auto stats = strategy.find(row.setID.rawValue()); stats != strategy.end()) {
            row.wishlistCards = stats->second.wishlist;
            row.duplicateCopies = stats->second.duplicates;
            row.tradeMarkedStacks = stats->second.tradeStacks;
        }
        // Ownership follows the matrix row by row. It is appended while the matrix is replaced, so
        // the facts should arrive with this list empty.
        facts.setOwnership.push_back(
            {row.setID.rawValue(), row.setName, row.seriesID, row.seriesName, row.ownedUnique});
    }
}

} // namespace tessavane
