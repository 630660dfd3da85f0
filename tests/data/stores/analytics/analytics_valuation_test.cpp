/*
 * Checks the figures, price movers and newest price snapshots that the analytics stores compute
 * from small seeded databases. Each test fills its own fixture, builds stores on it with a fixed
 * clock and compares the results with exact decimals worked out by hand. Some tests also count SQL
 * operations, to hold reads to one per page or one per request. Others run the same reads before
 * and after the newest observations are rebuilt, since both ways of finding them must give equal
 * results.
 */
#include "data/stores/analytics/analytics_price_mover_store.h"
#include "data/stores/analytics/analytics_usable_price_store.h"
#include "data/stores/analytics/analytics_valuation_bundle_store.h"
#include "data/stores/analytics/analytics_valuation_row_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/analytics_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace tessavane {
namespace {

using Item = testing::AnalyticsFixture::Item;

// Fixed, so no result depends on the day the tests run.
const Timestamp valuationNow = *ISO8601::date("2024-05-02T00:00:00.000Z");

// The time zone and locale are fixed as well, so the machine's own settings have no part in the
// results.
AnalyticsClock valuationClock()
{
    return AnalyticsClock([] { return valuationNow; }, CalendarSettings{"UTC", "en_US"});
}

AnalyticsValuationBundleStore bundleStore(testing::AnalyticsFixture& fixture)
{
    return AnalyticsValuationBundleStore(fixture.database(), valuationClock());
}

AnalyticsPriceMoverStore moverStore(testing::AnalyticsFixture& fixture)
{
    return AnalyticsPriceMoverStore(fixture.database(), valuationClock());
}

// With no rates, prices must already be in USD to count. Tests that check the cut of the most
// valuable list pass their own limit.
AnalyticsValuationContext valuationContext(std::int64_t mostValuableLimit = 20)
{
    return {.preferredMarket = PreferredPricingMarket::tcgplayer,
            .preferredCurrency = "USD",
            .rates = {},
            .mostValuableLimit = mostValuableLimit,
            .moverLimit = 8};
}

// For literals that parse; dereferencing the empty result of an unreadable text would be
// undefined.
Decimal amount(const char* text)
{
    return *Decimal::fromString(text);
}

// Three copies at 2.00 are worth 6 in total and 6 / 3 = 2 on average. One copy is the one to keep,
// so 3 - 1 = 2 copies are duplicates, worth 4.
TEST(AnalyticsValuationBundleTest, ExtraCopiesOfAPricedStackCountAsDuplicatesAndAsOpportunityUnlessForTrade)
{
    for (const bool forTrade : {false, true}) {
        SCOPED_TRACE(forTrade ? "for trade" : "not for trade");
        testing::AnalyticsFixture fixture;
        fixture.addOneSetCatalog(1);
        fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 3, .forTrade = forTrade});
        fixture.addPrice("p-1", "card-1", std::nullopt, "2.00");

        const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(), 100);
        EXPECT_EQ(bundle.duplicateValue, amount("4.00"));
        EXPECT_EQ(bundle.pricedDuplicateCopies, 2);
        EXPECT_EQ(bundle.totalMarketValue, amount("6"));
        EXPECT_EQ(bundle.averageOwnedValue, amount("2"));
        EXPECT_EQ(bundle.duplicateUnitPrices.at(CollectionItemID("item-1")), amount("2"));
        // Being for trade moves the stack out of the opportunity figures but not out of the
        // duplicate ones. The trade value covers all three copies, 6 and not 4, and a sum with
        // nothing in it is empty rather than zero.
        if (forTrade) {
            EXPECT_EQ(bundle.opportunityDuplicateValue, std::nullopt);
            EXPECT_EQ(bundle.opportunityPricedCopies, 0);
            EXPECT_EQ(bundle.tradeMarketValue, amount("6"));
        } else {
            EXPECT_EQ(bundle.opportunityDuplicateValue, amount("4.00"));
            EXPECT_EQ(bundle.opportunityPricedCopies, 2);
            EXPECT_EQ(bundle.tradeMarketValue, std::nullopt);
        }
    }
}

