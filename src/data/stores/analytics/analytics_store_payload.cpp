/*
 * Gathers the figures of one analytics dashboard from the collection, and holds the store's shared
 * plumbing for time, calendar and filters. The payload loader takes exclusive access, makes the
 * filtered items, and then runs its queries one after another, so the headline counts, groupings,
 * history and lists come from one hold of the database. The headline counts read the temp table of
 * filtered items and not the filter itself, which is why the items have to exist before they are
 * asked for. Valuation takes one of two paths, depending on whether a valuation context is given.
 */
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "domain/models/pricing/pricing_refresh_state.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace tessavane {
namespace {

// Rows of the top Pokémon, the top duplicate stacks and the recently added items.
constexpr std::int64_t payloadListLimit = 8;
// The value history also holds the week before the value range, so the chart's first point has a predecessor.
constexpr auto valueHistoryLead = std::chrono::seconds(604'800);

} // namespace

// Both an empty clock and an absent calendar are valid: the fallbacks are chosen in now() and
// calendar() at each call, not here.
AnalyticsStore::AnalyticsStore(SQLiteDatabase& database, Clock clock, std::optional<CalendarSettings> calendar)
    : m_db(database)
    , m_clock(std::move(clock))
    , m_calendar(std::move(calendar))
{
}

Timestamp AnalyticsStore::now() const
{
    // Each call reads the clock anew, so code that needs several ranges to agree takes the time
    // once and passes it on.
    return m_clock ? m_clock() : Timestamp(std::chrono::system_clock::now());
}

CalendarSettings AnalyticsStore::calendar() const
{
    return m_calendar.value_or(CalendarSettings::current());
}

AnalyticsSQLFilter AnalyticsStore::sqlFilter(const AnalyticsDashboardFilter& filter) const
{
    return AnalyticsSQLFilter(filter, now(), calendar());
}

// The statement must hold exactly the parameters that the filter binds, as its from and where
// clauses do; nothing else is bound here.
std::int64_t AnalyticsStore::scalar(const std::string& sql, const AnalyticsSQLFilter& filter)
{
    return m_db.scalarInt(sql, [&filter](SQLiteStatement& statement) { filter.bind(statement); });
}

AnalyticsKPIFacts AnalyticsStore::analyticsKPIFacts(const AnalyticsDashboardFilter& filter)
{
    const auto access = m_db.exclusiveAccess();
    // Named so that it lives until the counts are read; an unnamed temporary would be gone before
    // the next statement.
    const FilteredItems items(m_db, sqlFilter(filter));
    return kpiFactsOfItems();
}

// Precondition: the caller holds a FilteredItems. For 3 copies of a card without a variant and 2
// of the same card with one, totalPhysical is 5, uniqueCards 2 and extraCopies 3.
AnalyticsKPIFacts AnalyticsStore::kpiFactsOfItems()
{
    AnalyticsKPIFacts facts;
    // The counts over the filtered items in one pass; a stack is one card and one variant, no variant the empty one.
    m_db.queryOne("SELECT COALESCE(SUM(ci.quantity), 0),\n"
                  "       COUNT(DISTINCT ci.card_id || char(31) || COALESCE(ci.card_variant_id, '')),\n"
                  "       COALESCE(SUM(CASE WHEN ci.is_graded = 1 THEN ci.quantity ELSE 0 END), 0),\n"
                  "       COUNT(DISTINCT CASE WHEN ci.is_favorite = 1 THEN ci.card_id END),\n"
                  "       COUNT(DISTINCT ci.set_id),\n"
                  "       COUNT(DISTINCT CASE WHEN ci.is_hydrated = 0 THEN ci.card_id END)\n"
                  "FROM temp.analytics_insight_items ci;",
                  {}, [&facts](SQLiteStatement& row) {
                      facts.totalPhysical = row.int64(0);
                      facts.uniqueCards = row.int64(1);
                      facts.gradedCount = row.int64(2);
                      // Counts cards, not copies: the CASE has no ELSE, so other rows give NULL,
                      // which COUNT skips. Missing hydration is counted the same way, while
                      // gradedCount sums quantities.
                      facts.favoriteCount = row.int64(3);
                      facts.setsStarted = row.int64(4);
                      facts.missingHydrationCount = row.int64(5);
                      return 0;
                  });
    // The picture test runs once per distinct card, not once per copy.
    facts.missingImageCount =
        m_db.scalarInt("SELECT COUNT(*) FROM (\n"
                       "SELECT DISTINCT ci.card_id AS card_id FROM temp.analytics_insight_items ci\n"
                       ") owned\n"
                       "WHERE NOT EXISTS (\n"
                       "    SELECT 1 FROM card_images img\n"
                       "    WHERE img.card_id = owned.card_id\n"
                       "      AND img.kind IN ('cardSmall', 'cardLarge')\n"
                       "      AND img.local_relative_path IS NOT NULL\n"
                       ");");
    // A card linked to two Pokémon counts towards both, and a card linked to none drops out
    // through the inner join.
    facts.pokemonRepresented = m_db.scalarInt("SELECT COUNT(DISTINCT cp.pokemon_id)\n"
                                              "FROM temp.analytics_insight_items ci\n"
                                              "JOIN card_pokemon cp ON cp.card_id = ci.card_id;");
    // Takes no account of the filter.
    facts.pokemonKnown = m_db.scalarInt("SELECT COUNT(*) FROM pokemon;");
    // A stack of quantity 0 still counts as one unique card, so the plain difference could be -1;
    // the floor keeps it at 0.
    facts.extraCopies = std::max<std::int64_t>(0, facts.totalPhysical - facts.uniqueCards);
    facts.rawCount = std::max<std::int64_t>(0, facts.totalPhysical - facts.gradedCount);
    return facts;
}

AnalyticsDashboardPayload AnalyticsStore::loadAnalyticsDashboardPayload(
    const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange, AnalyticsMoverRange moverRange,
    AnalyticsValueRange valueRange, const std::optional<AnalyticsValuationContext>& valuationContext)
{
    // Several methods called below take exclusive access again, so this hold has to nest.
    const auto access = m_db.exclusiveAccess();
    // Taken once, so the value, mover and activity ranges are all measured back from the same
    // instant.
    const auto stamp = now();
    const auto userCalendar = calendar();
    const FilteredItems items(m_db, sqlFilter(filter));
    AnalyticsDashboardPayload payload;
    payload.facts = kpiFactsOfItems();
    std::optional<Timestamp> historyStart;
    // A range without a start leaves historyStart empty. A start of 8 June 00:00 UTC becomes 1
    // June 00:00 UTC.
    if (const auto valueStart = startDate(valueRange, stamp, userCalendar)) {
        historyStart = *valueStart - valueHistoryLead;
    }
    const auto moverStart = startDate(priceMoverPeriod(moverRange), stamp);
    // With a context, the values are folded here page by page and rows, snapshots and
    // moverSnapshots are not filled. Without one, those three are filled instead, and
    // valuationBundle and boundedMovers are left as they were constructed.
    if (valuationContext) {
        payload.valuationBundle = buildAnalyticsValuationBundle(filter, *valuationContext, valuationChunkSize);
        payload.boundedMovers = analyticsBoundedPriceMovers(filter, moverStart, valuationContext->preferredCurrency,
                                                            valuationContext->moverLimit);
    } else {
        payload.rows = analyticsValuationRows(filter);
        std::unordered_set<CardID> seen;
        std::vector<CardID> cards;
        for (const auto& row : payload.rows) {
            // Each card is kept once, in the order first met: rows of cards A, B, A give A, B.
            // With no rows the list is empty and both snapshot reads return without a query.
            if (seen.insert(row.cardID).second) {
                cards.push_back(row.cardID);
            }
        }
        payload.snapshots = latestSnapshots(cards);
        payload.moverSnapshots = analyticsMoverSnapshots(cards, moverStart);
    }
    payload.seriesCounts = groupedCountsOfItems(AnalyticsGroupDimension::series);
    payload.rarityCounts = groupedCountsOfItems(AnalyticsGroupDimension::rarity);
    payload.foilCounts = groupedCountsOfItems(AnalyticsGroupDimension::foil);
    payload.setCounts = groupedCountsOfItems(AnalyticsGroupDimension::set);
    payload.activityPoints = analyticsActivityPoints(filter, startDate(activityRange, stamp, userCalendar));
    // Bounded by time alone: the item filter does not narrow this history.
    payload.valuationHistory = PricingStore(m_db).collectionValuationSnapshots(historyStart);
    payload.setCompletions = analyticsStartedSetCompletions(filter);
    payload.types = analyticsTypeDistribution(filter);
    payload.topPokemon = analyticsTopPokemon(filter, payloadListLimit);
    payload.topDuplicates = topDuplicatesOfItems(payloadListLimit);
    payload.filterOptions = analyticsFilterOptions();
    payload.lastPricingRefresh = PricingStore(m_db).refreshState("collection").lastCompletedAt;
    payload.recent = analyticsRecentlyAdded(filter, payloadListLimit);
    // Read from the whole table rather than the filtered items; the COALESCE turns the NULL sum of
    // an empty collection into 0.
    payload.unfilteredPhysicalTotal = m_db.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items;");
    payload.insightFacts = insightFactsOfItems(filter);
    return payload;
}

AnalyticsDashboardPayload
AnalyticsStore::analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                                          AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                                          const std::optional<AnalyticsValuationContext>& valuationContext)
{
    return loadAnalyticsDashboardPayload(filter, activityRange, moverRange, valueRange, valuationContext);
}

void AnalyticsStore::recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay)
{
    PricingStore(m_db).recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
}

} // namespace tessavane
