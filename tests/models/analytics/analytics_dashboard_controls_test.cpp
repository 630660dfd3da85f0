/*
 * Checks the small value types behind the dashboard's controls: value bands, the filter, date
 * ranges, raw-text choices and set sorting. Inputs are literal texts turned into decimals, dates
 * and rows by short helpers, and results are compared with fixed answers. The tests share no
 * state, so they can run in any order. Time zone and locale are pinned where an answer depends on
 * them.
 */
#include "foundation/scoped_icu_locale.h"
#include "models/analytics/analytics_dashboard_controls.h"
#include "models/analytics/analytics_dashboard_filter.h"
#include "models/analytics/analytics_ranges.h"
#include "models/analytics/analytics_set_sort.h"
#include "models/analytics/analytics_value_band.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// The text must parse as a decimal, because the result is dereferenced without a test.
Decimal controlAmount(const char* text)
{
    return *Decimal::fromString(text);
}

TEST(AnalyticsValueBandTest, AmountsFallIntoTheFirstBandThatHoldsThem)
{
    struct Case {
        const char* amount;
        std::int64_t index;
    };
    // Lower bounds are inclusive and upper bounds exclusive: 0.99 stays in band 0 while 1 opens
    // band 1, and 99.99 is in band 5 while 100 opens band 6. The first band has no floor, so 0 and
    // -3 land there too, and the last takes 1000.
    for (const auto& c : std::vector<Case>{{"25", 4},
                                           {"0.5", 0},
                                           {"1000", 6},
                                           {"1", 1},
                                           {"0.99", 0},
                                           {"5", 2},
                                           {"99.99", 5},
                                           {"100", 6},
                                           {"0", 0},
                                           {"-3", 0}}) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(analyticsValueBandIndex(controlAmount(c.amount)), c.index);
    }
    EXPECT_FALSE(contains(AnalyticsValueBand::underOne, controlAmount("1")));
    // Raw values run from 0 to 6, so the neighbours on both sides give no band instead of being
    // clamped.
    EXPECT_EQ(analyticsValueBandFromRawValue(7), std::nullopt);
    EXPECT_EQ(analyticsValueBandFromRawValue(-1), std::nullopt);
    // The drill-down queries parse this key back into a band, so its spelling has to match on both
    // sides.
    EXPECT_EQ(metricID(AnalyticsValueBand::overOneHundred), "band-6");
}

TEST(AnalyticsDashboardFilterTest, OnlyTheEmptyFilterIsInactive)
{
    EXPECT_FALSE(AnalyticsDashboardFilter::empty.isActive());
    // Naming one field leaves the others at their defaults, which shows that a single choice is
    // enough to make the filter active.
    const AnalyticsDashboardFilter pricedOnly{.pricing = AnalyticsPricingFilter::priced};
    EXPECT_TRUE(pricedOnly.isActive());
    EXPECT_NE(pricedOnly, AnalyticsDashboardFilter::empty);
    EXPECT_TRUE((AnalyticsDashboardFilter{.foilType = FoilType::standard}).isActive());
    const AnalyticsDashboardFilter set{.setID = SetID("set-a")};
    // Two separately built but equal filters must hash alike, or lookups in unordered containers
    // would miss.
    EXPECT_EQ(std::hash<AnalyticsDashboardFilter>{}(set),
              std::hash<AnalyticsDashboardFilter>{}(AnalyticsDashboardFilter{.setID = SetID("set-a")}));
}

TEST(AnalyticsRangesTest, StartDatesStepBackCalendarDaysAndYearsFromNow)
{
    // A leap day is used as the current moment because it is the date where stepping back a year
    // has no exact counterpart.
    const auto now = *ISO8601::date("2024-02-29T15:30:00.000Z");
    const CalendarSettings utc{"UTC", "en_US"};
    EXPECT_EQ(startDate(AnalyticsDateAddedFilter::all, now, utc), std::nullopt);
    EXPECT_EQ(startDate(AnalyticsDateAddedFilter::last7Days, now, utc), ISO8601::date("2024-02-22T15:30:00.000Z"));
    // Ninety days back crosses the new year: 29 days reach 31 January, 60 reach 31 December and 90
    // reach 1 December. The time of day is kept, not cut to midnight.
    EXPECT_EQ(startDate(AnalyticsActivityRange::ninetyDays, now, utc), ISO8601::date("2023-12-01T15:30:00.000Z"));
    // 2023 has no 29 February, so the calendar year step settles on the 28th. Subtracting 365 days
    // would give 1 March instead.
    EXPECT_EQ(startDate(AnalyticsValueRange::oneYear, now, utc), ISO8601::date("2023-02-28T15:30:00.000Z"));
    EXPECT_EQ(startDate(AnalyticsValueRange::all, now, utc), std::nullopt);
    EXPECT_EQ(priceMoverPeriod(AnalyticsMoverRange::thirtyDays), PriceMoverPeriod::thirtyDays);
}

