/*
 * Runs the pricing page's helpers on small hand-built rows and compares ids, names and texts with
 * literal expectations. Ledger rows come from one builder and price snapshots from another, so a
 * case spells out just what matters to it. The filter cases go through both the plain query and
 * the index, which must agree. Tests whose result depends on collation or currency format set the
 * ICU locale first, because the expected order and symbols hold for en_US. Build status and
 * history points are checked from records in the same way.
 */
#include "foundation/scoped_icu_locale.h"
#include "models/pricing/catalog_pricing_status_presentation.h"
#include "models/pricing/price_history_points.h"
#include "models/pricing/pricing_ledger_index.h"
#include "models/pricing/pricing_page_query.h"
#include "support/raw_ids.h"

#include <chrono>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

// An absent price leaves both amounts unset, which is what the "missing" filter selects. The
// variant is passed on as given, so a row can have no variant or an empty one. With a quantity of
// 1 the total equals the market price.
CollectionPricingLedgerRow pricingQueryRow(const char* id, const char* title, const char* set,
                                           std::optional<std::string> variant, std::optional<const char*> price)
{
    CollectionPricingLedgerRow row;
    row.id = CollectionItemID(id);
    row.cardID = CardID(std::string("card-") + id);
    row.title = title;
    row.setName = set;
    row.seriesName = "Series";
    row.variantName = std::move(variant);
    row.quantity = 1;
    if (price) {
        row.marketPrice = Decimal::fromString(*price);
        row.totalValue = row.marketPrice;
    }
    row.currency = "USD";
    return row;
}