TEST(AnalyticsValuationBundleTest, UnitValuesGiveTheMedianAndTheBandsOncePerRow)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(4);
    const std::vector<const char*> prices{"1", "2", "3", "10"};
    for (std::size_t index = 0; index < prices.size(); ++index) {
        const auto card = "card-" + std::to_string(index + 1);
        // Only the fourth row has more than one copy, which separates figures weighted by quantity
        // from those taken once per row.
        fixture.addItem({.id = "item-" + std::to_string(index + 1), .cardID = card, .quantity = index == 3 ? 5 : 1});
        fixture.addPrice("p-" + card, card, std::nullopt, prices[index]);
    }

    const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(), 100);
    // The middle of 1, 2, 3 and 10 is (2 + 3) / 2 = 2.5. Weighted by copies, the five tens would
    // have made it 10.
    EXPECT_EQ(bundle.medianCardValue, amount("2.5"));
    EXPECT_EQ(bundle.cardsWithPricing, 4);
    // 1 + 2 + 3 + 5 × 10 over eight priced copies.
    EXPECT_EQ(bundle.totalMarketValue, amount("56"));
    EXPECT_EQ(bundle.averageOwnedValue, amount("7"));
    // The rows at 1, 2 and 3 share the second band and the row at 10 is in the fourth, where its
    // five copies count once.
    EXPECT_EQ(bundle.valueBandCounts, (std::array<std::int64_t, 7>{0, 3, 0, 1, 0, 0, 0}));
    // Checked before the arrow below, which needs a value to be there.
    ASSERT_TRUE(bundle.lowestCard);
    EXPECT_EQ(bundle.lowestCard->itemID, CollectionItemID("item-1"));
    ASSERT_FALSE(bundle.mostValuable.empty());
    EXPECT_EQ(bundle.mostValuable.front().itemID, CollectionItemID("item-4"));
    // Each grouping has to add up to the same total of 56. Rows without a foil or rarity are
    // gathered under a fallback key instead of being dropped.
    EXPECT_EQ(bundle.valueBySet.at("set-a"), amount("56"));
    EXPECT_EQ(bundle.valueByFoil.at("unspecified"), amount("56"));
    EXPECT_EQ(bundle.valueByRarity.at("unknown"), amount("56"));
}

// Four separate rows of one card: two at the market price of 2, one with a manual value of 5 and
// one graded.
TEST(AnalyticsValuationBundleTest, CopiesOfOneStackAreValuedEachByTheirOwnManualValueAndGrading)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    fixture.addItem({.id = "item-a", .cardID = "card-1"});
    fixture.addItem({.id = "item-b", .cardID = "card-1"});
    fixture.addItem({.id = "item-c", .cardID = "card-1", .graded = true});
    fixture.addItem({.id = "item-d", .cardID = "card-1"});
    fixture.addPrice("p-1", "card-1", std::nullopt, "2");
    // The manual value belongs to item-b alone, so it must not spread to the other rows of the
    // same card.
    fixture.database().execute("INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, "
                               "manual_value_currency, valuation_source, updated_at) VALUES ('item-b', '5', 'USD', "
                               "'manual', '2024-05-01T00:00:00.000Z');");

    const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(), 100);
    // A graded copy without a graded price stays unpriced beside the raw copies of its card.
    EXPECT_EQ(bundle.cardsWithPricing, 3);
    // The graded item-c is the missing one; the total is 2 + 5 + 2 = 9, all of it from raw copies.
    EXPECT_EQ(bundle.cardsMissingPricing, 1);
    EXPECT_EQ(bundle.totalMarketValue, amount("9"));
    EXPECT_EQ(bundle.conditionRawValue, amount("9"));
    EXPECT_EQ(bundle.conditionGradedValue, std::nullopt);
    ASSERT_FALSE(bundle.mostValuable.empty());
    // Its manual 5 outranks the market price of 2 on the other copies.
    EXPECT_EQ(bundle.mostValuable.front().itemID, CollectionItemID("item-b"));
}

