#pragma once

#include "data/database/content_kept_value.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/analytics_dashboard_repository.h"
#include "data/repositories/collection_usable_price_valuator.h"
#include "foundation/time/calendar_period.h"
#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_collection_row.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_dashboard_payload.h"
#include "models/analytics/analytics_insight_facts.h"
#include "models/analytics/analytics_ranges.h"
#include "models/analytics/analytics_row_records.h"
#include "models/analytics/analytics_valuation_bundle.h"
#include "models/analytics/named_count.h"
#include "models/collection/usable_current_price.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/pricing/card_valuation_service.h"
#include "models/pricing/price_snapshot.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class AnalyticsSQLFilter;

// The analytics queries over the one connection. Every filtered query narrows the owned items by AnalyticsSQLFilter;
// a failing statement ends the call with its error and nothing partial is returned. A payload load holds the
// connection throughout, so all its figures describe one state of the database.
class AnalyticsStore final : public AnalyticsDashboardRepository, public CollectionUsablePriceValuator {
public:
    using Clock = std::function<Timestamp()>;

    // Range starts and the stale-price cutoff are taken from `clock` (the system clock without one) in `calendar`
    // (the user's calendar at each call without one).
    explicit AnalyticsStore(SQLiteDatabase& database, Clock clock = {},
                            std::optional<CalendarSettings> calendar = std::nullopt);

    // Rows of one page of the valuation reads; the payload loader and the collection browse read 100 at a time.
    static constexpr std::int64_t valuationChunkSize = 100;

    // ---- The payload (analytics_store_payload.cpp) ----
    // The steps of a load in load order, and what each reads; defined with the load.
    enum class PayloadStep : int;
    struct PayloadLoad;
    AnalyticsDashboardPayload
    loadAnalyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                                  AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                                  const std::optional<AnalyticsValuationContext>& valuationContext);
    // Nine counts of the filtered collection; the known Pokémon are the catalog's.
    AnalyticsKPIFacts analyticsKPIFacts(const AnalyticsDashboardFilter& filter);

    // ---- Item rows, observations and the valuation bundle (analytics_store_valuation.cpp) ----
    // Every item of the filtered collection by card name (ignoring case), creation time and identifier.
    std::vector<AnalyticsCollectionRow> analyticsValuationRows(const AnalyticsDashboardFilter& filter);
    // The newest observation per card, variant and marketplace of the given cards, in one statement.
    std::vector<PriceSnapshot> latestSnapshots(const std::vector<CardID>& cardIDs);
    // Every observation of the given cards retrieved at or after `from`, oldest first.
    std::vector<PriceSnapshot> analyticsMoverSnapshots(const std::vector<CardID>& cardIDs, Timestamp from);
    // The filtered collection valued `chunkSize` rows at a time, with the pricing choice applied to the valued rows.
    AnalyticsValuationBundle buildAnalyticsValuationBundle(const AnalyticsDashboardFilter& filter,
                                                           const AnalyticsValuationContext& context,
                                                           std::int64_t chunkSize);
    // The usable price of every owned item, priced or not, read `chunkSize` rows at a time.
    UsableCurrentPrices usableCurrentPrices(const CardValuationService& service, std::int64_t chunkSize);
    // Owned cards whose price rose or fell between their first and last observation since `from`, ranked and cut
    // to `limit` each; amounts in each observation's currency, `currency` where it names none.
    AnalyticsBoundedMovers analyticsBoundedPriceMovers(const AnalyticsDashboardFilter& filter, Timestamp from,
                                                       const std::string& currency, std::int64_t limit);

    // ---- Insight facts (analytics_store_insights.cpp) ----
    AnalyticsInsightFacts analyticsInsightFacts(const AnalyticsDashboardFilter& filter);
    // Every catalog set with cards, narrowed by series and set only, ownership over the whole collection.
    std::vector<AnalyticsSetProgress> analyticsSetMatrix(const std::optional<SeriesID>& seriesID,
                                                         const std::optional<SetID>& setID);

    // ---- Distributions and short lists (analytics_store_distributions.cpp) ----
    enum class AnalyticsGroupDimension {
        series,
        rarity,
        foil,
        set,
    };
    // Copies and distinct cards per group, most copies first; finishes merged into the three finishes.
    std::vector<NamedCount> analyticsGroupedCounts(const AnalyticsDashboardFilter& filter,
                                                   AnalyticsGroupDimension dimension);
    // Entries of the same finish summed under its key, in order of first appearance; unresolved keys kept.
    static std::vector<NamedCount> canonicalizeFoilCounts(const std::vector<NamedCount>& counts);
    // Copies added and removed per day of the activity log since `from`, oldest day first.
    std::vector<AnalyticsActivityRawPoint> analyticsActivityPoints(const AnalyticsDashboardFilter& filter,
                                                                   const std::optional<Timestamp>& from);
    // The completion over the whole collection of each set the filtered collection has started, by set identifier.
    std::vector<SetCompletionSummary> analyticsStartedSetCompletions(const AnalyticsDashboardFilter& filter);
    // Copies and distinct cards per energy type, most copies first, ties in type order.
    std::vector<NamedCount> analyticsTypeDistribution(const AnalyticsDashboardFilter& filter);
    std::vector<AnalyticsDuplicateRow> analyticsTopDuplicates(const AnalyticsDashboardFilter& filter,
                                                              std::int64_t limit);
    // The series, sets and rarities of the whole collection.
    AnalyticsFilterOptions analyticsFilterOptions();
    std::vector<AnalyticsRecentCard> analyticsRecentlyAdded(const AnalyticsDashboardFilter& filter, std::int64_t limit);

    // ---- AnalyticsDashboardRepository ----
    AnalyticsDashboardPayload
    analyticsDashboardPayload(const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange,
                              AnalyticsMoverRange moverRange, AnalyticsValueRange valueRange,
                              const std::optional<AnalyticsValuationContext>& valuationContext) override;
    void recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot, bool dedupeSameDay) override;

    // ---- CollectionUsablePriceValuator: the TCGplayer market, the given currency and rates ----
    void visitUsableCurrentPrices(const std::string& preferredCurrency, const std::vector<CurrencyRate>& rates,
                                  const std::optional<std::vector<CardID>>& cards, const CopyVisit& visit) override;
    // Every owned copy's usable price in the same market.
    UsableCurrentPrices usableCurrentPrices(const std::string& preferredCurrency,
                                            const std::vector<CurrencyRate>& rates);