// Both parsers are fed the same texts because their words overlap without being the same: "failed"
// is a status but not a tab. "Priced" shows that case counts, and the empty text gives no value,
// not a default.
TEST(PricingPageQueryTest, TabsAndStatusesComeOnlyFromTheirExactRawValues)
{
    struct Case {
        const char* text;
        std::optional<PricingPageTab> tab;
        std::optional<PricingStatusFilter> status;
    };
    const Case cases[] = {
        {"priced", PricingPageTab::priced, PricingStatusFilter::priced},
        {"missing", PricingPageTab::missing, PricingStatusFilter::missing},
        {"all", PricingPageTab::all, PricingStatusFilter::all},
        {"failed", std::nullopt, PricingStatusFilter::failed},
        {"Priced", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(pricingPageTabFromString(test.text), test.tab) << test.text;
        EXPECT_EQ(pricingStatusFilterFromString(test.text), test.status) << test.text;
    }
    EXPECT_EQ(toString(PricingPageTab::all), "all");
    // The order of the array is part of the check, not just its content.
    EXPECT_EQ(allPricingPageTabs, (std::array{PricingPageTab::priced, PricingPageTab::missing, PricingPageTab::all}));
}

TEST(PricingPageQueryTest, UniqueSortedDropsEmptyAndRepeatedNamesAndIgnoresCase)
{
    // A named object lives until the end of the test, so it covers each comparison below; an
    // unnamed temporary would be gone after this line.
    testing::ScopedICULocale locale("en_US");
    EXPECT_EQ(PricingPageQuery::uniqueSorted({"b", "A", "", "c", "A"}), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_TRUE(PricingPageQuery::uniqueSorted({}).empty());
    // A single space is not empty, so it stays: names are not trimmed before the empty ones are
    // dropped.
    EXPECT_EQ(PricingPageQuery::uniqueSorted({" ", ""}), (std::vector<std::string>{" "}));
}

TEST(PricingPageQueryTest, MatchingLedgerAppliesSearchNamesAndStatus)
{
    // Rows 1 and 3 have a price, 2 and 4 have none. Row 1 has no variant while row 3 has an empty
    // one, which lets a case show that the filter treats the two alike.
    const std::vector<CollectionPricingLedgerRow> rows{
        pricingQueryRow("1", "Pikachu", "Base Set", std::nullopt, "1.5"),
        pricingQueryRow("2", "Raichu", "Base Set", std::string("Holofoil"), std::nullopt),
        pricingQueryRow("3", "Pikachu", "Jungle", std::string(""), "2"),
        pricingQueryRow("4", "Flabébé", "Jungle", std::string("Reverse"), std::nullopt),
    };
    struct Case {
        const char* name;
        const char* search;
        PricingPageFilters filters;
        std::vector<std::string> expected;
    };
    // A default filter field does not restrict anything, whereas an empty variant name is a real
    // filter: it picks row 1 (no variant) and row 3 (empty variant). In the last case "pika" would
    // find rows 1 and 3 by title, so the empty result is due to the status alone.
    const Case cases[] = {
        {"blank search keeps all", "  ", {}, {"1", "2", "3", "4"}},
        {"search folds case and accents", "FLABEBE", {}, {"4"}},
        {"empty variant keeps rows without one", "", {.variantName = std::string()}, {"1", "3"}},
        {"exact set", "", {.setName = std::string("Jungle")}, {"3", "4"}},
        {"priced", "", {.status = PricingStatusFilter::priced}, {"1", "3"}},
        {"missing", "", {.status = PricingStatusFilter::missing}, {"2", "4"}},
        {"failed keeps nothing", "", {.status = PricingStatusFilter::failed}, {}},
        {"unavailable keeps nothing", "pika", {.status = PricingStatusFilter::unavailable}, {}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(testing::rawIDs(PricingPageQuery::matchingLedger(rows, test.search, test.filters)), test.expected)
            << test.name;
        // The page's index filters alike.
        const PricingLedgerIndex index(rows);
        std::vector<std::string> indexed;
        // The index returns positions into the rows it was built from, not rows, so ids are looked
        // up in the same vector. Passing the full size looks at all rows, and with no sort
        // descriptors they stay in ledger order.
        for (const auto position : index.matching(rows.size(), test.search, test.filters, {})) {
            indexed.push_back(rows[position].id.rawValue());
        }
        EXPECT_EQ(indexed, test.expected) << test.name;
    }
}

// Rows 1 and 4 have no price and form the tie; rows 2 and 3 cost 3 and 1.
TEST(PricingPageQueryTest, LedgerIndexSortsAbsentAmountsLastAscendingAndKeepsTiesInOrder)
{
    testing::ScopedICULocale locale("en_US");
    const std::vector<CollectionPricingLedgerRow> rows{
        pricingQueryRow("1", "b", "S", std::nullopt, std::nullopt),
        pricingQueryRow("2", "a", "S", std::nullopt, "3"),
        pricingQueryRow("3", "B", "S", std::nullopt, "1"),
        pricingQueryRow("4", "c", "S", std::nullopt, std::nullopt),
    };
    const PricingLedgerIndex index(rows);
    // The second member of a descriptor is true for ascending order. Giving back ids instead of
    // positions keeps the expectations below readable.
    const auto order = [&](std::vector<PricingLedgerSortDescriptor> descriptors) {
        std::vector<std::string> ids;
        for (const auto position : index.matching(rows.size(), "", {}, descriptors)) {
            ids.push_back(rows[position].id.rawValue());
        }
        return ids;
    };
    EXPECT_EQ(order({{PricingLedgerSortField::marketPrice, true}}), (std::vector<std::string>{"3", "2", "1", "4"}));
    // Descending puts the absent amounts first but still has row 1 before row 4. Reversing the
    // ascending result 3, 2, 1, 4 would give 4, 1, 2, 3, so the direction must be applied inside
    // the comparison and ties left alone.
    EXPECT_EQ(order({{PricingLedgerSortField::marketPrice, false}}), (std::vector<std::string>{"1", "4", "2", "3"}));
    // The titles are "a", "b", "B", "c" in this order. Comparing bytes would move "B" (row 3) to
    // the front, since capitals come before small letters there.
    EXPECT_EQ(order({{PricingLedgerSortField::title, true}}), (std::vector<std::string>{"2", "1", "3", "4"}));
    // Only the first rows of a tab are looked at.
    EXPECT_EQ(index.matching(2, "", {}, {}).size(), 2u);
}

// The missing row has a set and a variant that no ledger row has, so each result shows which of
// the two lists it was read from.
TEST(PricingPageQueryTest, NameListsComeFromTheTabsRows)
{
    testing::ScopedICULocale locale("en_US");
    const std::vector<CollectionPricingLedgerRow> ledger{
        pricingQueryRow("1", "Pikachu", "Jungle", std::nullopt, "1"),
        pricingQueryRow("2", "Raichu", "base", std::string("Holo"), "1"),
    };
    MissingCatalogPriceRow missing;
    missing.setName = "Fossil";
    missing.variantName = "Normal";
    // "base" precedes "Jungle" because case is ignored; by bytes the capital J would come first.
    EXPECT_EQ(PricingPageQuery::setNames(ledger, {missing}, PricingPageTab::priced),
              (std::vector<std::string>{"base", "Jungle"}));
    EXPECT_EQ(PricingPageQuery::setNames(ledger, {missing}, PricingPageTab::missing),
              (std::vector<std::string>{"Fossil"}));
    // Even the tab for all rows takes its variants from the ledger: "Normal" of the missing row
    // does not appear, and ledger row 1, having no variant, adds nothing.
    EXPECT_EQ(PricingPageQuery::variantNames(ledger, {missing}, PricingPageTab::all),
              (std::vector<std::string>{"Holo"}));
}

// Zero is an amount and is written out, while an absent amount gives no text at all. 12.3456 is
// rounded to 12.35, not cut to 12.34.
TEST(PricingPageQueryTest, MoneyTextHasTwoDecimalsInTheGivenCurrency)
{
    testing::ScopedICULocale locale("en_US");
    EXPECT_EQ(PricingPageQuery::moneyText(Decimal(0), "USD"), "$0.00");
    EXPECT_EQ(PricingPageQuery::moneyText(Decimal::fromString("12.3456"), "EUR"), "€12.35");
    EXPECT_EQ(PricingPageQuery::moneyText(std::nullopt, "USD"), std::nullopt);
}

TEST(CatalogPricingStatusPresentationTest, CountdownRoundsToWholeSecondsAndShowsOnlyWhileRunning)
{
    // The clock is read once and handed to the function, so the time the test takes cannot shift
    // the countdown.
    const Timestamp now = std::chrono::system_clock::now();
    CatalogPriceBuildSnapshot snapshot;
    snapshot.record.status = CatalogPriceBuildStatus::running;
    // 3,725,000 ms are 3725 s, that is 62 × 60 + 5: minutes run past 59 without turning into
    // hours. 500 ms round up to one second, 400 ms round down to zero, and zero or less shows
    // nothing.
    const std::pair<std::chrono::milliseconds, std::optional<std::string>> cases[] = {
        {3'725'000ms, "Next update in 62m 5s"},
        {500ms, "Next update in 0m 1s"},
        {400ms, std::nullopt},
        {-2000ms, std::nullopt},
    };
    for (const auto& [ahead, expected] : cases) {
        snapshot.nextAllowedAt = now + ahead;
        EXPECT_EQ(CatalogPricingStatusPresentation::nextUpdateText(snapshot, now), expected) << ahead.count();
    }
    // Ten seconds ahead would give a text for a running build, so the status alone suppresses it
    // here.
    snapshot.record.status = CatalogPriceBuildStatus::paused;
    snapshot.nextAllowedAt = now + 10s;
    EXPECT_EQ(CatalogPricingStatusPresentation::nextUpdateText(snapshot, now), std::nullopt);
}

TEST(CatalogPricingStatusPresentationTest, TotalsAndButtonsFollowTheRecord)
{
    testing::ScopedICULocale locale("en_US");
    // The counts disagree on purpose: 90 completed and 20 remaining make 110, more than the 100
    // eligible. The shown total follows the 110, so progress cannot run past its own total.
    CatalogPriceBuildRecord record;
    record.totalEligible = 100;
    record.completedCount = 90;
    record.remainingCount = 20;
    EXPECT_EQ(CatalogPricingStatusPresentation::shownTotal(record), 110);
    EXPECT_EQ(CatalogPricingStatusPresentation::processedOfTotalText(record), "90 of 110 processed");
    EXPECT_EQ(CatalogPricingStatusPresentation::progressText(record), "90 / 110");

    using Control = CatalogPriceBuildControl;
    using Status = CatalogPriceBuildStatus;
    // Taking the address works like this only for a static member function without overloads. The
    // vectors below also fix the order of the buttons.
    const auto controls = &CatalogPricingStatusPresentation::controls;
    EXPECT_EQ(controls(Status::paused, false), (std::vector{Control::resume, Control::stop}));
    EXPECT_EQ(controls(Status::stopped, false), (std::vector{Control::resume}));
    EXPECT_EQ(controls(Status::running, true), (std::vector{Control::pause, Control::stop}));
    EXPECT_EQ(controls(Status::completed, true), (std::vector{Control::start}));
    EXPECT_TRUE(controls(Status::idle, false).empty());
}

// Market and trend can be left out separately, which the fallback test needs. A larger age means
// an older snapshot, counted back from the clock at the time of the call.
PriceSnapshot historySnapshot(const char* marketplace, const char* currency, std::optional<const char*> market,
                              std::optional<const char*> trend, std::chrono::hours age)
{
    PriceSnapshot snapshot;
    snapshot.marketplaceID = MarketplaceID(marketplace);
    snapshot.marketplaceName = marketplace;
    snapshot.currency = currency;
    if (market) {
        snapshot.market = Decimal::fromString(*market);
    }
    if (trend) {
        snapshot.trend = Decimal::fromString(*trend);
    }
    snapshot.retrievedAt = Timestamp(std::chrono::system_clock::now()) - age;
    return snapshot;
}

TEST(PriceHistoryPointsTest, PointsFallBackToTheTrendAndRefuseMixedCurrencies)
{
    // The first snapshot of "m1" has a market price, the second just a trend and the third
    // neither, so three snapshots yield two points. "m2" adds a second currency.
    const std::vector<PriceSnapshot> history{
        historySnapshot("m1", "USD", "2", std::nullopt, 48h),
        historySnapshot("m1", "USD", std::nullopt, "3", 24h),
        historySnapshot("m1", "USD", std::nullopt, std::nullopt, 12h),
        historySnapshot("m2", "EUR", "4", std::nullopt, 1h),
    };
    const auto points = PriceHistoryPoints::points(history, MarketplaceID("m1"));
    // Stops the test on a wrong size, because the next line reads index 1.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].value, Decimal(3));
    // Without a marketplace the USD and EUR snapshots would share one chart, and the result is no
    // points at all rather than a mixed line.
    EXPECT_TRUE(PriceHistoryPoints::points(history, std::nullopt).empty());

    const std::vector<Marketplace> known{{.id = MarketplaceID("m2"), .name = "B"},
                                         {.id = MarketplaceID("m3"), .name = "C"},
                                         {.id = MarketplaceID("m1"), .name = "D"}};
    // Three marketplaces are known, but the history has snapshots of "m1" and "m2", so two are
    // offered. "m2" leads although the history starts with "m1".
    const auto offered = PriceHistoryPoints::offeredMarketplaces(known, history);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].id, MarketplaceID("m2"));
}

} // namespace
} // namespace tessavane