TEST(AnalyticsValuationBundleTest, ReadsTheCollectionAPageAtATime)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(50);
    // One transaction around the inserts spares SQLite a commit for each of the 2,500 rows.
    fixture.database().transaction([&] {
        for (int index = 0; index < 2'500; ++index) {
            fixture.addItem(
                {.id = "item-" + std::to_string(index), .cardID = "card-" + std::to_string(index % 50 + 1)});
        }
    });
    auto& database = fixture.database();
    // Reset after seeding, so the inserts do not count towards the reads measured below.
    database.resetSQLOperationCount();
    const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(), 100);
    // 2,500 rows in pages of 100 make 25 full pages. The number of rows is an exact multiple of
    // the page size, and the operation count below leaves no room for a further, empty page.
    EXPECT_EQ(bundle.peakChunkRows, 100);
    EXPECT_EQ(bundle.rowsVisited, 2'500);
    EXPECT_EQ(bundle.cardsMissingPricing, 2'500);
    // The count, the check of the kept newest observations, one ordered read and one observation lookup per page.
    EXPECT_EQ(database.currentSQLOperationCount(), 1 + 1 + 1 + 25);
}

// The single copy is raw and the filter asks for graded ones.
TEST(AnalyticsValuationBundleTest, AFilterMatchingNothingReadsNoPage)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    fixture.addItem({.id = "item-1", .cardID = "card-1"});
    fixture.addPrice("p-1", "card-1", std::nullopt, "2.00");
    auto& database = fixture.database();
    database.resetSQLOperationCount();

    const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle(
        {.condition = AnalyticsConditionFilter::graded}, valuationContext(), 100);
    // The count alone is run: once it finds no row, neither the newest observations nor a page is
    // read.
    EXPECT_EQ(database.currentSQLOperationCount(), 1);
    // Equal to a default bundle in full, so a field filled in for an empty collection would fail
    // here.
    EXPECT_EQ(bundle, AnalyticsValuationBundle{});
}

// The first nineteen cards go from 99 down to 81, and cards 20 and 21 both have 50, which puts the
// tie exactly at the twentieth and last place.
TEST(AnalyticsValuationBundleTest, ACardTyingTheLastListedValueIsNotListed)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(21);
    for (int index = 1; index <= 21; ++index) {
        const auto card = "card-" + std::to_string(index);
        fixture.addItem({.id = "item-" + std::to_string(index), .cardID = card});
        fixture.addPrice("p-" + card, card, std::nullopt, index <= 19 ? std::to_string(100 - index) : "50");
    }
    const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(20), 100);
    ASSERT_EQ(bundle.mostValuable.size(), 20U);
    // Cards 20 and 21 share the last value; the one read first (by name) stays.
    EXPECT_EQ(bundle.mostValuable.back().itemID, CollectionItemID("item-20"));
}

// The copies are seeded alike except for their identifiers and take three pages, of 100, 100 and
// 50. A page that started at the wrong copy would skip some or count them twice.
TEST(AnalyticsValuationBundleTest, CopiesAddedAtOneInstantAreEachCountedOnce)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(1);
    fixture.database().transaction([&] {
        for (int index = 0; index < 250; ++index) {
            // Starting from 1000 gives each identifier four digits, so their order as text is also
            // their order as numbers.
            fixture.addItem({.id = "item-" + std::to_string(1000 + index), .cardID = "card-1"});
        }
    });
    fixture.addPrice("p-1", "card-1", std::nullopt, "1.00");
    const auto bundle = bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(), 100);
    EXPECT_EQ(bundle.rowsVisited, 250);
    EXPECT_EQ(bundle.cardsWithPricing, 250);
    EXPECT_EQ(bundle.totalMarketValue, amount("250"));
    // All the rows form one stack of 250 copies, so 250 - 1 are extra. The stack has to be carried
    // over page ends: counted page by page, each page would hold back one copy and give 247.
    EXPECT_EQ(bundle.pricedDuplicateCopies, 249);
    // Usable prices are also read in pages of 100 and must give one entry per copy.
    EXPECT_EQ(AnalyticsUsablePriceStore(fixture.database())
                  .usableCurrentPrices(CardValuationService(PreferredPricingMarket::tcgplayer, "USD", {}), 100)
                  .size(),
              250U);
}

