/*
 * Table tests for small rules without side effects: the value band of an amount, the price filter
 * for copies, and the trade state of a stack of ownership rows. Filter settings combine with
 * "and", and a filter with nothing set lets everything through, even a copy without a price. The
 * trade state is derived from two row counts and is then carried, with the totals, by the record
 * that stands for the whole stack.
 */
#include "models/analytics/analytics_value_band.h"
#include "models/collection/collection_item_record.h"
#include "models/collection/collection_stack_trade_state.h"
#include "models/collection/usable_current_price.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The text must be a valid number, since the optional is dereferenced without a check.
Decimal decimal(const char* text)
{
    return *Decimal::fromString(text);
}

TEST(CollectionValueBandTest, EveryAmountFallsIntoExactlyTheBandOfItsBounds)
{
    struct Case {
        const char* amount;
        AnalyticsValueBand band;
    };
    // A lower bound belongs to its band and an upper bound to the next one: 4.999 is in oneToFive,
    // 5 is in fiveToTen. The outer bands are open, so -3 counts as underOne and 25000 as
    // overOneHundred.
    const Case cases[] = {
        {"-3", AnalyticsValueBand::underOne},          {"0", AnalyticsValueBand::underOne},
        {"0.99", AnalyticsValueBand::underOne},        {"1", AnalyticsValueBand::oneToFive},
        {"4.999", AnalyticsValueBand::oneToFive},      {"5", AnalyticsValueBand::fiveToTen},
        {"10", AnalyticsValueBand::tenToTwentyFive},   {"25", AnalyticsValueBand::twentyFiveToFifty},
        {"50", AnalyticsValueBand::fiftyToOneHundred}, {"99.99", AnalyticsValueBand::fiftyToOneHundred},
        {"100", AnalyticsValueBand::overOneHundred},   {"25000", AnalyticsValueBand::overOneHundred},
    };
    for (const auto& testCase : cases) {
        // Every amount is tried against all listed bands and not just the expected one, which
        // exposes overlaps as well as gaps.
        for (const auto band : allAnalyticsValueBands) {
            EXPECT_EQ(contains(band, decimal(testCase.amount)), band == testCase.band)
                << testCase.amount << " in band " << rawValue(band);
        }
    }
}

TEST(CollectionValueBandTest, RawValuesRunFromZeroToSix)
{
    EXPECT_EQ(analyticsValueBandFromRawValue(0), AnalyticsValueBand::underOne);
    EXPECT_EQ(analyticsValueBandFromRawValue(6), AnalyticsValueBand::overOneHundred);
    // Numbers just outside the range give no band, so a raw value from elsewhere must be checked
    // before use and is never cast blindly.
    EXPECT_EQ(analyticsValueBandFromRawValue(7), std::nullopt);
    EXPECT_EQ(analyticsValueBandFromRawValue(-1), std::nullopt);
}

