/*
 * Builds small card collections through a shared fixture, loads dashboard payloads under a fixed
 * clock, and compares the figures with hand-counted numbers or with the answers of the
 * distribution, insight and set progress stores. Two test classes fill the database in their
 * constructors, and tests add prices, snapshots or other rows before loading. The valuation
 * context argument picks the form of a load: with a context it carries a folded bundle and bounded
 * movers, without one it carries plain rows. Some tests repeat a load inside a transaction, where
 * the store reads on its own connection alone. The last test reads valuation snapshots back
 * without the payload store.
 */
#include "data/stores/analytics/analytics_distribution_store.h"
#include "data/stores/analytics/analytics_insight_store.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/analytics_fixture.h"
#include "models/pricing/pricing_refresh_state.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// Date ranges in these tests count back from this instant, so the timestamps written into the
// tests stay inside or outside a range whenever the tests run. The date is parsed into an optional
// and dereferenced, so the text must be valid.
const Timestamp payloadNow = *ISO8601::date("2024-05-31T12:00:00.000Z");

AnalyticsClock payloadClock()
{
    // The clock returns the constant on each call, and UTC keeps day arithmetic free of the
    // machine's time zone and of daylight saving shifts.
    return AnalyticsClock([] { return payloadNow; }, CalendarSettings{"UTC", "en_US"});
}

AnalyticsPayloadStore payloadStore(testing::AnalyticsFixture& fixture)
{
    // Each call makes a new store over the fixture's database. Tests that compare one load with a
    // later one keep a single store in a variable instead of calling this again.
    return AnalyticsPayloadStore(fixture.database(), payloadClock());
}

// Only the id and the capture time vary, because the tests that use this look at which snapshots
// come back and not at their value. The capture time must parse, since its optional is
// dereferenced.
void addValuationSnapshot(testing::AnalyticsFixture& fixture, const std::string& id, const std::string& capturedAt)
{
    PricingStore(fixture.database())
        .recordCollectionValuationSnapshot({.id = CollectionValuationSnapshotID(id),
                                            .capturedAt = *ISO8601::date(capturedAt),
                                            .estimatedValue = Decimal(10),
                                            .currency = "USD",
                                            .source = "pricing_refresh"},
                                           false);
}

// Two copies of card-1 as one stack, one holo copy of card-1, and card-2 graded and favourite.
class AnalyticsPayloadTest : public ::testing::Test {
protected:
    AnalyticsPayloadTest()
    {
        // The catalogue goes in first because the variant, the items and the favourite below refer
        // to its cards by id.
        fixture.addOneSetCatalog(2);
        fixture.addVariant("card-1.holo", "card-1", "holo", "Holofoil");
        // item-a and item-b are separate rows with the same card and no variant. They form one
        // stack of two copies although each row has a quantity of one.
        fixture.addItem({.id = "item-a", .cardID = "card-1", .quantity = 1});
        fixture.addItem({.id = "item-b", .cardID = "card-1", .quantity = 1});
        fixture.addItem({.id = "item-c", .cardID = "card-1", .variantID = std::string("card-1.holo")});
        fixture.addItem({.id = "item-d", .cardID = "card-2", .graded = true});
        fixture.markFavorite("card-2");
    }

    // GoogleTest constructs a new object of this class for each test, so the constructor above
    // runs before each test body.
    testing::AnalyticsFixture fixture;
};

// The four items fall into three stacks: card-1 plain, card-1 holo and card-2. Extra copies are
// what is left after one per stack, 4 - 3 = 1.
TEST_F(AnalyticsPayloadTest, KeyFiguresCountStacksOfOneCardAndVariantOnce)
{
    const auto facts = payloadStore(fixture).analyticsKPIFacts({});
    EXPECT_EQ(facts.totalPhysical, 4);
    EXPECT_EQ(facts.uniqueCards, 3);
    EXPECT_EQ(facts.extraCopies, 1);
    EXPECT_EQ(facts.gradedCount, 1);
    EXPECT_EQ(facts.rawCount, 3);
    EXPECT_EQ(facts.favoriteCount, 1);
    EXPECT_EQ(facts.setsStarted, 1);
    // Pictures and hydration are counted per card and not per stack, so card-1 adds one to each
    // figure in spite of its two stacks, and card-2 adds the other.
    EXPECT_EQ(facts.missingImageCount, 2);
    EXPECT_EQ(facts.missingHydrationCount, 2);
    // The expected value is read from the table, so the check holds whatever number of Pokémon the
    // fixture put there.
    EXPECT_EQ(facts.pokemonKnown, fixture.database().scalarInt("SELECT COUNT(*) FROM pokemon;"));
}