// One stack of two copies has a price and one has none, so each choice should see exactly one of
// them.
TEST(AnalyticsValuationBundleTest, ThePricingChoiceSkipsRowsBeforeAnyFigure)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(2);
    fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
    fixture.addItem({.id = "item-2", .cardID = "card-2", .quantity = 2});
    fixture.addPrice("p-1", "card-1", std::nullopt, "3");
    // The store is used for two builds, and the second must hold nothing of the first.
    auto store = bundleStore(fixture);

    const auto priced =
        store.buildAnalyticsValuationBundle({.pricing = AnalyticsPricingFilter::priced}, valuationContext(), 100);
    // The unpriced stack is gone from the missing and duplicate counts as well, not just from the
    // values.
    EXPECT_EQ(priced.cardsWithPricing, 1);
    EXPECT_EQ(priced.cardsMissingPricing, 0);
    EXPECT_EQ(priced.unpricedDuplicateCopies, 0);
    const auto missing =
        store.buildAnalyticsValuationBundle({.pricing = AnalyticsPricingFilter::missing}, valuationContext(), 100);
    // Item-2 is one row with two copies: it counts once as missing and, with 2 - 1 = 1 extra copy,
    // once as an unpriced duplicate. The total is empty rather than zero, as nothing was valued.
    EXPECT_EQ(missing.cardsWithPricing, 0);
    EXPECT_EQ(missing.cardsMissingPricing, 1);
    EXPECT_EQ(missing.totalMarketValue, std::nullopt);
    EXPECT_EQ(missing.unpricedDuplicateCopies, 1);
    EXPECT_EQ(missing.opportunityUnpricedCopies, 1);
}

TEST(AnalyticsValuationBundleTest, NewestObservationsOfManyCardsComeFromOneStatement)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(2);
    // The variant has a newest observation of its own, so one card can give two snapshots.
    fixture.addVariant("card-1.holo", "card-1", "holo", "Holofoil");
    fixture.addPrice("old", "card-1", std::nullopt, "1", "2024-04-01T00:00:00.000Z");
    fixture.addPrice("new", "card-1", std::nullopt, "2", "2024-04-02T00:00:00.000Z");
    fixture.addPrice("holo", "card-1", std::string("card-1.holo"), "5", "2024-04-01T00:00:00.000Z");
    fixture.addPrice("other", "card-2", std::nullopt, "9", "2024-04-01T00:00:00.000Z");
    std::vector<CardID> cards{CardID("card-1")};
    // Together with card-1 these are 40,001 cards, more than SQLite accepts as bound parameters in
    // one statement by default. The list has to reach the database another way, without being
    // split into several statements.
    for (int index = 0; index < 40'000; ++index) {
        cards.emplace_back("card-unknown-" + std::to_string(index));
    }
    auto& database = fixture.database();
    database.resetSQLOperationCount();

    const auto snapshots = AnalyticsValuationRowStore(fixture.database(), valuationClock()).latestSnapshots(cards);
    // The check of the kept newest observations, then one statement.
    EXPECT_EQ(database.currentSQLOperationCount(), 2);
    // A set, as the order of the snapshots is not part of what is checked. "old" gives way to
    // "new", and "other" belongs to a card that was not asked for.
    std::set<std::string> ids;
    for (const auto& snapshot : snapshots) {
        ids.insert(snapshot.id.rawValue());
    }
    EXPECT_EQ(ids, (std::set<std::string>{"new", "holo"}));
}

