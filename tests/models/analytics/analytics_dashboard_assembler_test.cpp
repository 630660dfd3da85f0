/*
 * Checks how the analytics page is put together from collection rows, counts, prices and history.
 * The first tests call single steps such as medians, bands, movers, completion and activity with
 * small inputs whose results can be worked out by hand. Later ones run the whole assembly, once
 * from a prepared valuation bundle and once from the rows themselves, and compare the finished
 * snapshot. Small builders turn text into exact decimals and instants, so no expected value passes
 * through floating point. The current time and the calendar are passed in, which keeps the results
 * repeatable.
 */
#include "models/analytics/analytics_dashboard_assembler.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

namespace Assembler = AnalyticsDashboardAssembler;

// In UTC the day boundaries match the midnight stamps used below, and en_US makes weeks start on
// Sunday, which the ninety-day activity case relies on.
const CalendarSettings assemblerCalendar{"UTC", "en_US"};

// The text must be a valid decimal, because the parsed result is dereferenced unchecked.
Decimal assemblerAmount(const char* text)
{
    return *Decimal::fromString(text);
}

// The text must parse as a stamp or a plain day, because the result is dereferenced unchecked.
Timestamp assemblerAt(const char* text)
{
    return *ISO8601::date(text);
}

std::vector<Decimal> assemblerAmounts(std::initializer_list<const char*> texts)
{
    std::vector<Decimal> values;
    for (const auto* text : texts) {
        values.push_back(assemblerAmount(text));
    }
    return values;
}

// Reduces metrics to their ids in list order, so one comparison covers both which entries exist
// and how they are sorted.
std::vector<std::string> assemblerMetricIDs(const std::vector<AnalyticsNamedMetric>& metrics)
{
    std::vector<std::string> ids;
    for (const auto& metric : metrics) {
        ids.push_back(metric.id);
    }
    return ids;
}

TEST(AnalyticsDashboardAssemblerTest, MedianOfTheSortedValues)
{
    // With an even count the two middle values are averaged, (3 + 5) / 2 = 4. The inputs here are
    // unsorted, so ordering them is the function's task.
    EXPECT_EQ(Assembler::median(assemblerAmounts({"5", "3"})), assemblerAmount("4"));
    EXPECT_EQ(Assembler::median(assemblerAmounts({"9", "3", "5"})), assemblerAmount("5"));
    EXPECT_EQ(Assembler::median(assemblerAmounts({"1", "2", "3", "10"})), assemblerAmount("2.5"));
    // No values give no median, which is distinct from a median of zero.
    EXPECT_EQ(Assembler::median({}), std::nullopt);
}

TEST(AnalyticsDashboardAssemblerTest, UnitValuesCountOnceInTheirBand)
{
    // A value on a band's lower edge belongs to that band: 0.99 falls in the first, 1 and 4.99 in
    // the second, 5 in the third, and 100 and 250 share the open last one.
    EXPECT_EQ(Assembler::valueBandCounts(assemblerAmounts({"0.99", "1", "4.99", "5", "100", "250"})),
              (std::array<std::int64_t, 7>{1, 2, 1, 0, 0, 0, 2}));
}

