#include "data/stores/analytics/analytics_payload_store.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/analytics/analytics_distribution_store.h"
#include "data/stores/analytics/analytics_filter_option_store.h"
#include "data/stores/analytics/analytics_filtered_items.h"
#include "data/stores/analytics/analytics_group_tally.h"
#include "data/stores/analytics/analytics_insight_store.h"
#include "data/stores/analytics/analytics_price_mover_store.h"
#include "data/stores/analytics/analytics_recent_card_store.h"
#include "data/stores/analytics/analytics_sql_filter.h"
#include "data/stores/analytics/analytics_valuation_bundle_store.h"
#include "data/stores/analytics/analytics_valuation_pages.h"
#include "data/stores/analytics/analytics_valuation_row_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/pricing/price_snapshot_row.h"
#include "data/stores/pricing/pricing_store.h"
#include "models/pricing/pricing_refresh_state.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>

namespace tessavane {
namespace {

// Rows of the top Pokémon, the top duplicate stacks and the recently added items.
constexpr std::int64_t payloadListLimit = 8;
// The value history also holds the week before the value range, so the chart's first point has a predecessor.
constexpr auto valueHistoryLead = std::chrono::seconds(604'800);

// The key figures of the gathered items and their stacks; also the sets of the items, by identifier.
AnalyticsKPIFacts kpiFactsOfItems(SQLiteDatabase& database, const AnalyticsFilteredItems& items,
                                  std::vector<SetID>* startedSets = nullptr)
{
    items.requireOn(database, AnalyticsFilteredItems::withStacks);
    // The copies, cards and sets of the gathered items in one pass, instead of one sort per distinct count; the stacks
    // are those gathered with them.
    std::int64_t copies = 0;
    std::int64_t gradedCopies = 0;
    AnalyticsTextSet cards;
    AnalyticsTextSet favorites;
    AnalyticsTextSet sets;
    AnalyticsTextSet unhydrated;
    database.query(
        "SELECT ci.card_id, ci.quantity, ci.is_graded = 1, ci.is_favorite = 1, ci.set_id, ci.is_hydrated = 0\n"
        "FROM temp.analytics_insight_items ci;",
        {}, [&](SQLiteStatement& row) {
            const auto card = pricingColumnTextInPlace(row, 0).value_or("");
            const auto quantity = row.int64(1);
            addTalliedCopies(copies, quantity);
            if (row.int64(2) == 1) {
                addTalliedCopies(gradedCopies, quantity);
            }
            if (row.int64(3) == 1) {
                favorites.insert(card);
            }
            if (const auto set = pricingColumnTextInPlace(row, 4)) {
                sets.insert(*set);
            }
            if (row.int64(5) == 1) {
                unhydrated.insert(card);
            }
            cards.insert(card);
            return 0;
        });
    AnalyticsKPIFacts facts;
    facts.totalPhysical = copies;
    facts.uniqueCards = database.scalarInt("SELECT COUNT(*) FROM temp.analytics_insight_stacks;");
    facts.gradedCount = gradedCopies;
    facts.favoriteCount = favorites.size();
    facts.setsStarted = sets.size();
    facts.missingHydrationCount = unhydrated.size();
    // The picture test and the Pokémon shown run once per distinct card, not once per copy.
    database.queryOne("SELECT (SELECT COUNT(*) FROM json_each(?1) owned\n"
                      "        WHERE NOT EXISTS (\n"
                      "            SELECT 1 FROM card_images img\n"
                      "            WHERE img.card_id = owned.value\n"
                      "              AND img.kind IN ('cardSmall', 'cardLarge')\n"
                      "              AND img.local_relative_path IS NOT NULL)),\n"
                      "       (SELECT COUNT(DISTINCT cp.pokemon_id)\n"
                      "        FROM json_each(?1) owned JOIN card_pokemon cp ON cp.card_id = owned.value),\n"
                      "       (SELECT COUNT(*) FROM pokemon);",
                      bindValues(SQLiteInList(cards.texts())), [&facts](SQLiteStatement& row) {
                          facts.missingImageCount = row.int64(0);
                          facts.pokemonRepresented = row.int64(1);
                          facts.pokemonKnown = row.int64(2);
                          return 0;
                      });
    if (startedSets) {
        startedSets->clear();
        for (const auto& set : sets.texts()) {
            startedSets->emplace_back(set);
        }
        std::ranges::sort(*startedSets, {}, &SetID::rawValue);
    }
    facts.extraCopies = std::max<std::int64_t>(0, facts.totalPhysical - facts.uniqueCards);
    facts.rawCount = std::max<std::int64_t>(0, facts.totalPhysical - facts.gradedCount);
    return facts;
}

// What every step of one load reads: the filter, the range starts and the valuation choice.
struct PayloadLoad {
    const AnalyticsDashboardFilter& filter;
    const std::optional<AnalyticsValuationContext>& valuationContext;
    CalendarSettings calendar;
    std::optional<Timestamp> activityStart;
    std::optional<Timestamp> historyStart;
    Timestamp moverStart;
    // The bundle kept for the content being loaded, when there is one.
    std::shared_ptr<const AnalyticsValuationBundle> keptBundle;
    // The sets of the gathered items, found with the key figures and handed to the lane of the set completions.
    mutable std::promise<std::vector<SetID>> startedSets;
    std::shared_future<std::vector<SetID>> startedSetsReady = startedSets.get_future().share();
};

// The steps of a load, in load order.
enum class PayloadStep : int {
    keyFigures,
    valuation,
    boundedMovers,
    groupedCounts,
    activity,
    valuationHistory,
    types,
    topPokemon,
    topDuplicates,
    filterOptions,
    lastPricingRefresh,
    recent,
    unfilteredTotal,
    itemInsights,
    setInsights,
    setCompletions,
};

// A load beside the writer runs each lane on a connection of its own, all at once; the steps of one lane run in
// load order. The valuation lane keeps the caller's connection. Once the valuation is kept, the two other lanes are
// what two cores carry: the one over the items is the longest, so everything else shares one lane instead of taking
// turns with it.
enum class PayloadLane : std::size_t {
    valuation,
    pricesAndSets,
    items,
};
constexpr std::size_t payloadLaneCount = 3;

enum class ItemsNeed {
    none,
    items,
    itemsAndStacks,
};

struct PayloadStepPlan {
    PayloadStep step;
    PayloadLane lane;
    ItemsNeed need;
};

// The steps over the filtered items share one gathering of them and its stacks, so they run in one lane; the set
// completions come last in theirs, by when the sets of that gathering are ready.
constexpr std::array payloadPlan{
    PayloadStepPlan{PayloadStep::keyFigures, PayloadLane::items, ItemsNeed::itemsAndStacks},
    PayloadStepPlan{PayloadStep::valuation, PayloadLane::valuation, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::boundedMovers, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::groupedCounts, PayloadLane::items, ItemsNeed::itemsAndStacks},
    PayloadStepPlan{PayloadStep::activity, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::valuationHistory, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::types, PayloadLane::items, ItemsNeed::itemsAndStacks},
    PayloadStepPlan{PayloadStep::topPokemon, PayloadLane::items, ItemsNeed::itemsAndStacks},
    PayloadStepPlan{PayloadStep::topDuplicates, PayloadLane::items, ItemsNeed::itemsAndStacks},
    PayloadStepPlan{PayloadStep::filterOptions, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::lastPricingRefresh, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::recent, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::unfilteredTotal, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::itemInsights, PayloadLane::items, ItemsNeed::itemsAndStacks},
    PayloadStepPlan{PayloadStep::setInsights, PayloadLane::pricesAndSets, ItemsNeed::none},
    PayloadStepPlan{PayloadStep::setCompletions, PayloadLane::pricesAndSets, ItemsNeed::none},
};

ItemsNeed itemsNeedOf(PayloadLane lane)
{
    auto need = ItemsNeed::none;
    for (const auto& planned : payloadPlan) {
        if (planned.lane == lane) {
            need = std::max(need, planned.need);
        }
    }
    return need;
}

PayloadLane laneOf(PayloadStep step)
{
    return std::ranges::find(payloadPlan, step, &PayloadStepPlan::step)->lane;
}

// The first failure of one lane and the step it ended.
struct LaneFailure {
    PayloadStep step;
    std::exception_ptr error;
};

// `items` is the gathering of the step's lane, when its steps need one.
void runPayloadStep(PayloadStep step, const PayloadLoad& load, AnalyticsDashboardPayload& payload,
                    SQLiteDatabase& database, const AnalyticsClock& clock, const AnalyticsFilteredItems* items)
{
    const auto& filter = load.filter;
    const auto gathered = [items]() -> const AnalyticsFilteredItems& {
        if (!items) {
            throw std::logic_error("a step over the filtered items runs in a lane without them");
        }
        return *items;
    };
    AnalyticsDistributionStore distributions(database, clock);
    switch (step) {
    case PayloadStep::keyFigures: {
        std::vector<SetID> sets;
        payload.facts = kpiFactsOfItems(database, gathered(), &sets);
        load.startedSets.set_value(std::move(sets));
        return;
    }
    case PayloadStep::valuation:
        if (load.keptBundle) {
            payload.valuationBundle = *load.keptBundle;
        } else if (load.valuationContext) {
            payload.valuationBundle =
                AnalyticsValuationBundleStore(database, clock)
                    .buildAnalyticsValuationBundle(filter, *load.valuationContext, analyticsValuationChunkSize);
        } else {
            AnalyticsValuationRowStore rowStore(database, clock);
            payload.rows = rowStore.analyticsValuationRows(filter);
            std::unordered_set<CardID> seen;
            std::vector<CardID> cards;
            for (const auto& row : payload.rows) {
                if (seen.insert(row.cardID).second) {
                    cards.push_back(row.cardID);
                }
            }
            payload.snapshots = rowStore.latestSnapshots(cards);
            payload.moverSnapshots = rowStore.analyticsMoverSnapshots(cards, load.moverStart);
        }
        return;
    case PayloadStep::boundedMovers:
        if (load.valuationContext) {
            payload.boundedMovers =
                AnalyticsPriceMoverStore(database, clock)
                    .analyticsBoundedPriceMovers(filter, load.moverStart, load.valuationContext->preferredCurrency,
                                                 load.valuationContext->moverLimit);
        }
        return;
    case PayloadStep::groupedCounts: {
        auto counts = distributions.groupedCountsOfItems(gathered());
        payload.seriesCounts = std::move(counts.series);
        payload.rarityCounts = std::move(counts.rarity);
        payload.foilCounts = std::move(counts.foil);
        payload.setCounts = std::move(counts.set);
        return;
    }
    case PayloadStep::activity:
        payload.activityPoints = distributions.analyticsActivityPoints(filter, load.activityStart);
        return;
    case PayloadStep::valuationHistory:
        payload.valuationHistory = PricingStore(database).collectionValuationSnapshots(load.historyStart);
        return;
    case PayloadStep::setCompletions:
        payload.setCompletions = CollectionProgressStore(database).setCompletionSummaries(load.startedSetsReady.get());
        return;
    case PayloadStep::types:
        payload.types = distributions.typesOfItems(gathered(), AnalyticsFilteredItems::GatheredRows::stacks);
        return;
    case PayloadStep::topPokemon:
        payload.topPokemon =
            distributions.topPokemonOfItems(gathered(), payloadListLimit, AnalyticsFilteredItems::GatheredRows::stacks);
        return;
    case PayloadStep::topDuplicates:
        payload.topDuplicates = distributions.topDuplicatesOfStacks(gathered(), payloadListLimit);
        return;
    case PayloadStep::filterOptions:
        payload.filterOptions = AnalyticsFilterOptionStore(database).analyticsFilterOptions();
        return;
    case PayloadStep::lastPricingRefresh:
        payload.lastPricingRefresh = PricingStore(database).lastCollectionRefresh();
        return;
    case PayloadStep::recent:
        payload.recent = AnalyticsRecentCardStore(database, clock).analyticsRecentlyAdded(filter, payloadListLimit);
        return;
    case PayloadStep::unfilteredTotal:
        payload.unfilteredPhysicalTotal =
            database.scalarInt("SELECT COALESCE(SUM(quantity), 0) FROM collection_items;");
        return;
    case PayloadStep::itemInsights:
        AnalyticsInsightStore(database, clock).addItemInsightFacts(gathered(), payload.insightFacts);
        return;
    case PayloadStep::setInsights:
        AnalyticsInsightStore(database, clock).addSetInsightFacts(payload.insightFacts, filter);
        return;
    }
}

void loadPayloadInOrder(const PayloadLoad& load, AnalyticsDashboardPayload& payload, SQLiteDatabase& database,
                        const AnalyticsClock& clock)
{
    const AnalyticsFilteredItems items(database, clock.sqlFilter(load.filter), AnalyticsFilteredItems::withStacks);
    for (const auto& planned : payloadPlan) {
        runPayloadStep(planned.step, load, payload, database, clock, &items);
    }
}

// The steps spread over connections that read beside the given one; false, with nothing loaded, when no reader
// opens.
bool loadPayloadBesideWriter(const PayloadLoad& load, AnalyticsDashboardPayload& payload, SQLiteDatabase& database,
                             const AnalyticsClock& clock)
{
    std::array<std::unique_ptr<SQLiteDatabase>, payloadLaneCount> readers;
    try {
        for (std::size_t lane = 1; lane < payloadLaneCount; ++lane) {
            readers[lane] = database.openCommittedReader();
            if (!readers[lane]) {
                return false;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    std::array<std::optional<LaneFailure>, payloadLaneCount> failures;
    const auto runLane = [&](PayloadLane lane, SQLiteDatabase& laneDatabase, const AnalyticsClock& laneClock) {
        auto current = PayloadStep::keyFigures;
        try {
            std::optional<AnalyticsFilteredItems> items;
            if (const auto need = itemsNeedOf(lane); need != ItemsNeed::none) {
                current = std::ranges::find(payloadPlan, lane, &PayloadStepPlan::lane)->step;
                items.emplace(laneDatabase, laneClock.sqlFilter(load.filter),
                              need == ItemsNeed::itemsAndStacks ? AnalyticsFilteredItems::withStacks
                                                                : AnalyticsFilteredItems::itemsOnly);
            }
            for (const auto& planned : payloadPlan) {
                if (planned.lane == lane) {
                    current = planned.step;
                    runPayloadStep(planned.step, load, payload, laneDatabase, laneClock, items ? &*items : nullptr);
                }
            }
        } catch (...) {
            failures[static_cast<std::size_t>(lane)] = LaneFailure{current, std::current_exception()};
            if (lane == laneOf(PayloadStep::keyFigures) && current == PayloadStep::keyFigures) {
                // The set completions wait for these sets: they end with the same error.
                load.startedSets.set_exception(std::current_exception());
            }
        }
    };
    {
        std::vector<std::jthread> lanes;
        for (std::size_t lane = 1; lane < payloadLaneCount; ++lane) {
            lanes.emplace_back([&, lane] {
                runLane(static_cast<PayloadLane>(lane), *readers[lane], clock.withCalendar(load.calendar));
            });
        }
        runLane(PayloadLane::valuation, database, clock);
    }
    // The failure of the earliest step is the one a load in order would have met first.
    const LaneFailure* first = nullptr;
    for (const auto& failure : failures) {
        if (failure && (!first || failure->step < first->step)) {
            first = &*failure;
        }
    }
    if (first) {
        std::rethrow_exception(first->error);
    }
    return true;
}

} // namespace

AnalyticsPayloadStore::AnalyticsPayloadStore(SQLiteDatabase& database, AnalyticsClock clock)
    : m_db(database)
    , m_clock(std::move(clock))
{
}

AnalyticsKPIFacts AnalyticsPayloadStore::analyticsKPIFacts(const AnalyticsDashboardFilter& filter)
{
    const auto access = m_db.exclusiveAccess();
    const AnalyticsFilteredItems items(m_db, m_clock.sqlFilter(filter), AnalyticsFilteredItems::withStacks);
    return kpiFactsOfItems(m_db, items);
}

AnalyticsDashboardPayload AnalyticsPayloadStore::analyticsDashboardPayload(
    const AnalyticsDashboardFilter& filter, AnalyticsActivityRange activityRange, AnalyticsMoverRange moverRange,
    AnalyticsValueRange valueRange, const std::optional<AnalyticsValuationContext>& valuationContext)
{
    // Held throughout: nothing writes while the steps read, whichever connection each runs on.
    const auto access = m_db.exclusiveAccess();
    const auto stamp = m_clock.now();
    PayloadLoad load{.filter = filter,
                     .valuationContext = valuationContext,
                     .calendar = m_clock.calendar(),
                     .activityStart = std::nullopt,
                     .historyStart = std::nullopt,
                     .moverStart = startDate(priceMoverPeriod(moverRange), stamp)};
    load.activityStart = startDate(activityRange, stamp, load.calendar);
    if (const auto valueStart = startDate(valueRange, stamp, load.calendar)) {
        load.historyStart = *valueStart - valueHistoryLead;
    }
    // A filter by the date added narrows by a moment that moves with the clock: its bundle is not kept.
    const auto contentStamp = m_db.contentStamp();
    std::optional<BundleKey> bundleKey;
    if (valuationContext && filter.dateAdded == AnalyticsDateAddedFilter::all) {
        bundleKey = BundleKey{filter, *valuationContext};
        load.keptBundle = m_keptBundles->find(contentStamp, *bundleKey);
    }
    AnalyticsDashboardPayload payload;
    if (!loadPayloadBesideWriter(load, payload, m_db, m_clock)) {
        loadPayloadInOrder(load, payload, m_db, m_clock);
    }
    if (bundleKey && !load.keptBundle && payload.valuationBundle) {
        m_keptBundles->keep(contentStamp, *bundleKey,
                            std::make_shared<const AnalyticsValuationBundle>(*payload.valuationBundle));
    }
    return payload;
}

void AnalyticsPayloadStore::recordCollectionValuationSnapshot(const CollectionValuationSnapshot& snapshot,
                                                              bool dedupeSameDay)
{
    PricingStore(m_db).recordCollectionValuationSnapshot(snapshot, dedupeSameDay);
}

} // namespace tessavane