TEST(AnalyticsBoundedMoversTest, FirstAndLastObservationsSinceTheStartRankRisesAndFalls)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(5);
    for (int index = 1; index <= 5; ++index) {
        fixture.addItem({.id = "item-" + std::to_string(index), .cardID = "card-" + std::to_string(index)});
    }
    // The day is two digits and goes straight into the timestamp text.
    const auto priceAt = [&](const std::string& id, const std::string& card, const std::string& market,
                             const std::string& day) {
        fixture.addPrice(id, card, std::nullopt, market, "2024-04-" + day + "T00:00:00.000Z");
    };
    // A mid price first and a market price last still compare.
    fixture.database().run("INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, mid_text, "
                           "retrieved_at, observation_hash) VALUES ('c1-a', 'card-1', 'mkt-tcgplayer', 'USD', '10', "
                           "'2024-04-10T00:00:00.000Z', 'h-c1-a');");
    // From 10 to 12 is a change of 2, and 2 / 10 = 0.2.
    priceAt("c1-b", "card-1", "12", "20");
    // Cards 2 and 3 both lose 2, but -2 / 10 = -0.2 and -2 / 4 = -0.5, so ranking by percent puts
    // card-3 first where ranking by change would tie them.
    priceAt("c2-a", "card-2", "10", "10");
    priceAt("c2-b", "card-2", "8", "20");
    priceAt("c3-a", "card-3", "4", "10");
    priceAt("c3-b", "card-3", "2", "20");
    // A zero start, and two observations at one time, give no mover; an observation before the start is left out.
    priceAt("c4-a", "card-4", "0", "10");
    priceAt("c4-b", "card-4", "5", "20");
    priceAt("c5-a", "card-5", "1", "15");
    priceAt("c5-b", "card-5", "9", "15");
    // If this were taken as the start, card-5 would show up as a third, very steep decliner.
    priceAt("c5-old", "card-5", "100", "01");

    const auto movers =
        moverStore(fixture).analyticsBoundedPriceMovers({}, *ISO8601::date("2024-04-05T00:00:00.000Z"), "USD", 8);
    EXPECT_TRUE(movers.hasHistory);
    // The sizes are asserted before indexing, and they also show that cards 4 and 5 are in neither
    // list.
    ASSERT_EQ(movers.gainers.size(), 1U);
    EXPECT_EQ(movers.gainers[0].cardID, CardID("card-1"));
    EXPECT_EQ(movers.gainers[0].change, amount("2"));
    EXPECT_EQ(movers.gainers[0].percent, amount("0.2"));
    EXPECT_EQ(movers.gainers[0].cardName, "Card 001");
    ASSERT_EQ(movers.decliners.size(), 2U);
    EXPECT_EQ(movers.decliners[0].cardID, CardID("card-3"));
    EXPECT_EQ(movers.decliners[0].percent, amount("-0.5"));
    EXPECT_EQ(movers.decliners[1].percent, amount("-0.2"));
}

// The data mixes a variant, a tie in time and a card without a price, so that the two ways of
// finding the newest observation have to agree on these too.
TEST(AnalyticsBoundedMoversTest, KeptNewestObservationsGiveTheSameBundleMoversAndSnapshots)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(4);
    fixture.addVariant("card-1.holo", "card-1", "holo", "Holofoil");
    for (int index = 1; index <= 4; ++index) {
        fixture.addItem(
            {.id = "item-" + std::to_string(index), .cardID = "card-" + std::to_string(index), .quantity = index});
    }
    fixture.addItem({.id = "item-holo", .cardID = "card-1", .variantID = std::string("card-1.holo")});
    const auto priceAt = [&](const std::string& id, const std::string& card, const std::optional<std::string>& variant,
                             const std::string& market, const std::string& day) {
        fixture.addPrice(id, card, variant, market, "2024-04-" + day + "T00:00:00.000Z");
    };
    priceAt("c1-a", "card-1", std::nullopt, "10", "10");
    priceAt("c1-b", "card-1", std::nullopt, "12", "20");
    priceAt("c1-holo", "card-1", std::string("card-1.holo"), "30", "12");
    priceAt("c2-a", "card-2", std::nullopt, "8", "10");
    priceAt("c2-b", "card-2", std::nullopt, "6", "20");
    // Both observations of card-3 are at one time, so it gives no mover although the prices
    // differ.
    priceAt("c3-a", "card-3", std::nullopt, "4", "15");
    priceAt("c3-b", "card-3", std::nullopt, "5", "15");
    const auto from = *ISO8601::date("2024-04-05T00:00:00.000Z");
    // Run twice on unchanged prices. A page size of 2 splits the five rows over three pages, so
    // the bundle is compared across page ends as well.
    const auto reads = [&] {
        return std::tuple(bundleStore(fixture).buildAnalyticsValuationBundle({}, valuationContext(), 2),
                          moverStore(fixture).analyticsBoundedPriceMovers({}, from, "USD", 8),
                          AnalyticsValuationRowStore(fixture.database(), valuationClock())
                              .latestSnapshots({CardID("card-1"), CardID("card-2"), CardID("card-4")}));
    };
    // Inserting prices through the fixture leaves the kept observations unusable, so the first
    // reads have to search. Without this check both reads could take the same path and the
    // comparison would prove nothing.
    ASSERT_FALSE(PricingStore(fixture.database()).newestObservationsUsable());
    const auto searched = reads();
    PricingStore(fixture.database()).rebuildNewestObservations();
    // Shows that the rebuild took effect, so the second reads can use the kept rows.
    ASSERT_TRUE(PricingStore(fixture.database()).newestObservationsUsable());
    const auto kept = reads();
    EXPECT_EQ(std::get<0>(kept), std::get<0>(searched));
    EXPECT_EQ(std::get<1>(kept), std::get<1>(searched));
    // Card-1 rises from 10 to 12 and card-2 falls from 8 to 6. The count keeps the equality above
    // from passing on two empty results.
    EXPECT_EQ(std::get<1>(kept).gainers.size() + std::get<1>(kept).decliners.size(), 2U);
    auto keptSnapshots = std::get<2>(kept);
    auto searchedSnapshots = std::get<2>(searched);
    // The two ways may return the snapshots in different orders, so both lists are sorted before
    // they are compared.
    const auto byID = [](const PriceSnapshot& a, const PriceSnapshot& b) { return a.id.rawValue() < b.id.rawValue(); };
    std::ranges::sort(keptSnapshots, byID);
    std::ranges::sort(searchedSnapshots, byID);
    EXPECT_EQ(keptSnapshots, searchedSnapshots);
    // These are c1-b, c1-holo and c2-b; card-4 has no price and adds nothing.
    EXPECT_EQ(keptSnapshots.size(), 3U);
}