TEST(AnalyticsDashboardAssemblerTest, ThePanelComparesTheTotalWithTheValueAtTheRangesStart)
{
    ItemValuation item;
    item.id = CollectionItemID("item-1");
    item.quantity = 1;
    item.unitValue = assemblerAmount("50");
    item.lineValue = assemblerAmount("50");
    AnalyticsCollectionRow row;
    row.itemID = item.id;
    const std::unordered_map<CollectionItemID, AnalyticsCollectionRow> rowByItem{{row.itemID, row}};
    // One snapshot lies before the range and one inside it. The inner value of 45 must not become
    // the baseline.
    const auto history = [](const char* value) {
        return std::vector<CollectionValuationSnapshot>{
            {.capturedAt = assemblerAt("2024-04-01T00:00:00.000Z"), .estimatedValue = assemblerAmount(value)},
            {.capturedAt = assemblerAt("2024-05-20T00:00:00.000Z"), .estimatedValue = assemblerAmount("45")}};
    };
    const auto start = assemblerAt("2024-05-01T00:00:00.000Z");

    // The April value still holds on 1 May, so the baseline is 40: the change is 50 - 40 = 10 and
    // the fraction 10 / 40 = 0.25.
    const auto panel = Assembler::pricingPanel({&item, 1}, {row}, rowByItem, "USD", std::nullopt, history("40"), start);
    EXPECT_EQ(panel.previousPeriodValue, assemblerAmount("40"));
    EXPECT_EQ(panel.dollarChange, assemblerAmount("10"));
    EXPECT_EQ(panel.percentChange, assemblerAmount("0.25"));
    const auto fromZero =
        Assembler::pricingPanel({&item, 1}, {row}, rowByItem, "USD", std::nullopt, history("0"), start);
    EXPECT_EQ(fromZero.dollarChange, assemblerAmount("50"));
    // A baseline of zero still has a dollar change, but a fraction of zero is undefined and stays
    // empty.
    EXPECT_EQ(fromZero.percentChange, std::nullopt);
}

// Market and mid are passed separately so that a snapshot can lack its market price and have a mid
// price alone.
PriceSnapshot moverSnapshot(const char* id, const char* card, const char* day, std::optional<Decimal> market,
                            std::optional<Decimal> mid = std::nullopt)
{
    PriceSnapshot snapshot;
    snapshot.id = PriceSnapshotID(id);
    snapshot.cardID = CardID(card);
    snapshot.marketplaceID = MarketplaceID("mkt-tcgplayer");
    snapshot.market = market;
    snapshot.mid = mid;
    snapshot.retrievedAt = assemblerAt(day);
    return snapshot;
}

TEST(AnalyticsDashboardAssemblerTest, MoversRankBySteepestRelativeChange)
{
    // Card a falls from 10 to 8 and card b from 4 to 2. Card c lacks a first market price, so its
    // mid of 10 is compared with 12. Card d starts at 0, has no relative change and appears in
    // neither list. The newer snapshot of card a comes first to show that input order does not
    // decide which price is the earlier one.
    const std::vector<PriceSnapshot> snapshots{
        moverSnapshot("a2", "card-a", "2024-05-20T00:00:00Z", assemblerAmount("8")),
        moverSnapshot("a1", "card-a", "2024-05-10T00:00:00Z", assemblerAmount("10")),
        moverSnapshot("b1", "card-b", "2024-05-10T00:00:00Z", assemblerAmount("4")),
        moverSnapshot("b2", "card-b", "2024-05-20T00:00:00Z", assemblerAmount("2")),
        moverSnapshot("c1", "card-c", "2024-05-10T00:00:00Z", std::nullopt, assemblerAmount("10")),
        moverSnapshot("c2", "card-c", "2024-05-20T00:00:00Z", assemblerAmount("12")),
        moverSnapshot("d1", "card-d", "2024-05-10T00:00:00Z", assemblerAmount("0")),
        moverSnapshot("d2", "card-d", "2024-05-20T00:00:00Z", assemblerAmount("3")),
    };
    const auto movers = Assembler::priceMovers(snapshots, {}, "USD");
    ASSERT_EQ(movers.decliners.size(), 2U);
    // The steepest fall leads: -0.5 comes before -0.2, although both cards lost the same amount of
    // 2.
    EXPECT_EQ(movers.decliners[0].cardID, CardID("card-b"));
    EXPECT_EQ(movers.decliners[0].percent, assemblerAmount("-0.5"));
    EXPECT_EQ(movers.decliners[1].percent, assemblerAmount("-0.2"));
    ASSERT_EQ(movers.gainers.size(), 1U);
    EXPECT_EQ(movers.gainers[0].percent, assemblerAmount("0.2"));
    // No card details were passed in, so the mover is kept with an empty name instead of being
    // dropped.
    EXPECT_EQ(movers.gainers[0].cardName, "");
    EXPECT_EQ(movers.gainers[0].currency, "USD");
    EXPECT_TRUE(movers.hasHistory);
}

