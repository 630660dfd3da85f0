/*
 * Works out how the filtered collection spreads over groups, energy types, days, sets and
 * duplicate stacks. The calls that take a filter, except the activity read, take exclusive access,
 * gather the filtered items into temporary tables for their own scope and hand that gathering to
 * the method that reads it. Those reading methods check the gathering's connection first, so a
 * caller holding one gathering can run several of them over it. SQL sums the copies of types,
 * Pokémon and duplicates, while the four groupings are tallied in memory. The activity read
 * queries the log itself, with the filter's clauses in its own statement.
 */
#include "data/stores/analytics/analytics_distribution_store.h"

#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_filtered_items.h"
#include "data/stores/analytics/analytics_group_tally.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/catalog/tcg_type_sql.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "foundation/localization/l10n.h"
#include "models/catalog/foil_type.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <algorithm>
#include <array>

namespace tessavane {
namespace {

// The finish a grouped count stands for, by its key, its variant key, its name, then its key as a label.
std::optional<FoilType> countedFinish(const NamedCount& count)
{
    if (auto finish = foilTypeFromString(count.id)) {
        return finish;
    }
    // An internal key other than the four below does not end the search: the name, then the key
    // read as a label, still get their turn.
    if (const auto key = PricingVariantMapper::internalKey(count.id)) {
        // Both keys give the standard finish, so canonicalizeFoilCounts sums their copies in one
        // entry.
        if (*key == "normal" || *key == "unlimited") {
            return FoilType::standard;
        }
        if (*key == "holo") {
            return FoilType::holofoil;
        }
        if (*key == "reverse") {
            return FoilType::reverseHolofoil;
        }
    }
    if (auto finish = parseFoilType(count.name)) {
        return finish;
    }
    return parseFoilType(count.id);
}

// What the filter's conditions may test of an activity event: its item (gone for removed items), card and catalog.
constexpr std::string_view activityFilterJoins = "LEFT JOIN collection_items ci ON ci.id = a.collection_item_id\n"
                                                 "LEFT JOIN cards c ON c.id = COALESCE(ci.card_id, a.card_id)\n"
                                                 "LEFT JOIN sets st ON st.id = c.set_id\n"
                                                 "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
                                                 "LEFT JOIN series s ON s.id = COALESCE(ov.series_id, st.series_id)\n"
                                                 "LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id\n"
                                                 "LEFT JOIN rarities r ON r.id = c.rarity_id\n"
                                                 "LEFT JOIN collection_card_flags f ON f.card_id = c.id\n";

// Every energy type of every card, by its catalog types and by the species it shows.
std::string cardTypeCodes()
{
    // UNION, not UNION ALL: a card whose catalog type and species give the same code must yield
    // one row, or the join in typesOfItems would add its copies to that type twice. A card with
    // two different codes keeps two rows.
    return "SELECT ct.card_id AS card_id, " + TCGTypeSQL::classificationCode("mtt") +
           " AS code\n"
           "FROM card_types ct JOIN tcg_types mtt ON mtt.id = ct.tcg_type_id\n"
           "UNION\n"
           "SELECT mcp.card_id, mpt.code\n"
           "FROM card_pokemon mcp\n"
           "JOIN pokemon_species_type_links mpl ON mpl.pokemon_id = mcp.pokemon_id\n"
           "JOIN pokemon_species_types mpt ON mpt.id = mpl.species_type_id";
}

} // namespace

// The database is held by reference and must outlive the store.
AnalyticsDistributionStore::AnalyticsDistributionStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

// Tallies all four dimensions and hands back the one asked for; a caller that needs several does
// better with one gathering and groupedCountsOfItems.
std::vector<NamedCount> AnalyticsDistributionStore::analyticsGroupedCounts(const AnalyticsDashboardFilter& filter,
                                                                           AnalyticsGroupDimension dimension)
{
    // Taken before the gathering and, as locals are destroyed in reverse order, released after its
    // tables are dropped. The tables have fixed names, so a second gathering on this connection in
    // between would drop the first one's.
    const auto access = m_db.exclusiveAccess();
    const AnalyticsFilteredItems items(m_db, m_clock.sqlFilter(filter), AnalyticsFilteredItems::itemsOnly);
    auto counts = groupedCountsOfItems(items);
    switch (dimension) {
    case AnalyticsGroupDimension::series:
        return std::move(counts.series);
    case AnalyticsGroupDimension::rarity:
        return std::move(counts.rarity);
    case AnalyticsGroupDimension::foil:
        return std::move(counts.foil);
    case AnalyticsGroupDimension::set:
        return std::move(counts.set);
    }
    // Reached only by a value outside the enumerators, which gives an empty list.
    return {};
}

AnalyticsDistributionStore::GroupedCounts
AnalyticsDistributionStore::groupedCountsOfItems(const AnalyticsFilteredItems& items)
{
    items.requireOn(m_db);
    // The four groupings in one pass over the gathered items instead of one sort of them each.
    std::array<AnalyticsGroupTally, 4> tallies;
    AnalyticsTextNumbers cards;
    // Missing rarities and variants get a key and a name of their own here, so they form visible
    // groups. An empty rarity name counts as missing, and a variant without a name shows its key.
    m_db.query("SELECT ci.card_id, ci.quantity, ci.series_id, ci.series_name,\n"
               "       COALESCE(ci.rarity_key, 'unknown'), COALESCE(NULLIF(ci.rarity_name, ''), 'Unknown'),\n"
               "       COALESCE(ci.variant_key, 'unspecified'), COALESCE(ci.variant_name, ci.variant_key, "
               "'Unspecified'),\n"
               "       ci.set_id, ci.set_name\n"
               "FROM temp.analytics_insight_items ci;",
               {}, [&](SQLiteStatement& row) {
                   // The rows are consumed by the tallies; the zero returned for each row has no
                   // use of its own.
                   addRowToTallies(tallies, cards, row);
                   return 0;
               });
    return {.series = tallies[0].counts(),
            .rarity = tallies[1].counts(),
            .foil = canonicalizeFoilCounts(tallies[2].counts()),
            .set = tallies[3].counts()};
}

// Two counts that resolve to the same finish, with 4 and 2 copies, become one entry of 6 copies at
// the place of the first.
std::vector<NamedCount> AnalyticsDistributionStore::canonicalizeFoilCounts(const std::vector<NamedCount>& counts)
{
    std::vector<NamedCount> merged;
    for (const auto& count : counts) {
        const auto finish = countedFinish(count);
        const auto key = finish ? std::string(toString(*finish)) : count.id;
        // A resolved finish takes its localized title whatever name the count came with; an
        // unresolved one keeps its own name.
        auto name = finish ? L10n::text(foilTitleKey(*finish)) : count.name;
        auto entry = std::ranges::find(merged, key, &NamedCount::id);
        if (entry == merged.end()) {
            // A missing second count is stored as 0, so each merged entry has one and later sums
            // can add to it.
            merged.push_back({key, std::move(name), count.count, count.secondary.value_or(0), std::nullopt});
            continue;
        }
        // For a repeated unresolved key the name of the later count wins; for a finish both names
        // are the same title.
        entry->name = std::move(name);
        entry->count += count.count;
        entry->secondary = entry->secondary.value_or(0) + count.secondary.value_or(0);
    }
    return merged;
}

// Reads the log in one statement and uses no temporary tables, so it needs no gathering. A day
// without a counted event gives no point.
std::vector<AnalyticsActivityRawPoint>
AnalyticsDistributionStore::analyticsActivityPoints(const AnalyticsDashboardFilter& filter,
                                                    const std::optional<Timestamp>& from)
{
    const auto sql = m_clock.sqlFilter(filter);
    // With a start date the first placeholder belongs to that date, so the filter's clauses are
    // asked for from 2 on, otherwise from 1.
    const auto rebased = sql.activityClauses(from ? 2 : 1);
    // The first ten characters of the timestamp are the day the events are grouped by. Removals
    // are summed by absolute value, so a delta of -3 adds 3 to the removed copies, and a null
    // delta adds nothing. The event types in the WHERE clause are those the two sums test; a type
    // added to one sum must be added there too.
    const auto statement =
        std::string("SELECT substr(a.created_at, 1, 10),\n"
                    "       COALESCE(SUM(CASE WHEN a.event_type IN ('cardAdded', 'quantityIncreased', 'imported', "
                    "'restored')\n"
                    "                         THEN COALESCE(a.quantity_delta, 0) ELSE 0 END), 0),\n"
                    "       COALESCE(SUM(CASE WHEN a.event_type = 'cardRemoved'\n"
                    "                         THEN ABS(COALESCE(a.quantity_delta, 0)) ELSE 0 END), 0)\n"
                    "FROM collection_activity a\n") +
        // Every join is on a unique key, so without a condition to test none of them changes a count.
        (rebased.sql.empty() ? std::string() : std::string(activityFilterJoins)) +
        "WHERE a.event_type IN ('cardAdded', 'quantityIncreased', 'imported', 'restored', 'cardRemoved')" +
        (from ? " AND a.created_at >= ?" : "") + rebased.sql + " GROUP BY substr(a.created_at, 1, 10) ORDER BY 1;";
    // Read once before the query, so the rows whose day cannot be read share one fallback time.
    const auto stamp = m_clock.now();
    return m_db.query(
        statement,
        [&](SQLiteStatement& bound) {
            // Bound in the order of the placeholders in the statement: the start date, then the
            // filter's values.
            if (from) {
                bindAll(bound, ISO8601::string(*from));
            }
            for (const auto& binder : rebased.binders) {
                binder(bound);
            }
        },
        [stamp](SQLiteStatement& row) {
            const auto day = row.text(0);
            // The day is first read as a local day, then as an ISO date, and the fallback time is
            // used only when both give nothing.
            auto start = ISO8601::localDay(day);
            if (!start) {
                start = ISO8601::date(day);
            }
            return AnalyticsActivityRawPoint{start.value_or(stamp), row.int64(1), row.int64(2)};
        });
}

std::vector<SetCompletionSummary>
AnalyticsDistributionStore::analyticsStartedSetCompletions(const AnalyticsDashboardFilter& filter)
{
    const auto access = m_db.exclusiveAccess();
    const AnalyticsFilteredItems items(m_db, m_clock.sqlFilter(filter), AnalyticsFilteredItems::itemsOnly);
    // The filter decides only which sets are listed; the summaries are asked for by set identifier
    // alone.
    return CollectionProgressStore(m_db).setCompletionSummaries(setsOfItems(items));
}

std::vector<SetID> AnalyticsDistributionStore::setsOfItems(const AnalyticsFilteredItems& items)
{
    items.requireOn(m_db);
    // Many items share a set, so DISTINCT leaves one identifier for each; a null one is read as
    // empty.
    return m_db.query("SELECT DISTINCT ci.set_id FROM temp.analytics_insight_items ci ORDER BY ci.set_id;", {},
                      [](SQLiteStatement& row) { return SetID(row.text(0).value_or("")); });
}

std::vector<NamedCount> AnalyticsDistributionStore::analyticsTypeDistribution(const AnalyticsDashboardFilter& filter)
{
    const auto access = m_db.exclusiveAccess();
    const AnalyticsFilteredItems items(m_db, m_clock.sqlFilter(filter), AnalyticsFilteredItems::itemsOnly);
    // The gathering above has no stacks, and asking for them here would throw.
    return typesOfItems(items, AnalyticsFilteredItems::GatheredRows::items);
}

// A card with 3 copies and two types adds 3 copies and one card to both types, so the counts over
// all types can add up to more than the copies owned.
std::vector<NamedCount> AnalyticsDistributionStore::typesOfItems(const AnalyticsFilteredItems& items,
                                                                 AnalyticsFilteredItems::GatheredRows rows)
{
    items.requireOn(m_db);
    // One statement for all eighteen types: each item counts once for every type its card has. The copies are summed
    // per card first; the union holds each card and type once, so every card then meets each of its types once.
    const auto found =
        readNamedCounts(m_db,
                        "SELECT types.code, types.code, COALESCE(SUM(owned.copies), 0), COUNT(*)\n"
                        "FROM (\n"
                        "SELECT ci.card_id AS card_id, SUM(ci.copies) AS copies\nFROM " +
                            items.gatheredCopies(rows) + "\nGROUP BY ci.card_id\n) owned\nJOIN (\n" + cardTypeCodes() +
                            "\n) types ON types.card_id = owned.card_id\nWHERE types.code IS NOT NULL\n"
                            "GROUP BY types.code;",
                        {});
    std::vector<NamedCount> counts;
    // Walking the known types fixes the order that ties keep, leaves out codes that are not among
    // them and puts a display name in place of the code the statement gives as name.
    for (const auto type : allPokemonTypeClassifications()) {
        const auto code = std::string(toString(type));
        const auto entry = std::ranges::find(found, code, &NamedCount::id);
        if (entry != found.end() && entry->count > 0) {
            counts.push_back(
                NamedCount{code, pokemonTypeDisplayName(type), entry->count, entry->secondary, std::nullopt});
        }
    }
    // The sort must be stable, or types with equal copies would lose the order of the loop above.
    std::ranges::stable_sort(counts, [](const NamedCount& a, const NamedCount& b) { return a.count > b.count; });
    return counts;
}

// A card that shows two Pokémon counts in full for both. Reading stacks needs a gathering made
// with them, otherwise gatheredCopies throws.
std::vector<NamedCount> AnalyticsDistributionStore::topPokemonOfItems(const AnalyticsFilteredItems& items,
                                                                      std::int64_t limit,
                                                                      AnalyticsFilteredItems::GatheredRows rows)
{
    items.requireOn(m_db);
    // A card can have several items or stacks, so cards are counted distinct: stacks of 2 and 3
    // copies of one card give 5 copies and one card.
    return readNamedCounts(m_db,
                           "SELECT p.id, p.name, COALESCE(SUM(ci.copies), 0), COUNT(DISTINCT ci.card_id)\nFROM " +
                               items.gatheredCopies(rows) +
                               "\n"
                               "JOIN card_pokemon cp ON cp.card_id = ci.card_id\n"
                               "JOIN pokemon p ON p.id = cp.pokemon_id\n"
                               "GROUP BY p.id\n"
                               "ORDER BY SUM(ci.copies) DESC, p.name\n"
                               "LIMIT ?;",
                           bindValues(limit));
}

std::vector<AnalyticsDuplicateRow>
AnalyticsDistributionStore::analyticsTopDuplicates(const AnalyticsDashboardFilter& filter, std::int64_t limit)
{
    const auto access = m_db.exclusiveAccess();
    // topDuplicatesOfStacks throws for a gathering made without stacks.
    const AnalyticsFilteredItems items(m_db, m_clock.sqlFilter(filter), AnalyticsFilteredItems::withStacks);
    return topDuplicatesOfStacks(items, limit);
}

// With a limit of 3 and stacks of 9, 5, 4, 4 and 2 copies, the subquery skips two and finds 4, so
// four stacks are joined and the card name decides which stack of 4 is listed. With fewer
// duplicates than the limit it finds nothing and the bound falls to 2, which admits every
// duplicate.
std::vector<AnalyticsDuplicateRow>
AnalyticsDistributionStore::topDuplicatesOfStacks(const AnalyticsFilteredItems& items, std::int64_t limit)
{
    items.requireOn(m_db, AnalyticsFilteredItems::withStacks);
    // No stack with fewer copies than the last listed one's can be listed, so only the stacks at or above that count
    // are joined to their card and sorted by name.
    return m_db.query(
        "SELECT grouped.card_id, grouped.card_variant_id, grouped.item_id, c.name, COALESCE(ov.name, st.name),\n"
        "       grouped.total, c.collector_number, cv.display_name, grouped.trade_rows > 0\n"
        "FROM temp.analytics_insight_stacks grouped\n"
        "JOIN cards c ON c.id = grouped.card_id\n"
        "JOIN sets st ON st.id = c.set_id\n"
        "LEFT JOIN set_overrides ov ON ov.set_id = st.id\n"
        "LEFT JOIN card_variants cv ON cv.id = grouped.card_variant_id\n"
        "WHERE grouped.total > 1\n"
        "  AND grouped.total >= COALESCE((SELECT least.total FROM temp.analytics_insight_stacks least\n"
        "                                 WHERE least.total > 1 ORDER BY least.total DESC\n"
        "                                 LIMIT 1 OFFSET MAX(?1 - 1, 0)), 2)\n"
        "ORDER BY grouped.total DESC, c.name\n"
        "LIMIT ?1;",
        bindValues(limit), [](SQLiteStatement& row) {
            AnalyticsDuplicateRow duplicate;
            duplicate.cardID = CardID(row.text(0).value_or(""));
            // A stack of items without a variant leaves the variant identifier unset.
            if (auto variant = row.text(1)) {
                duplicate.variantID = CardVariantID(std::move(*variant));
            }
            duplicate.itemID = CollectionItemID(row.text(2).value_or(""));
            duplicate.name = row.text(3).value_or("");
            duplicate.setName = row.text(4).value_or("");
            duplicate.copies = row.int64(5);
            // The copies beyond the first: a stack of 4 has 3 extra.
            duplicate.extraCopies = std::max<std::int64_t>(0, duplicate.copies - 1);
            duplicate.collectorNumber = row.text(6);
            duplicate.variantName = row.text(7);
            // One item marked for trade is enough to mark the whole stack.
            duplicate.isForTrade = row.int64(8) > 0;
            return duplicate;
        });
}

} // namespace tessavane