TEST(AnalyticsBoundedMoversTest, TheFirstObservationSinceTheStartIsTheEarliestThenTheLeastIdentifier)
{
    // Both ways of finding the newest rows must pick the same start, so the whole case runs once
    // for each on a new fixture.
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept newest rows" : "searched newest rows");
        testing::AnalyticsFixture fixture;
        fixture.addOneSetCatalog(3);
        for (int index = 1; index <= 3; ++index) {
            fixture.addItem({.id = "item-" + std::to_string(index), .cardID = "card-" + std::to_string(index)});
        }
        const auto priceAt = [&](const std::string& id, const std::string& card, const std::string& market,
                                 const std::string& day) {
            fixture.addPrice(id, card, std::nullopt, market, "2024-04-" + day + "T00:00:00.000Z");
        };
        // Two first observations at one time: the lesser identifier is the start, though the other one is the
        // first of their time in the index (a later provider time and hash).
        priceAt("c1-a", "card-1", "10", "10");
        // Taking this one as the start would turn card-1 from a rise of 10 to 12 into a fall of 20
        // to 12.
        priceAt("c1-b", "card-1", "20", "10");
        fixture.database().run(
            "UPDATE price_snapshots SET provider_timestamp = '2024-04-09T00:00:00.000Z' WHERE id = 'c1-b';");
        priceAt("c1-c", "card-1", "12", "20");
        // An earlier time outranks a lesser identifier; one observed only before the start is no mover.
        priceAt("c2-z", "card-2", "10", "08");
        // Its identifier sorts before c2-z, but it was observed four days later. Starting here
        // would give (4 - 5) / 5 = -0.2 instead of (4 - 10) / 10 = -0.6.
        priceAt("c2-a", "card-2", "5", "12");
        priceAt("c2-m", "card-2", "4", "20");
        priceAt("c3-a", "card-3", "1", "01");
        priceAt("c3-b", "card-3", "2", "02");
        // Done after all prices are in, so the kept rows cover them.
        if (kept) {
            PricingStore(fixture.database()).rebuildNewestObservations();
        }
        auto store = moverStore(fixture);

        const auto movers = store.analyticsBoundedPriceMovers({}, *ISO8601::date("2024-04-05T00:00:00.000Z"), "USD", 8);
        ASSERT_EQ(movers.gainers.size(), 1U);
        EXPECT_EQ(movers.gainers[0].cardID, CardID("card-1"));
        EXPECT_EQ(movers.gainers[0].previous, amount("10"));
        ASSERT_EQ(movers.decliners.size(), 1U);
        EXPECT_EQ(movers.decliners[0].cardID, CardID("card-2"));
        EXPECT_EQ(movers.decliners[0].previous, amount("10"));
        EXPECT_EQ(movers.decliners[0].percent, amount("-0.6"));

        // A start past every observation leaves no history.
        const auto none = store.analyticsBoundedPriceMovers({}, *ISO8601::date("2024-05-01T00:00:00.000Z"), "USD", 8);
        // Unlike a list that is merely empty, this says there was nothing to compare since the
        // start.
        EXPECT_FALSE(none.hasHistory);
        EXPECT_TRUE(none.gainers.empty());
        EXPECT_TRUE(none.decliners.empty());
    }
}