// card-1 has a stored small picture, is hydrated and shows one Pokémon; card-2 has only a large picture not yet
// stored and a picture of another kind, and shows that Pokémon and another.
TEST_F(AnalyticsPayloadTest, KeyFiguresCountPicturesHydrationAndPokemonPerDistinctCardOfTheFilter)
{
    // SQLite names the columns of a VALUES list column1, column2 and so on, which lets the outer
    // SELECT add the same two timestamps to every picture row. The NULL path is what makes img-2 a
    // picture that is known but not stored.
    fixture.database().execute(
        "UPDATE cards SET is_hydrated = 1 WHERE id = 'card-1';"
        "INSERT INTO card_images (id, card_id, kind, local_relative_path, created_at, updated_at) SELECT column1, "
        "column2, column3, column4, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM (VALUES "
        "('img-1', 'card-1', 'cardSmall', 'images/card-1.png'), ('img-2', 'card-2', 'cardLarge', NULL), "
        "('img-3', 'card-2', 'artwork', 'images/card-2-art.png'));"
        "INSERT INTO pokemon (id, name, created_at, updated_at) VALUES "
        "('p-1', 'Pikachu', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'), "
        "('p-2', 'Raichu', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');"
        "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card-1', 'p-1'), ('card-2', 'p-1'), "
        "('card-2', 'p-2');");
    struct Case {
        AnalyticsDashboardFilter filter;
        // Copies, stacks, graded copies, favourite cards, sets, cards without a picture, unhydrated cards, Pokémon.
        std::array<std::int64_t, 8> expected;
    };
    // The raw case keeps item-a, item-b and item-c, all of card-1: 3 copies in 2 stacks, nothing
    // missing, 1 Pokémon. The favourites case keeps only item-d of card-2: its large picture has
    // no path and its artwork is of a kind that does not count, so 1 card lacks a picture, and it
    // shows 2 Pokémon. A set that matches nothing gives zeros and not an error.
    const std::vector<Case> cases{
        {{}, {4, 3, 1, 1, 1, 1, 1, 2}},
        {{.condition = AnalyticsConditionFilter::raw}, {3, 2, 0, 0, 1, 0, 0, 1}},
        {{.favoritesOnly = true}, {1, 1, 1, 1, 1, 1, 1, 2}},
        {{.setID = SetID("set-none")}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    auto store = payloadStore(fixture);
    for (const auto& [filter, expected] : cases) {
        const auto facts = store.analyticsKPIFacts(filter);
        EXPECT_EQ((std::array{facts.totalPhysical, facts.uniqueCards, facts.gradedCount, facts.favoriteCount,
                              facts.setsStarted, facts.missingImageCount, facts.missingHydrationCount,
                              facts.pokemonRepresented}),
                  expected);
        // The number of known Pokémon describes the catalogue, so it stays 2 under every filter,
        // even the one that matches no item.
        EXPECT_EQ(facts.pokemonKnown, 2);
    }
}

TEST_F(AnalyticsPayloadTest, TheStreamingFormCarriesTheBundleAndTheLegacyFormTheRows)
{
    auto store = payloadStore(fixture);
    // Passing a context, even a default one, selects the streaming form. The bundle reports that
    // it visited 4 rows, one per item, while the payload itself carries neither rows nor
    // snapshots.
    const auto streaming =
        store.analyticsDashboardPayload({}, AnalyticsActivityRange::all, AnalyticsMoverRange::thirtyDays,
                                        AnalyticsValueRange::all, AnalyticsValuationContext{});
    // This is an ASSERT because the bundle is dereferenced below, and going on without it would be
    // undefined behaviour.
    ASSERT_TRUE(streaming.valuationBundle);
    EXPECT_TRUE(streaming.boundedMovers);
    EXPECT_EQ(streaming.valuationBundle->rowsVisited, 4);
    EXPECT_TRUE(streaming.rows.empty());
    EXPECT_TRUE(streaming.snapshots.empty());

    // With std::nullopt for the context the same call returns the 4 item rows and leaves the
    // bundle and the bounded movers unset.
    const auto legacy = store.analyticsDashboardPayload(
        {}, AnalyticsActivityRange::all, AnalyticsMoverRange::thirtyDays, AnalyticsValueRange::all, std::nullopt);
    EXPECT_FALSE(legacy.valuationBundle);
    EXPECT_FALSE(legacy.boundedMovers);
    ASSERT_EQ(legacy.rows.size(), 4U);
    EXPECT_EQ(legacy.rows[0].itemID, CollectionItemID("item-a"));
    // Index 2 is item-c, the one item with a variant. The size assertion above must come first for
    // this index to be valid.
    EXPECT_EQ(legacy.rows[2].foilType, FoilType::holofoil);
    EXPECT_EQ(legacy.rows[2].ownedValuationRow().variantName, "Holofoil");
}

TEST_F(AnalyticsPayloadTest, ALoadsFiguresFromItsGatheredItemsMatchEachCallOnItsOwn)
{
    // Types and Pokémon on both cards, so the per-card figures cover card-1's two stacks.
    fixture.database().execute(
        "INSERT INTO pokemon (id, name, created_at, updated_at) VALUES "
        "('p-1', 'Pikachu', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'), "
        "('p-2', 'Raichu', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');"
        "INSERT INTO card_pokemon (card_id, pokemon_id) VALUES ('card-1', 'p-1'), ('card-2', 'p-1'), "
        "('card-2', 'p-2');"
        "INSERT INTO tcg_types (id, name) VALUES ('type-fire', 'Fire'), ('type-water', 'Water');"
        "INSERT INTO card_types (card_id, tcg_type_id) VALUES ('card-1', 'type-fire'), ('card-2', 'type-fire'), "
        "('card-2', 'type-water');");
    // The two numbers are copies and distinct cards. Without a filter Pikachu has 3 copies of
    // card-1 and 1 of card-2, so 4 copies on 2 cards. Card-1's two stacks still count as one card,
    // which is why the second number is 2 and not 3.
    const NamedCount pikachuOfBoth{"p-1", "Pikachu", 4, 2, std::nullopt};
    const NamedCount pikachuOfCard1{"p-1", "Pikachu", 3, 1, std::nullopt};
    const NamedCount pikachuOfCard2{"p-1", "Pikachu", 1, 1, std::nullopt};
    const NamedCount raichu{"p-2", "Raichu", 1, 1, std::nullopt};
    // The expected Pokémon lists are written out by hand, most copies first, while the other
    // figures in the loop are compared with separate calls to the stores.
    const std::vector<std::pair<AnalyticsDashboardFilter, std::vector<NamedCount>>> cases{
        {{}, {pikachuOfBoth, raichu}},
        {{.condition = AnalyticsConditionFilter::raw}, {pikachuOfCard1}},
        {{.favoritesOnly = true}, {pikachuOfCard2, raichu}},
    };
    auto store = payloadStore(fixture);
    AnalyticsDistributionStore distributions(fixture.database(), payloadClock());
    using Dimension = AnalyticsDistributionStore::AnalyticsGroupDimension;
    for (const auto& [filter, topPokemon] : cases) {
        const auto payload =
            store.analyticsDashboardPayload(filter, AnalyticsActivityRange::all, AnalyticsMoverRange::thirtyDays,
                                            AnalyticsValueRange::all, AnalyticsValuationContext{});
        // From here each figure of the load is set against the same question asked on its own with
        // the same filter. A difference means that the items gathered for the load are not the
        // ones the filter selects, or that they are counted in another way.
        EXPECT_EQ(payload.facts, store.analyticsKPIFacts(filter));
        EXPECT_EQ(payload.seriesCounts, distributions.analyticsGroupedCounts(filter, Dimension::series));
        EXPECT_EQ(payload.rarityCounts, distributions.analyticsGroupedCounts(filter, Dimension::rarity));
        EXPECT_EQ(payload.foilCounts, distributions.analyticsGroupedCounts(filter, Dimension::foil));
        EXPECT_EQ(payload.setCounts, distributions.analyticsGroupedCounts(filter, Dimension::set));
        EXPECT_EQ(payload.topDuplicates, distributions.analyticsTopDuplicates(filter, 8));
        EXPECT_EQ(payload.types, distributions.analyticsTypeDistribution(filter));
        EXPECT_EQ(payload.topPokemon, topPokemon);
        // Two empty lists would also be equal, so this makes sure that the comparison of types
        // above had something to compare.
        EXPECT_FALSE(payload.types.empty());
        const auto insights = AnalyticsInsightStore(fixture.database(), payloadClock()).analyticsInsightFacts(filter);
        EXPECT_EQ(payload.insightFacts.catalogOwned, insights.catalogOwned);
        EXPECT_EQ(payload.insightFacts.duplicateGroups, insights.duplicateGroups);
        EXPECT_EQ(payload.insightFacts.families, insights.families);
    }
    // The gathered items are gone after the load.
    EXPECT_EQ(fixture.database().scalarInt("SELECT COUNT(*) FROM temp.sqlite_master WHERE name LIKE 'analytics_%';"),
              0);
}

// Keeps the arguments the same for each load in a test, so that whole payloads can be compared and
// a difference comes from the data or the read path.
AnalyticsDashboardPayload streamingPayload(AnalyticsPayloadStore& store)
{
    return store.analyticsDashboardPayload({}, AnalyticsActivityRange::all, AnalyticsMoverRange::thirtyDays,
                                           AnalyticsValueRange::all, AnalyticsValuationContext{});
}

// Outside a transaction the steps read on connections beside the store's; inside one they read, in order, on the
// store's own, which alone sees the transaction's copies.
TEST_F(AnalyticsPayloadTest, ALoadInsideATransactionReadsItsUncommittedCopiesAndOtherwiseMatchesOneBeside)
{
    // The mover range starts on 1 May, so both prices of card-1 lie inside it and the rise from
    // 2.00 to 3.00 makes one gainer. Card-2 has a single price and so no change to show.
    fixture.addPrice("p-1", "card-1", std::nullopt, "2.00", "2024-05-10T00:00:00.000Z");
    fixture.addPrice("p-2", "card-1", std::nullopt, "3.00", "2024-05-20T00:00:00.000Z");
    fixture.addPrice("p-3", "card-2", std::nullopt, "5.00", "2024-05-20T00:00:00.000Z");
    auto store = payloadStore(fixture);
    const auto beside = streamingPayload(store);
    ASSERT_TRUE(beside.boundedMovers);
    EXPECT_EQ(beside.boundedMovers->gainers.size(), 1U);
    fixture.database().transaction([&] {
        // This comparison comes before the item is added. The content is still the same, so only
        // the way of reading differs between the two payloads.
        EXPECT_EQ(streamingPayload(store), beside);
        fixture.addItem({.id = "item-e", .cardID = "card-2"});
        // The new item is not committed yet, so counts of 5 prove that the load read inside the
        // transaction. A step that read on another connection would still see 4.
        const auto pending = streamingPayload(store);
        EXPECT_EQ(pending.facts.totalPhysical, 5);
        EXPECT_EQ(pending.unfilteredPhysicalTotal, 5);
        EXPECT_EQ(pending.valuationBundle->rowsVisited, 5);
        // item-e is a second copy of card-2 without a variant, so it turns that single into a
        // duplicate group. That item-d is graded and item-e is not does not keep them apart.
        EXPECT_EQ(pending.insightFacts.duplicateGroups, beside.insightFacts.duplicateGroups + 1);
    });
}

// The activity log is read early in a load and the tracked sets last, on different connections.
TEST_F(AnalyticsPayloadTest, AFailedLoadReportsItsEarliestFailingStepOnEitherPath)
{
    // With both tables gone, two steps of one load fail. The error reported must be that of the
    // earlier step, whichever connection notices its failure first.
    fixture.database().execute("DROP TABLE set_goals;");
    fixture.database().execute("DROP TABLE collection_activity;");
    auto store = payloadStore(fixture);
    // Turns the outcome of a load into text. A load that succeeds gives "no failure", which does
    // not contain the table name, so the searches below fail in that case too.
    const auto failure = [&store] {
        try {
            streamingPayload(store);
        } catch (const SQLiteError& error) {
            return error.errorDescription();
        }
        return std::string("no failure");
    };
    EXPECT_NE(failure().find("collection_activity"), std::string::npos) << failure();
    // The error is caught within the lambda, so no exception leaves the transaction body and the
    // check runs on the in-order path.
    fixture.database().transaction([&] { EXPECT_NE(failure().find("collection_activity"), std::string::npos); });
}

TEST_F(AnalyticsPayloadTest, AFilterMatchingNothingStillReportsTheWholeCollection)
{
    addValuationSnapshot(fixture, "v-1", "2024-05-01T00:00:00.000Z");
    // No item has this rarity, so the figures that follow the filter are zero or empty. The
    // collection total, the filter options and the value history ignore the filter, so the page
    // can still offer a way back.
    const auto payload = payloadStore(fixture).analyticsDashboardPayload(
        {.rarityID = RarityID("missing")}, AnalyticsActivityRange::all, AnalyticsMoverRange::sevenDays,
        AnalyticsValueRange::all, AnalyticsValuationContext{});
    EXPECT_EQ(payload.facts.totalPhysical, 0);
    EXPECT_EQ(payload.valuationBundle->rowsVisited, 0);
    EXPECT_TRUE(payload.seriesCounts.empty());
    EXPECT_TRUE(payload.recent.empty());
    EXPECT_EQ(payload.unfilteredPhysicalTotal, 4);
    ASSERT_EQ(payload.filterOptions.sets.size(), 1U);
    EXPECT_EQ(payload.filterOptions.sets[0], (AnalyticsFilterOption{"set-a", "Set A"}));
    EXPECT_EQ(payload.valuationHistory.size(), 1U);
    // No refresh state was saved in this test, and that is reported as an absent value.
    EXPECT_EQ(payload.lastPricingRefresh, std::nullopt);
}

TEST_F(AnalyticsPayloadTest, TheLastPriceRefreshIsTheNewestCompletedCollectionWideRunOfEitherKind)
{
    // Start and completion get the same time, because only the completion matters to the expected
    // value.
    const auto refreshed = [&](const char* scope, const char* completedAt) {
        PricingRefreshState state;
        state.scope = scope;
        state.lastStartedAt = ISO8601::date(completedAt);
        state.lastCompletedAt = ISO8601::date(completedAt);
        PricingStore(fixture.database()).saveRefreshState(state);
    };
    // Makes a new store and a new load each time, so each expectation reads the refresh states as
    // they stand at that point.
    const auto lastRefresh = [&] {
        return payloadStore(fixture)
            .analyticsDashboardPayload({}, AnalyticsActivityRange::all, AnalyticsMoverRange::sevenDays,
                                       AnalyticsValueRange::all, std::nullopt)
            .lastPricingRefresh;
    };

    // A Refresh Missing run alone is the last refresh.
    refreshed("collection-missing", "2024-05-10T08:00:00.000Z");
    EXPECT_EQ(lastRefresh(), ISO8601::date("2024-05-10T08:00:00.000Z"));
    // The newest run changes scope at each step: missing on the 10th, whole collection on the
    // 20th, missing again on the 25th. Preferring one scope over the other would fail one of the
    // three checks.
    refreshed("collection", "2024-05-20T08:00:00.000Z");
    EXPECT_EQ(lastRefresh(), ISO8601::date("2024-05-20T08:00:00.000Z"));
    refreshed("collection-missing", "2024-05-25T08:00:00.000Z");
    EXPECT_EQ(lastRefresh(), ISO8601::date("2024-05-25T08:00:00.000Z"));
    // A run still under way has no completion and leaves the last one standing.
    PricingRefreshState started;
    // Only the start is set, so although 30 May is the latest date of all, the answer stays at 25
    // May, which was saved under the other scope.
    started.scope = "collection";
    started.lastStartedAt = ISO8601::date("2024-05-30T08:00:00.000Z");
    PricingStore(fixture.database()).saveRefreshState(started);
    EXPECT_EQ(lastRefresh(), ISO8601::date("2024-05-25T08:00:00.000Z"));
}

TEST_F(AnalyticsPayloadTest, TheValueHistoryReachesAWeekBeforeTheValueRange)
{
    // Thirty days before now is 1 May at noon, a week before that 24 April at noon.
    addValuationSnapshot(fixture, "too-old", "2024-04-24T11:59:59.000Z");
    // Lies exactly on the lower bound, which is inclusive. The snapshot above is one second
    // earlier and falls outside.
    addValuationSnapshot(fixture, "lead", "2024-04-24T12:00:00.000Z");
    addValuationSnapshot(fixture, "inside", "2024-05-20T00:00:00.000Z");
    auto store = payloadStore(fixture);
    const auto bounded = store.analyticsDashboardPayload(
        {}, AnalyticsActivityRange::all, AnalyticsMoverRange::sevenDays, AnalyticsValueRange::thirtyDays, std::nullopt);
    ASSERT_EQ(bounded.valuationHistory.size(), 2U);
    EXPECT_EQ(bounded.valuationHistory[0].id, CollectionValuationSnapshotID("lead"));
    // The unbounded range has no lower limit, so the snapshot that was too old for thirty days
    // comes back as the third.
    const auto all = store.analyticsDashboardPayload({}, AnalyticsActivityRange::all, AnalyticsMoverRange::sevenDays,
                                                     AnalyticsValueRange::all, std::nullopt);
    EXPECT_EQ(all.valuationHistory.size(), 3U);
}

TEST_F(AnalyticsPayloadTest, ALoadOfUnchangedContentTakesTheBundleTheLastLoadFolded)
{
    fixture.addPrice("p1", "card-1", std::nullopt, "2");
    // One store serves all the loads of this test, so a bundle from an earlier load can be taken
    // again.
    auto store = payloadStore(fixture);
    const auto load = [&](const AnalyticsDashboardFilter& filter) {
        auto& database = fixture.database();
        // The count is reset before each load and read after it, so it covers that load alone and
        // leaves out the inserts made by the test between loads.
        database.resetSQLOperationCount();
        auto payload =
            store.analyticsDashboardPayload(filter, AnalyticsActivityRange::all, AnalyticsMoverRange::thirtyDays,
                                            AnalyticsValueRange::all, AnalyticsValuationContext{});
        return std::pair(*payload.valuationBundle, database.currentSQLOperationCount());
    };
    const auto [first, firstReads] = load({});
    const auto [again, againReads] = load({});
    EXPECT_EQ(again, first);
    // The bundle is folded on the store's own connection; the other steps read beside it.
    EXPECT_LT(againReads, firstReads);

    // Only item-d is graded, so its bundle must differ from the unfiltered one. A bundle kept for
    // one filter must not answer another.
    AnalyticsDashboardFilter graded;
    graded.condition = AnalyticsConditionFilter::graded;
    const auto [other, otherReads] = load(graded);
    EXPECT_NE(other, first);

    // item-c is a copy of this holo variant, so the new price changes the total. If the old bundle
    // were taken again, the total would stay as it was and fewer operations would be counted.
    fixture.addPrice("p2", "card-1", std::string("card-1.holo"), "5");
    const auto [changed, changedReads] = load({});
    EXPECT_NE(changed.totalMarketValue, first.totalMarketValue);
    EXPECT_GT(changedReads, againReads);
}

// Two series of one set each; set-b's items are the graded ones and one holo copy. Prices rise and fall since the
// start of the mover range in two markets and currencies.
class AnalyticsFilteredPayloadTest : public ::testing::Test {
protected:
    AnalyticsFilteredPayloadTest()
    {
        fixture.addSeries("series-a", "Series A");
        fixture.addSeries("series-b", "Series B");
        fixture.addSet("set-a", "series-a", "Set A", 2);
        fixture.addSet("set-b", "series-b", "Set B", 2);
        fixture.addCard("card-a1", "set-a", "Alpha", "1");
        fixture.addCard("card-a2", "set-a", "Beta", "2");
        fixture.addCard("card-b1", "set-b", "Gamma", "1");
        fixture.addCard("card-b2", "set-b", "Delta", "2");
        fixture.addVariant("card-b2.holo", "card-b2", "holo", "Holofoil");
        // The one item with a quantity of 2. The quantity does not lift its card in the order of
        // movers, which the cases below rank by percentage.
        fixture.addItem({.id = "item-a1", .cardID = "card-a1", .quantity = 2});
        fixture.addItem({.id = "item-a2", .cardID = "card-a2"});
        fixture.addItem({.id = "item-b1", .cardID = "card-b1", .graded = true});
        fixture.addItem({.id = "item-b2", .cardID = "card-b2", .variantID = std::string("card-b2.holo")});
        // Adds an earlier and a later price, on 10 and 20 May, both inside the thirty-day mover
        // range that starts on 1 May. The market is part of the id because card-a1 gets a pair in
        // each of two markets.
        const auto pricePair = [&](const std::string& card, const std::optional<std::string>& variant,
                                   const std::string& before, const std::string& after, const std::string& currency,
                                   const std::string& market) {
            const auto id = card + "-" + market;
            fixture.addPrice(id + "-1", card, variant, before, "2024-05-10T00:00:00.000Z", currency, market);
            fixture.addPrice(id + "-2", card, variant, after, "2024-05-20T00:00:00.000Z", currency, market);
        };
        // In percent the changes are +20 and -25 for card-a1, +100 for card-a2, -20 for card-b1
        // and +50 for card-b2. Card-b2 therefore ranks above card-a1 although it rose by 1 and
        // card-a1 by 2.
        pricePair("card-a1", std::nullopt, "10", "12", "USD", "mkt-tcgplayer");
        pricePair("card-a1", std::nullopt, "8", "6", "EUR", "mkt-cardmarket");
        pricePair("card-a2", std::nullopt, "3", "6", "USD", "mkt-tcgplayer");
        pricePair("card-b1", std::nullopt, "5", "4", "USD", "mkt-tcgplayer");
        pricePair("card-b2", std::string("card-b2.holo"), "2", "3", "USD", "mkt-tcgplayer");
    }

    testing::AnalyticsFixture fixture;
};

// A mover as the page shows it: its card, market, currency and names.
using ShownMover = std::tuple<std::string, std::string, std::string, std::string, std::string>;

// Keeps the order of the movers, so comparing two results checks their rank as well. Prices and
// percentages are left out.
std::vector<ShownMover> shown(const std::vector<PriceMover>& movers)
{
    std::vector<ShownMover> result;
    for (const auto& mover : movers) {
        result.emplace_back(mover.cardID.rawValue(), mover.marketplaceID.rawValue(), mover.currency, mover.cardName,
                            mover.setName);
    }
    return result;
}

TEST_F(AnalyticsFilteredPayloadTest, TheSetCompletionsAndMoversOfALoadAreThoseOfTheFilteredItemsOnEitherPath)
{
    const ShownMover riseA1{"card-a1", "mkt-tcgplayer", "USD", "Alpha", "Set A"};
    const ShownMover fallA1{"card-a1", "mkt-cardmarket", "EUR", "Alpha", "Set A"};
    const ShownMover riseA2{"card-a2", "mkt-tcgplayer", "USD", "Beta", "Set A"};
    const ShownMover fallB1{"card-b1", "mkt-tcgplayer", "USD", "Gamma", "Set B"};
    const ShownMover riseB2{"card-b2", "mkt-tcgplayer", "USD", "Delta", "Set B"};
    struct Case {
        AnalyticsDashboardFilter filter;
        std::vector<SetID> sets;
        std::vector<ShownMover> gainers;
        std::vector<ShownMover> decliners;
    };
    // The graded case keeps only item-b1, so set-b is the one started set and there is a decliner
    // but no gainer. The raw case drops that item, yet set-b stays because item-b2 belongs to it.
    // The foil case keeps item-b2 alone, with its rise of 50 percent.
    const std::vector<Case> cases{
        {{}, {"set-a", "set-b"}, {riseA2, riseB2, riseA1}, {fallA1, fallB1}},
        {{.condition = AnalyticsConditionFilter::graded}, {"set-b"}, {}, {fallB1}},
        {{.condition = AnalyticsConditionFilter::raw}, {"set-a", "set-b"}, {riseA2, riseB2, riseA1}, {fallA1}},
        {{.setID = SetID("set-a")}, {"set-a"}, {riseA2, riseA1}, {fallA1}},
        {{.foilType = FoilType::holofoil}, {"set-b"}, {riseB2}, {}},
    };
    auto store = payloadStore(fixture);
    CollectionProgressStore progress(fixture.database());
    // Each case runs on both read paths with the same expectations, first with steps on
    // connections beside the store's and then in order inside a transaction.
    for (const bool inTransaction : {false, true}) {
        for (const auto& [filter, sets, gainers, decliners] : cases) {
            SCOPED_TRACE(::testing::Message() << "sets " << sets.size() << (inTransaction ? ", in order" : ""));
            const auto load = [&] {
                return store.analyticsDashboardPayload(filter, AnalyticsActivityRange::all,
                                                       AnalyticsMoverRange::thirtyDays, AnalyticsValueRange::all,
                                                       AnalyticsValuationContext{});
            };
            // Declared outside the branches because the transaction's lambda hands its result out
            // by assignment.
            AnalyticsDashboardPayload payload;
            if (inTransaction) {
                fixture.database().transaction([&] { payload = load(); });
            } else {
                payload = load();
            }
            // Checks the payload against the progress store for the sets listed by hand, and then
            // against the distribution store, which works out the sets from the filter itself.
            EXPECT_EQ(payload.setCompletions, progress.setCompletionSummaries(sets));
            EXPECT_EQ(
                payload.setCompletions,
                AnalyticsDistributionStore(fixture.database(), payloadClock()).analyticsStartedSetCompletions(filter));
            ASSERT_TRUE(payload.boundedMovers);
            EXPECT_EQ(shown(payload.boundedMovers->gainers), gainers);
            EXPECT_EQ(shown(payload.boundedMovers->decliners), decliners);
        }
    }
}

TEST(AnalyticsValuationSnapshotsTest, ReadsBackInTimeOrderWithDefaultsForMissingValues)
{
    testing::AnalyticsFixture fixture;
    auto& database = fixture.database();
    // A table from before the currency had to be named.
    database.execute("DROP TABLE collection_valuation_snapshots;"
                     "CREATE TABLE collection_valuation_snapshots (id TEXT PRIMARY KEY NOT NULL, captured_at TEXT, "
                     "estimated_value_text TEXT, currency TEXT, priced_item_count INTEGER, owned_copy_count INTEGER, "
                     "unique_card_count INTEGER, missing_item_count INTEGER, source TEXT);"
                     "INSERT INTO collection_valuation_snapshots (id, captured_at, estimated_value_text, currency) "
                     "VALUES ('b', '2024-05-02T00:00:00.000Z', NULL, NULL), "
                     "('a', '2024-05-01T00:00:00.000Z', '12.50', 'EUR');");
    const auto snapshots = PricingStore(database).collectionValuationSnapshots(std::nullopt);
    ASSERT_EQ(snapshots.size(), 2U);
    EXPECT_EQ(snapshots[0].id, CollectionValuationSnapshotID("a"));
    EXPECT_EQ(snapshots[0].estimatedValue, Decimal::fromString("12.50"));
    // Row b has no currency, value or counts. The currency falls back to USD and the count to 0,
    // while a missing value stays absent so that it is not taken for a worth of zero.
    EXPECT_EQ(snapshots[1].currency, "USD");
    EXPECT_EQ(snapshots[1].estimatedValue, std::nullopt);
    EXPECT_EQ(snapshots[1].pricedItemCount, 0);
    // The lower bound is inclusive: row b was captured at exactly this moment and is returned, and
    // row a is a day too early.
    EXPECT_EQ(PricingStore(database).collectionValuationSnapshots(ISO8601::date("2024-05-02T00:00:00.000Z")).size(),
              1U);
}

} // namespace
} // namespace tessavane