TEST(AnalyticsDashboardAssemblerTest, LongListsCollapseIntoTheirFirstRowsAndOneOther)
{
    std::vector<AnalyticsNamedMetric> metrics;
    for (int index = 0; index < 11; ++index) {
        // Counts run from 20 down to 10, and the eleventh entry alone has no value.
        metrics.push_back({"s" + std::to_string(index), "S", 20 - index, 1,
                           index == 10 ? std::nullopt : std::optional(Decimal(1)), Decimal(0)});
    }
    const auto ten = std::vector<AnalyticsNamedMetric>(metrics.begin(), metrics.begin() + 10);
    // A list exactly at the limit is returned unchanged, with no extra row.
    EXPECT_EQ(Assembler::collapsed(ten, 10), ten);
    // One entry over the limit gives ten rows plus the combined one. That row holds just the
    // eleventh entry, so its count is 10 and its missing value adds up to 0.
    const auto collapsed = Assembler::collapsed(metrics, 10);
    ASSERT_EQ(collapsed.size(), 11U);
    EXPECT_EQ(collapsed.back().id, "other");
    EXPECT_EQ(collapsed.back().count, 10);
    EXPECT_EQ(collapsed.back().value, Decimal(0));
    EXPECT_EQ(collapsed.back().share, Decimal(0));
}