// Cards and marketplaces are compared separately, so card-1 can give two movers. The expected
// starts are spelled out as well, because two equal results could still both be wrong.
TEST(AnalyticsBoundedMoversTest, KeptRowsGiveTheSearchedMoversAcrossVariantSpellingsTiesAndUnownedCards)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(4);
    fixture.addItem({.id = "item-1", .cardID = "card-1"});
    fixture.addItem({.id = "item-2", .cardID = "card-2"});
    fixture.addItem({.id = "item-3", .cardID = "card-3", .graded = true});
    const auto priceAt = [&](const std::string& id, const std::string& card, const std::optional<std::string>& variant,
                             const std::string& market, const std::string& day,
                             const std::string& marketplace = "mkt-tcgplayer") {
        fixture.addPrice(id, card, variant, market, "2024-04-" + day + "T00:00:00.000Z", "USD", marketplace);
    };
    // A variant of "" is the key of no variant (as a file written before variants were keyed may hold it).
    fixture.database().execute("PRAGMA foreign_keys = OFF;");
    // Passed as a variant this fills the optional, unlike std::nullopt, so both spellings reach
    // the fixture.
    const std::string none;
    // card-1: its earliest observation is one of "", before those of no variant.
    priceAt("c1-late", "card-1", std::nullopt, "10", "10");
    // As the start this gives 5 to 12, a rise of 1.4; from the 10 observed two days later it would
    // be 0.2.
    priceAt("c1-early", "card-1", none, "5", "08");
    priceAt("c1-newest", "card-1", std::nullopt, "12", "20");
    // card-1 elsewhere: one time under both spellings, the lesser identifier is the start.
    priceAt("c1m-b", "card-1", std::nullopt, "4", "10", "mkt-cardmarket");
    // From 6 to 9 is a rise of one half. The other observation of that time would give 4 to 9, or
    // 1.25.
    priceAt("c1m-a", "card-1", none, "6", "10", "mkt-cardmarket");
    priceAt("c1m-newest", "card-1", std::nullopt, "9", "20", "mkt-cardmarket");
    // card-2: a tie within one spelling, one before the start.
    priceAt("c2-b", "card-2", std::nullopt, "10", "12");
    // The lesser identifier makes the start 20 and the move to 15 a fall of a quarter. From c2-b,
    // at 10, it would have been a rise.
    priceAt("c2-a", "card-2", std::nullopt, "20", "12");
    priceAt("c2-old", "card-2", std::nullopt, "1", "01");
    priceAt("c2-newest", "card-2", std::nullopt, "15", "18");
    // card-3 is owned graded; card-4 is not owned, however steep its rise.
    priceAt("c3-a", "card-3", std::nullopt, "2", "10");
    // Also a rise of one half, which ties with card-1 on the other marketplace and so tests the
    // order of equal percents.
    priceAt("c3-b", "card-3", std::nullopt, "3", "20");
    priceAt("c4-a", "card-4", std::nullopt, "1", "10");
    priceAt("c4-b", "card-4", std::nullopt, "100", "20");
    // Turned on again before the reads. SQLite does not check rows already stored when enforcement
    // is switched on, so the ones seeded above stay.
    fixture.database().execute("PRAGMA foreign_keys = ON;");
    const auto from = *ISO8601::date("2024-04-05T00:00:00.000Z");
    // The first filter takes all owned copies, the second just the graded ones; results are
    // indexed in this order below.
    const std::vector<AnalyticsDashboardFilter> filters{{}, {.condition = AnalyticsConditionFilter::graded}};
    const auto reads = [&] {
        std::vector<AnalyticsBoundedMovers> movers;
        for (const auto& filter : filters) {
            movers.push_back(moverStore(fixture).analyticsBoundedPriceMovers(filter, from, "USD", 8));
        }
        return movers;
    };
    ASSERT_FALSE(PricingStore(fixture.database()).newestObservationsUsable());
    const auto searched = reads();
    PricingStore(fixture.database()).rebuildNewestObservations();
    ASSERT_TRUE(PricingStore(fixture.database()).newestObservationsUsable());
    const auto kept = reads();
    EXPECT_EQ(kept, searched);

    // Reduces a mover to its card, marketplace and starting price, and keeps the order of the
    // list, so ranking is checked too.
    const auto starts = [](const std::vector<PriceMover>& movers) {
        std::vector<std::tuple<std::string, std::string, Decimal>> found;
        for (const auto& mover : movers) {
            found.emplace_back(mover.cardID.rawValue(), mover.marketplaceID.rawValue(), mover.previous);
        }
        return found;
    };
    using Start = std::tuple<std::string, std::string, Decimal>;
    // Ranked 1.4, 0.5, 0.5. Card-4 would lead by far if copies that are not owned were let in.
    EXPECT_EQ(starts(kept[0].gainers), (std::vector<Start>{{"card-1", "mkt-tcgplayer", amount("5")},
                                                           {"card-1", "mkt-cardmarket", amount("6")},
                                                           {"card-3", "mkt-tcgplayer", amount("2")}}));
    EXPECT_EQ(starts(kept[0].decliners), (std::vector<Start>{{"card-2", "mkt-tcgplayer", amount("20")}}));
    // Card-3 is the one card held graded, so the movers of the raw copies drop out.
    EXPECT_EQ(starts(kept[1].gainers), (std::vector<Start>{{"card-3", "mkt-tcgplayer", amount("2")}}));
    EXPECT_TRUE(kept[1].decliners.empty());
}