TEST(AnalyticsRangesTest, ChoicesAreMadeFromTheirExactRawTexts)
{
    EXPECT_EQ(analyticsActivityRangeFromString("sevenDays"), AnalyticsActivityRange::sevenDays);
    // Matching is by exact, case-sensitive raw text, so short forms, capitalised forms and
    // localisation keys are refused.
    EXPECT_EQ(analyticsActivityRangeFromString("7d"), std::nullopt);
    EXPECT_EQ(analyticsActivityRangeFromString("SevenDays"), std::nullopt);
    EXPECT_EQ(analyticsValueRangeFromString("all"), AnalyticsValueRange::all);
    // The value range has a one-year choice but the mover range does not, so the same text is
    // valid for one parser and not the other.
    EXPECT_EQ(analyticsMoverRangeFromString("oneYear"), std::nullopt);
    EXPECT_EQ(analyticsDateAddedFilterFromString("last7Days"), AnalyticsDateAddedFilter::last7Days);
    EXPECT_EQ(analyticsDateAddedFilterFromString("Last7Days"), std::nullopt);
    EXPECT_EQ(analyticsDateAddedFilterFromString("pricing.range_7d"), std::nullopt);
    // Each listed section must survive the trip to text and back, so a section added to the list
    // without a parser entry fails here.
    for (const auto section : allAnalyticsDashboardSections) {
        EXPECT_EQ(analyticsDashboardSectionFromString(toString(section)), section);
    }
    EXPECT_EQ(labelKey(AnalyticsMatrixScope::tracked), "intelligence.matrix_tracked");
}

AnalyticsSetProgress setRow(const char* id, const char* name, const char* percentage, std::int64_t owned,
                            std::int64_t total)
{
    AnalyticsSetProgress row;
    row.setID = SetID(id);
    row.setName = name;
    row.percentage = controlAmount(percentage);
    row.ownedUnique = owned;
    row.total = total;
    return row;
}

// Reduces the sorted rows to their ids, so a failed expectation prints a short, readable order.
std::vector<std::string> setOrder(AnalyticsSetSort sort, const std::vector<AnalyticsSetProgress>& rows)
{
    std::vector<std::string> ids;
    for (const auto& row : ordered(sort, rows)) {
        ids.push_back(row.setID.rawValue());
    }
    return ids;
}

TEST(AnalyticsSetSortTest, OrdersAreStableOnTheirOneKey)
{
    // Name sorting follows the current ICU locale, so it is fixed for the life of this test;
    // otherwise the order could vary by machine.
    const testing::ScopedICULocale english("en_US");
    // The rows contain ties on purpose: a and b share 0.5, c and d share 1, and a and c have names
    // that differ in case alone.
    const std::vector<AnalyticsSetProgress> rows{setRow("a", "flames", "0.5", 5, 10),
                                                 setRow("b", "Embers", "0.5", 1, 2), setRow("c", "FLAMES", "1", 10, 10),
                                                 setRow("d", "Over", "1", 12, 10)};
    // Highest completion comes first, and tied rows keep their input order, hence c before d and a
    // before b.
    EXPECT_EQ(setOrder(AnalyticsSetSort::completion, rows), (std::vector<std::string>{"c", "d", "a", "b"}));
    // Fewest missing comes first, counted as total less owned: d is -2, c 0, b 1 and a 5. Clamping
    // d to zero would tie it with c and put c first.
    EXPECT_EQ(setOrder(AnalyticsSetSort::missing, rows), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(setOrder(AnalyticsSetSort::owned, rows), (std::vector<std::string>{"d", "c", "a", "b"}));
    // Plain byte order would place both upper-case names ahead of "flames", giving b, c, d, a.
    EXPECT_EQ(setOrder(AnalyticsSetSort::name, rows), (std::vector<std::string>{"b", "a", "c", "d"}));
    EXPECT_TRUE(ordered(AnalyticsSetSort::wishlist, {}).empty());
    EXPECT_EQ(analyticsSetSortFromString("duplicates"), AnalyticsSetSort::duplicates);
}

} // namespace
} // namespace tessavane