private:
    Timestamp now() const;
    CalendarSettings calendar() const;
    AnalyticsSQLFilter sqlFilter(const AnalyticsDashboardFilter& filter) const;
    std::int64_t scalar(const std::string& sql, const AnalyticsSQLFilter& filter);
    // Over the items an insight call gathered, in one pass: distinct cards, those with an item marked for trade, and
    // the copies and cards per language, location, release year and card family.
    void addItemTallies(AnalyticsInsightFacts& facts);
    // Copies and distinct cards per card family (Pokémon, Trainer, Energy), each only with copies, from those of each
    // supertype.
    std::vector<NamedCount> familyCounts(const std::vector<NamedCount>& supertypes);
    // The extra copies and stacks of the duplicate stacks per set, Pokémon, rarity and language: most first, then by
    // name, eight each.
    void addDuplicateBreakdowns(AnalyticsInsightFacts& facts);
    // The stack figures: duplicates, trade marks and trade opportunities.
    void addStackCounts(AnalyticsInsightFacts& facts);
    std::vector<NamedCount> namedCounts(const std::string& sql, const std::function<void(SQLiteStatement&)>& bind);

    // Gathers the filtered items, with what the statements over them read of their card, set, series, variant and
    // rarity, and optionally their stacks into temporary tables, and drops them at the end of the scope, also after
    // a failure. A payload load gathers them and their stacks once, on one connection, for its key figures, started
    // sets, grouped counts, types, top Pokémon, top duplicates and insight facts.
    class FilteredItems {
    public:
        enum Gathered {
            itemsOnly,
            withStacks,
        };
        FilteredItems(SQLiteDatabase& database, const AnalyticsSQLFilter& filter, Gathered gathered);
        ~FilteredItems();
        FilteredItems(const FilteredItems&) = delete;
        FilteredItems& operator=(const FilteredItems&) = delete;

    private:
        void drop();

        SQLiteDatabase& m_db;
    };
    // The same figures as the public calls of the same names, over the gathered items; the key figures also give the
    // sets of the items, by identifier.
    AnalyticsKPIFacts kpiFactsOfItems(std::vector<SetID>* startedSets = nullptr);
    struct GroupedCounts {
        std::vector<NamedCount> series;
        std::vector<NamedCount> rarity;
        std::vector<NamedCount> foil;
        std::vector<NamedCount> set;
    };
    GroupedCounts groupedCountsOfItems();
    std::vector<AnalyticsDuplicateRow> topDuplicatesOfStacks(std::int64_t limit);
    // Where the per-card figures read the gathered copies from: the items, or their stacks when gathered (fewer rows,
    // the same copies and cards).
    enum class GatheredRows {
        items,
        stacks,
    };
    // Those rows as "(...) ci" with each row's card (ci.card_id) and copies (ci.copies).
    static std::string gatheredCopies(GatheredRows rows);
    std::vector<NamedCount> typesOfItems(GatheredRows rows = GatheredRows::items);
    std::vector<NamedCount> topPokemonOfItems(std::int64_t limit, GatheredRows rows);
    // The sets of the gathered items, by identifier.
    std::vector<SetID> setsOfItems();
    // The insight facts over the gathered items and stacks.
    void addItemInsightFacts(AnalyticsInsightFacts& facts);
    // The set matrix with its strategy figures and the tracked sets, over the whole collection.
    void addSetInsightFacts(AnalyticsInsightFacts& facts, const AnalyticsDashboardFilter& filter);

    // ---- How a payload load runs (analytics_store_payload.cpp) ----
    void runPayloadStep(PayloadStep step, const PayloadLoad& load, AnalyticsDashboardPayload& payload);
    void loadPayloadInOrder(const PayloadLoad& load, AnalyticsDashboardPayload& payload);
    // The steps spread over connections that read beside this one; false, with nothing loaded, when no reader
    // opens.
    bool loadPayloadBesideWriter(const PayloadLoad& load, AnalyticsDashboardPayload& payload);

    // What a valuation bundle was folded for.
    struct BundleKey {
        AnalyticsDashboardFilter filter;
        AnalyticsValuationContext context;

        friend bool operator==(const BundleKey&, const BundleKey&) = default;
    };

    SQLiteDatabase& m_db;
    Clock m_clock;
    std::optional<CalendarSettings> m_calendar;
    // The bundle of the latest load, for the content it was folded from: a load of unchanged content takes it
    // instead of valuing every copy again. A price's freshness moves with the clock, so it is kept for a while only.
    std::shared_ptr<ContentKeptValue<BundleKey, AnalyticsValuationBundle>> m_keptBundles =
        std::make_shared<ContentKeptValue<BundleKey, AnalyticsValuationBundle>>(std::chrono::minutes(10));
};

// The statements of the valuation reads, shared by the store and what measures it.
namespace AnalyticsValuationSQL {
// The 25 columns of one analytics row.
const std::string& rowColumns();
// The rows of a filter's FROM and WHERE texts in page order, without a limit.
std::string orderedRows(const AnalyticsSQLFilter& filter);
// The same copies with only what their usable prices need, by card.
std::string priceRows(const AnalyticsSQLFilter& filter);
// The rows of priceRows without a filter, every copy of one card after another.
const std::string& everyCopyPriceRows();
// The newest observation per card, variant and marketplace of the cards of one JSON list parameter.
const std::string& newestSnapshotsOfCards();
// The same observations with only the columns a valuation reads, as the valuation bundle reads them.
const std::string& newestValuationObservationsOfCards();
// Both from the kept newest rows, for when those describe the observations (PricingStore::newestObservationsUsable);
// the valuation's list names each card once.
const std::string& keptSnapshotsOfCards();
const std::string& keptValuationObservationsOfCards();
} // namespace AnalyticsValuationSQL

} // namespace tessavane