TEST(UsablePriceFilterTest, ACopyPassesWhenItMeetsEveryFilterSet)
{
    const UsableCurrentPrice fresh{decimal("3"), std::nullopt, PricingFreshness::fresh,
                                   ValuationSourceKind::tcgplayerMarket};
    const UsableCurrentPrice aging{decimal("30"), std::nullopt, PricingFreshness::aging, ValuationSourceKind::manual};
    const UsableCurrentPrice stale{decimal("0.5"), std::nullopt, PricingFreshness::stale,
                                   ValuationSourceKind::cardmarketTrend};
    // A price row without an amount. It is kept apart from having no row at all, but both must
    // count as unpriced.
    const UsableCurrentPrice staleWithoutAmount{std::nullopt, std::nullopt, PricingFreshness::stale,
                                                ValuationSourceKind::unavailable};
    const std::optional<UsableCurrentPrice> none;

    struct Case {
        const char* name;
        UsablePriceFilter filter;
        std::optional<UsableCurrentPrice> price;
        bool passes;
    };
    // As the case names show, the flags stand for priced, unpriced and stale, followed by the
    // band, where {} sets no band. The stale filter also demands an amount, so a stale row without
    // one fails. With two settings both must hold: an aging price of 30 is priced but not in
    // overOneHundred, so it is refused.
    const Case cases[] = {
        {"priced with amount", {true, false, false, {}}, fresh, true},
        {"priced without amount", {true, false, false, {}}, staleWithoutAmount, false},
        {"priced without price row", {true, false, false, {}}, none, false},
        {"unpriced without amount", {false, true, false, {}}, staleWithoutAmount, true},
        {"unpriced without price row", {false, true, false, {}}, none, true},
        {"unpriced with amount", {false, true, false, {}}, fresh, false},
        {"aging is not stale", {false, false, true, {}}, aging, false},
        {"stale with amount", {false, false, true, {}}, stale, true},
        {"stale needs an amount", {false, false, true, {}}, staleWithoutAmount, false},
        {"band match", {false, false, false, AnalyticsValueBand::oneToFive}, fresh, true},
        {"band miss", {false, false, false, AnalyticsValueBand::oneToFive}, aging, false},
        {"no amount is in no band", {false, false, false, AnalyticsValueBand::underOne}, staleWithoutAmount, false},
        {"stale and band", {false, false, true, AnalyticsValueBand::underOne}, stale, true},
        {"priced and band miss", {true, false, false, AnalyticsValueBand::overOneHundred}, aging, false},
        {"no filter", {}, none, true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testCase.filter.passes(testCase.price), testCase.passes) << testCase.name;
    }
}

TEST(CollectionStackTradeStateTest, FollowsRowAndTradeCounts)
{
    struct Case {
        std::int64_t rows;
        std::int64_t tradeRows;
        CollectionStackTradeState state;
    };
    // Zero trade rows must be tested first: 0 of 0 is notMarked although the counts are equal.
    // After that equal counts give marked, and everything else, even 1 trade row against 0 rows,
    // gives partial.
    const Case cases[] = {
        {3, 0, CollectionStackTradeState::notMarked}, {3, 1, CollectionStackTradeState::partial},
        {3, 3, CollectionStackTradeState::marked},    {1, 1, CollectionStackTradeState::marked},
        {0, 1, CollectionStackTradeState::partial},   {0, 0, CollectionStackTradeState::notMarked},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(collectionStackTradeState(testCase.rows, testCase.tradeRows), testCase.state)
            << testCase.rows << " rows, " << testCase.tradeRows << " for trade";
    }
}

TEST(CollectionStackTradeStateTest, AStackRecordCarriesTotalsAndAllRowsTradeFlag)
{
    CollectionItemRecord single;
    single.item.id = CollectionItemID("item-a");
    single.item.quantity = 2;
    single.item.isForTrade = true;
    // A plain record stands for one row and has no stack values. The checks below rely on this
    // start, or they could pass without asStack setting anything.
    ASSERT_EQ(single.ownershipRowCount, 1);
    ASSERT_FALSE(single.stackQuantity);
    ASSERT_FALSE(single.stackTrade);

    // Arguments are the total quantity, the number of rows and the rows for trade. With 1 of 3
    // rows for trade the flag turns false although the source item had it set, because on a stack
    // it means that all rows are for trade.
    const auto partial = single.asStack(7, 3, 1);
    EXPECT_EQ(partial.item.quantity, 7);
    EXPECT_FALSE(partial.item.isForTrade);
    EXPECT_EQ(partial.stackQuantity, 7);
    EXPECT_EQ(partial.ownershipRowCount, 3);
    EXPECT_EQ(partial.stackTrade, CollectionStackTradeState::partial);
    EXPECT_EQ(partial.item.updatedAt, single.item.updatedAt);

    // Built again from the same source, so asStack must leave that record as it was.
    const auto marked = single.asStack(7, 3, 3);
    EXPECT_TRUE(marked.item.isForTrade);
    EXPECT_EQ(marked.stackTrade, CollectionStackTradeState::marked);
}

} // namespace
} // namespace tessavane