TEST(AnalyticsDashboardAssemblerTest, CountsTakeOnlyTheValuesTheBundleMarksAsPriced)
{
    // The second number is the count of distinct cards, which b leaves out. The total of 19 passed
    // below is 5 + 9 + 5.
    const std::vector<NamedCount> counts{
        {"a", "A", 5, 2, std::nullopt}, {"b", "B", 9, std::nullopt, std::nullopt}, {"c", "C", 5, 1, std::nullopt}};
    const std::map<std::string, Decimal> values{{"a", Decimal(3)}, {"b", Decimal(4)}};
    // Entry b has a value in the map but is not in the priced set, so its value must stay empty
    // and not appear as 4.
    const auto metrics = Assembler::metricsFromSQLCounts(counts, values, {"a"}, 19);
    EXPECT_EQ(assemblerMetricIDs(metrics), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(metrics[0].value, std::nullopt);
    // Without a distinct count the plain count of 9 stands in for it.
    EXPECT_EQ(metrics[0].uniqueCount, 9);
    EXPECT_EQ(metrics[1].value, Decimal(3));
    // With a total of zero there is nothing to divide by, so the share is empty.
    EXPECT_EQ(Assembler::metricsFromSQLCounts(counts, values, {"a"}, 0)[0].share, std::nullopt);
}

// The percentage is given separately from the two counts and is not derived from them, so callers
// must keep them in step.
AnalyticsSetProgress assemblerProgress(const char* id, const char* percentage, std::int64_t owned, std::int64_t total)
{
    AnalyticsSetProgress row;
    row.setID = SetID(id);
    row.percentage = assemblerAmount(percentage);
    row.ownedUnique = owned;
    row.total = total;
    return row;
}

TEST(AnalyticsDashboardAssemblerTest, CompletionFallsIntoBandsWithTheLowerEdgeIncluded)
{
    // Set f has a total of 0 and is left out altogether. The five others fill one bucket each,
    // hence the share of 1 / 5 = 0.2; counting f would add a p1 bucket and change the shares.
    const std::vector<AnalyticsSetProgress> rows{
        assemblerProgress("a", "0.90", 9, 10), assemblerProgress("b", "0.75", 3, 4),
        assemblerProgress("c", "0.50", 1, 2),  assemblerProgress("d", "0.25", 1, 4),
        assemblerProgress("e", "1", 4, 4),     assemblerProgress("f", "0", 1, 0)};
    const auto buckets = Assembler::completionBuckets(rows);
    EXPECT_EQ(assemblerMetricIDs(buckets), (std::vector<std::string>{"complete", "p90", "p75", "p50", "p25"}));
    EXPECT_EQ(buckets[0].share, assemblerAmount("0.2"));
}

TEST(AnalyticsDashboardAssemblerTest, OneFractionNamesItsBucketWithTheLowerEdgeIncluded)
{
    // Nothing is rounded up into a higher bucket: 0.2499 stays in p1 and 0.9999 in p90. A fraction
    // above one still counts as complete.
    const struct {
        const char* percentage;
        const char* bucket;
    } cases[] = {
        {"0.90", "p90"},   {"0.75", "p75"},     {"0.50", "p50"},   {"0.25", "p25"}, {"0.2499", "p1"},
        {"1", "complete"}, {"1.2", "complete"}, {"0.9999", "p90"}, {"0", "p1"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(Assembler::completionBucketID(assemblerAmount(testCase.percentage)), testCase.bucket)
            << testCase.percentage;
    }
}

SetCompletionSummary assemblerCompletion(const char* id, std::int64_t coreOwned, std::int64_t coreTotal,
                                         std::int64_t fullOwned, std::int64_t fullTotal)
{
    SetCompletionSummary summary;
    summary.setID = SetID(id);
    summary.coreOwned = coreOwned;
    summary.coreTotal = coreTotal;
    summary.fullOwned = fullOwned;
    summary.fullTotal = fullTotal;
    // An empty set gets a fraction of zero, which avoids a division by zero.
    summary.percentageCore = coreTotal > 0 ? Decimal(coreOwned).divided(Decimal(coreTotal), 10) : Decimal();
    summary.percentageFull = fullTotal > 0 ? Decimal(fullOwned).divided(Decimal(fullTotal), 10) : Decimal();
    return summary;
}

TEST(AnalyticsDashboardAssemblerTest, StartedSetsSortByCompletionAndNameTheClosestIncompleteOne)
{
    // The set with nothing owned is dropped. The last one has no core cards, so its full count of
    // 3 of 4 is used. That gives 1, 0.75 and 0.5, with an average of 0.75.
    const auto summary = Assembler::setProgressSummary(
        {assemblerCompletion("half", 1, 2, 1, 2), assemblerCompletion("none", 0, 2, 0, 2),
         assemblerCompletion("done", 2, 2, 2, 2), assemblerCompletion("full-only", 0, 0, 3, 4)});
    ASSERT_EQ(summary.rows.size(), 3U);
    EXPECT_EQ(summary.rows[0].setID, SetID("done"));
    EXPECT_EQ(summary.rows[1].setID, SetID("full-only"));
    EXPECT_EQ(summary.rows[1].total, 4);
    EXPECT_EQ(summary.setsCompleted, 1);
    // The finished set ranks first but is no longer a goal, so the closest one is the best of the
    // incomplete sets.
    EXPECT_EQ(summary.closest->setID, SetID("full-only"));
    EXPECT_EQ(summary.averageCompletion, assemblerAmount("0.75"));
}

TEST(AnalyticsDashboardAssemblerTest, MilestonesComeInTheirOrderOnceReached)
{
    // Keeps the order of the milestones, since the comparison below covers order as well as
    // presence.
    const auto ids = [](const std::vector<AnalyticsMilestone>& milestones) {
        std::vector<std::string> result;
        for (const auto& milestone : milestones) {
            result.push_back(milestone.id);
        }
        return result;
    };
    AnalyticsKPIFacts facts;
    facts.uniqueCards = 99;
    // 99 unique cards is one short of the first threshold, and the other facts are still at their
    // defaults.
    EXPECT_TRUE(Assembler::milestones(facts, 0).empty());
    facts.uniqueCards = 500;
    facts.totalPhysical = 1000;
    facts.gradedCount = 1;
    facts.setsStarted = 50;
    // The second argument is the number of completed sets: 10 reaches both first-set and ten-sets.
    // Reaching a higher step keeps the lower one, so 500 unique cards list unique-100 too.
    EXPECT_EQ(ids(Assembler::milestones(facts, 10)),
              (std::vector<std::string>{"unique-100", "unique-500", "total-1000", "first-set", "ten-sets",
                                        "first-graded", "sets-50"}));
}

TEST(AnalyticsDashboardAssemblerTest, ActivityFillsQuietDaysAndEndsAtTheCurrentTotal)
{
    const auto now = assemblerAt("2024-05-31T12:00:00.000Z");
    const std::vector<AnalyticsActivityRawPoint> points{{assemblerAt("2024-05-01T00:00:00.000Z"), 9, 0},
                                                        {assemblerAt("2024-05-28T00:00:00.000Z"), 3, 1}};
    // Running totals are anchored at the current total of 20. The net change of 28 May is 3 - 1 =
    // 2, so the range opens at 18, whatever the events before it add up to.
    const auto week = Assembler::activitySeries(points, AnalyticsActivityRange::sevenDays, 20, now, assemblerCalendar);
    // 24 May through 31 May; the first of May lies before the range.
    ASSERT_EQ(week.points.size(), 8U);
    EXPECT_EQ(week.points[4].date, assemblerAt("2024-05-28T00:00:00.000Z"));
    EXPECT_EQ(week.points[4].added, 3);
    EXPECT_EQ(week.points.front().runningTotal, 18);
    EXPECT_EQ(week.points.back().runningTotal, 20);
    EXPECT_TRUE(week.hasHistory);

    // Ninety days are grouped by week. 28 and 29 May fall in the week that starts on Sunday 26
    // May, so their additions merge into 3 + 2 = 5.
    const auto quarter = Assembler::activitySeries(
        {{assemblerAt("2024-05-28T00:00:00.000Z"), 3, 0}, {assemblerAt("2024-05-29T00:00:00.000Z"), 2, 0}},
        AnalyticsActivityRange::ninetyDays, 5, now, assemblerCalendar);
    ASSERT_EQ(quarter.points.size(), 1U);
    EXPECT_EQ(quarter.points[0].added, 5);
    EXPECT_EQ(quarter.points[0].date, assemblerAt("2024-05-26T00:00:00.000Z"));

    // A year is grouped by month, so an event on 13 November is dated to the first of that month.
    const auto year = Assembler::activitySeries({{assemblerAt("2023-11-13T00:00:00.000Z"), 1, 0}},
                                                AnalyticsActivityRange::oneYear, 1, now, assemblerCalendar);
    EXPECT_EQ(year.points[0].date, assemblerAt("2023-11-01T00:00:00.000Z"));
    const auto removedMore = Assembler::activitySeries({{assemblerAt("2024-05-30T00:00:00.000Z"), 1, 9}},
                                                       AnalyticsActivityRange::thirtyDays, 0, now, assemblerCalendar);
    // More removals than additions must not push a total below zero. The fallback of -1 makes a
    // missing total fail as well.
    EXPECT_GE(removedMore.points.front().runningTotal.value_or(-1), 0);
    // The one event lies before the seven days, so the range itself counts as having no history.
    EXPECT_FALSE(Assembler::activitySeries({{assemblerAt("2024-01-01T00:00:00.000Z"), 4, 0}},
                                           AnalyticsActivityRange::sevenDays, 4, now, assemblerCalendar)
                     .hasHistory);
}

TEST(AnalyticsDashboardAssemblerTest, AnEmptyPayloadAssemblesAnEmptyPage)
{
    AnalyticsDashboardPayload payload;
    // A bundle that is present but empty differs from no bundle at all; the second case follows
    // after the reset below.
    payload.valuationBundle = AnalyticsValuationBundle{};
    const auto now = assemblerAt("2024-05-31T12:00:00.000Z");
    const CardValuationService service(PreferredPricingMarket::tcgplayer, "EUR", {});
    const auto snapshot = Assembler::assemble(payload, {}, service, AnalyticsActivityRange::thirtyDays,
                                              AnalyticsValueRange::all, now, assemblerCalendar);
    EXPECT_EQ(snapshot.generatedAt, now);
    // The currency comes from the valuation service, since the payload holds no prices to take it
    // from.
    EXPECT_EQ(snapshot.currency, "EUR");
    EXPECT_FALSE(snapshot.mostValuableCard);
    EXPECT_FALSE(snapshot.moversHaveHistory);
    EXPECT_TRUE(snapshot.series.empty());
    EXPECT_TRUE(snapshot.condition.empty());
    EXPECT_TRUE(snapshot.uniqueVsDuplicate.empty());
    EXPECT_TRUE(snapshot.insights.milestones.empty());
    // Averages and coverage over nothing stay empty, so the page can tell them from a real zero.
    EXPECT_FALSE(snapshot.insights.averageCopies);
    EXPECT_FALSE(snapshot.insights.pricedCoverage);
    EXPECT_FALSE(snapshot.setProgress.averageCompletion);
    EXPECT_FALSE(snapshot.valueHasHistory);
    payload.valuationBundle.reset();
    const auto legacy = Assembler::assemble(payload, {}, service, AnalyticsActivityRange::thirtyDays,
                                            AnalyticsValueRange::all, now, assemblerCalendar);
    // With and without a bundle, an empty collection must lead to the same insights.
    EXPECT_EQ(legacy.insights, snapshot.insights);
    // The instant of assembly is part of the snapshot, so one second's difference makes two
    // otherwise equal pages unequal.
    EXPECT_NE(Assembler::assemble(payload, {}, service, AnalyticsActivityRange::thirtyDays, AnalyticsValueRange::all,
                                  now + std::chrono::seconds(1), assemblerCalendar),
              legacy);
}

TEST(AnalyticsDashboardAssemblerTest, MoversAreConvertedToThePagesCurrencyAndOneWithoutARateIsLeftOut)
{
    // Change and fraction are computed from the two prices, so a mover is consistent by
    // construction. The previous price must not be zero.
    const auto mover = [](const char* card, const char* currency, const char* previous, const char* current) {
        PriceMover made;
        made.cardID = CardID(card);
        made.currency = currency;
        made.previous = assemblerAmount(previous);
        made.current = assemblerAmount(current);
        made.change = made.current - made.previous;
        made.percent = made.change.divided(made.previous, Decimal::maxScale);
        return made;
    };
    // USD to EUR is the one rate known here, so the mover in CHF cannot be converted and must be
    // missing from the result.
    const CardValuationService service(
        PreferredPricingMarket::tcgplayer, "EUR",
        {CurrencyRate{CurrencyRateID("usd-eur"), "USD", "EUR", assemblerAmount("0.92"), {}, "test"}});
    // The prices become 10 * 0.92 = 9.2 and 12 * 0.92 = 11.04, and the change 1.84. The fraction
    // stays at 0.2 because the rate cancels out.
    const auto converted = Assembler::moversInCurrency(
        {{mover("dollars", "USD", "10", "12"), mover("euros", "EUR", "5", "6"), mover("francs", "CHF", "1", "2")},
         {mover("falling", "USD", "4", "2")},
         true},
        service);

    ASSERT_EQ(converted.gainers.size(), 2U);
    EXPECT_EQ(converted.gainers[0].cardID, CardID("dollars"));
    EXPECT_EQ(converted.gainers[0].previous, assemblerAmount("9.2"));
    EXPECT_EQ(converted.gainers[0].current, assemblerAmount("11.04"));
    EXPECT_EQ(converted.gainers[0].change, assemblerAmount("1.84"));
    EXPECT_EQ(converted.gainers[0].percent, assemblerAmount("0.2"));
    // A mover already in the page's currency passes through with every compared field unchanged.
    EXPECT_EQ(converted.gainers[1], mover("euros", "EUR", "5", "6"));
    ASSERT_EQ(converted.decliners.size(), 1U);
    EXPECT_EQ(converted.decliners[0].currency, "EUR");
    // The fall from 4 to 2 is -2 * 0.92 = -1.84, so the sign survives the conversion.
    EXPECT_EQ(converted.decliners[0].change, assemblerAmount("-1.84"));
    EXPECT_TRUE(converted.hasHistory);
}

TEST(AnalyticsDashboardAssemblerTest, TheValueDistributionsSharesAreEachGroupsPartOfTheValue)
{
    // Base holds few copies but most of the value; the share beside each value is of the value.
    AnalyticsDashboardPayload payload;
    // By copies Base would have 15 / 100 = 0.15, by value it has 300 / 400 = 0.75. The two are far
    // apart so that a share taken from the wrong total shows up.
    payload.facts.totalPhysical = 100;
    payload.seriesCounts = {{"base", "Base", 15, 15, std::nullopt},
                            {"sv", "Scarlet & Violet", 80, 80, std::nullopt},
                            {"xy", "XY", 5, 5, std::nullopt}};
    payload.setCounts = {{"base1", "Base Set", 15, 15, std::nullopt},
                         {"sv01", "Scarlet & Violet", 85, 85, std::nullopt}};
    AnalyticsValuationBundle bundle;
    // The third series has copies but no value, so it must not disturb the sum of the shares.
    bundle.valueBySeries = {{"base", assemblerAmount("300")}, {"sv", assemblerAmount("100")}};
    bundle.hasValueBySeries = {"base", "sv"};
    bundle.valueBySet = {{"base1", assemblerAmount("300")}, {"sv01", assemblerAmount("100")}};
    bundle.hasValueBySet = {"base1", "sv01"};
    payload.valuationBundle = bundle;
    const CardValuationService service(PreferredPricingMarket::tcgplayer, "USD", {});
    const auto snapshot =
        Assembler::assemble(payload, {}, service, AnalyticsActivityRange::thirtyDays, AnalyticsValueRange::all,
                            assemblerAt("2024-05-31T12:00:00.000Z"), assemblerCalendar);

    // Both groupings are worth 300 + 100 = 400 in total, so one loop can check them against the
    // same divisor.
    for (const auto* list : {&snapshot.valueBySeries, &snapshot.valueBySet}) {
        Decimal sum;
        for (const auto& metric : *list) {
            if (metric.value && !metric.value->isZero()) {
                ASSERT_TRUE(metric.share) << metric.id;
                EXPECT_EQ(*metric.share, metric.value->divided(assemblerAmount("400"), Decimal::maxScale)) << metric.id;
            }
            // A group without a share adds zero, and the remaining shares must still make up
            // exactly 1.
            sum += metric.share.value_or(Decimal());
        }
        EXPECT_EQ(sum, Decimal(1));
    }
    const auto base = std::ranges::find(snapshot.valueBySeries, std::string("base"), &AnalyticsNamedMetric::id);
    ASSERT_NE(base, snapshot.valueBySeries.end());
    EXPECT_EQ(base->share, assemblerAmount("0.75"));
    EXPECT_EQ(base->count, 15);
}

TEST(AnalyticsDashboardAssemblerTest, TheRowPathValuesRowsUnderThePricingChoice)
{
    // The rows are valued directly here, as no bundle is set. Two cards with two copies each share
    // one series and one set.
    AnalyticsDashboardPayload payload;
    for (int index = 1; index <= 2; ++index) {
        AnalyticsCollectionRow row;
        row.itemID = CollectionItemID("item-" + std::to_string(index));
        row.cardID = CardID("card-" + std::to_string(index));
        row.seriesID = SeriesID("series-a");
        row.setID = SetID("set-a");
        row.quantity = 2;
        payload.rows.push_back(row);
    }
    // Only the first card gets a price, so the second covers the unpriced side of each figure.
    PriceSnapshot price;
    price.id = PriceSnapshotID("p");
    price.cardID = CardID("card-1");
    price.marketplaceID = MarketplaceID("mkt-tcgplayer");
    price.marketplaceName = "tcgplayer";
    price.currency = "USD";
    price.market = assemblerAmount("4");
    price.retrievedAt = assemblerAt("2024-05-30T00:00:00.000Z");
    payload.snapshots = {price};
    // These facts describe the whole collection and do not change when a filter is applied below.
    payload.facts.totalPhysical = 4;
    payload.facts.uniqueCards = 2;
    payload.facts.extraCopies = 2;
    payload.facts.rawCount = 4;
    payload.seriesCounts = {{"series-a", "Series A", 4, 2, std::nullopt}};
    const CardValuationService service(PreferredPricingMarket::tcgplayer, "USD", {});
    const auto now = assemblerAt("2024-05-31T12:00:00.000Z");

    const auto all = Assembler::assembleLegacy(payload, {}, service, AnalyticsActivityRange::all,
                                               AnalyticsValueRange::all, now, assemblerCalendar);
    // Two copies at 4 make 8. Beyond the first copy each card has one duplicate: one is worth 4,
    // the other has no price and is counted separately.
    EXPECT_EQ(all.collectionValue, assemblerAmount("8"));
    EXPECT_EQ(all.pricing.cardsMissingPricing, 1);
    ASSERT_EQ(all.series.size(), 1U);
    EXPECT_EQ(all.series[0].value, assemblerAmount("8"));
    EXPECT_EQ(all.duplicates.duplicateValue, assemblerAmount("4"));
    EXPECT_EQ(all.duplicates.unpricedDuplicateCopies, 1);

    // The filter leaves the first card alone. The payload's own facts and counts still say 4
    // copies, so the narrowed figures must be counted again from the rows that remain.
    const auto priced =
        Assembler::assembleLegacy(payload, {.pricing = AnalyticsPricingFilter::priced}, service,
                                  AnalyticsActivityRange::all, AnalyticsValueRange::all, now, assemblerCalendar);
    EXPECT_EQ(priced.kpis.totalPhysical, 2);
    EXPECT_EQ(priced.kpis.uniqueCards, 1);
    EXPECT_EQ(priced.pricing.cardsMissingPricing, 0);
    ASSERT_EQ(priced.series.size(), 1U);
    EXPECT_EQ(priced.series[0].count, 2);
}

TEST(AnalyticsDashboardAssemblerTest, TheTopShareNeverExceedsOne)
{
    // Twelve equal cards are given, but only ten count towards the share: 10 * 10 / 200 = 0.5.
    std::vector<AnalyticsValuableCard> cards(12);
    for (auto& card : cards) {
        card.totalValue = Decimal(10);
    }
    // The ten cards add up to 100 against a total of 50, so the quotient of 2 is capped at 1.
    EXPECT_EQ(Assembler::topValueShare(cards, Decimal(50)), Decimal(1));
    EXPECT_EQ(Assembler::topValueShare(cards, Decimal(200)), assemblerAmount("0.5"));
    // A collection worth nothing has no top share, since the division would be by zero.
    EXPECT_EQ(Assembler::topValueShare(cards, Decimal(0)), std::nullopt);
}

TEST(AnalyticsDashboardAssemblerTest, OwnedValuationRowsNameTheFinish)
{
    AnalyticsCollectionRow row;
    row.foilType = FoilType::reverseHolofoil;
    row.rarityID = RarityID("rare");
    EXPECT_EQ(row.ownedValuationRow().variantName, "Reverse Holofoil");
    EXPECT_EQ(row.ownedValuationRow().providerCardID, "");
    // Without a finish the variant name is empty; the rarity set above does not take its place.
    row.foilType.reset();
    EXPECT_EQ(row.ownedValuationRow().variantName, std::nullopt);
}

} // namespace
} // namespace tessavane