TEST(AnalyticsBoundedMoversTest, TheCutKeepsTheSteepestAndEqualPercentsInReadingOrder)
{
    testing::AnalyticsFixture fixture;
    fixture.addOneSetCatalog(5);
    // The rises are 0.5, 0.5, 0.5, 1 and 0.1. The third reaches one half by a change of 2 and not
    // 5, so the tie is in percent alone.
    const std::vector<std::pair<std::string, std::string>> rises{
        {"10", "15"}, {"10", "15"}, {"4", "6"}, {"10", "20"}, {"10", "11"}};
    for (std::size_t index = 0; index < rises.size(); ++index) {
        const auto card = "card-" + std::to_string(index + 1);
        fixture.addItem({.id = "item-" + std::to_string(index + 1), .cardID = card});
        fixture.addPrice(card + "-a", card, std::nullopt, rises[index].first, "2024-04-10T00:00:00.000Z");
        fixture.addPrice(card + "-b", card, std::nullopt, rises[index].second, "2024-04-20T00:00:00.000Z");
    }
    const auto from = *ISO8601::date("2024-04-05T00:00:00.000Z");

    // Three rises of one half tie behind the doubling; the first of them read stays.
    const auto cut = moverStore(fixture).analyticsBoundedPriceMovers({}, from, "USD", 2);
    ASSERT_EQ(cut.gainers.size(), 2U);
    EXPECT_EQ(cut.gainers[0].cardID, CardID("card-4"));
    EXPECT_EQ(cut.gainers[1].cardID, CardID("card-1"));
    // No price falls, and places left in one list are not filled from the other.
    EXPECT_TRUE(cut.decliners.empty());

    // A limit of zero empties the lists but must not be mistaken for a lack of history.
    const auto none = moverStore(fixture).analyticsBoundedPriceMovers({}, from, "USD", 0);
    EXPECT_TRUE(none.hasHistory);
    EXPECT_TRUE(none.gainers.empty());
}

} // namespace
} // namespace tessavane
