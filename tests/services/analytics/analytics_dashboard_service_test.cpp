/*
 * Opens the analytics page against a fixture database at chosen instants and checks which
 * valuation snapshots are stored. Each opening loads a payload, assembles the dashboard from it
 * and hands that to the service for recording. The database outlives the single openings within a
 * test, so a later one meets the rows left by an earlier one or written directly by the test. The
 * last test checks the assembled figures themselves.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/support/analytics_fixture.h"
#include "models/analytics/analytics_dashboard_assembler.h"
#include "services/analytics/analytics_dashboard_service.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// One card of two copies priced at 3 dollars.
class AnalyticsDashboardServiceTest : public ::testing::Test {
protected:
    // The one item holds two copies at 3 each, which gives the collection value of 6 expected
    // further down.
    AnalyticsDashboardServiceTest()
    {
        fixture.addOneSetCatalog(1);
        fixture.addItem({.id = "item-1", .cardID = "card-1", .quantity = 2});
        fixture.addPrice("p-1", "card-1", std::nullopt, "3", "2024-05-01T00:00:00.000Z");
    }

    // Loads and assembles the page at `at` with the filter, then records it as the page does after a load.
    AnalyticsDashboardSnapshot openPage(const char* at, const AnalyticsDashboardFilter& filter = {})
    {
        // The date is dereferenced unchecked, so `at` must be a valid ISO 8601 string. The same
        // instant drives both the store's clock and the assembler, which keeps the two on the same
        // day.
        const auto now = *ISO8601::date(at);
        const CalendarSettings calendar{"Europe/Berlin", "de_DE"};
        AnalyticsPayloadStore store(fixture.database(), AnalyticsClock([now] { return now; }, calendar));
        AnalyticsValuationContext context;
        context.preferredMarket = PreferredPricingMarket::tcgplayer;
        const auto payload =
            store.analyticsDashboardPayload(filter, AnalyticsActivityRange::thirtyDays, AnalyticsMoverRange::sevenDays,
                                            AnalyticsValueRange::all, context);
        const CardValuationService service(PreferredPricingMarket::tcgplayer, "USD", {});
        auto dashboard = AnalyticsDashboardAssembler::assemble(
            payload, filter, service, AnalyticsActivityRange::thirtyDays, AnalyticsValueRange::all, now, calendar);
        // The filter is not passed here, and the dashboard built with it is the argument, so
        // recording has to come after assembly.
        AnalyticsDashboardService{store, *repository.settings(), *repository.pricing()}.recordOpenSnapshot(dashboard);
        return dashboard;
    }

    std::vector<CollectionValuationSnapshot> stored()
    {
        return PricingStore(fixture.database()).collectionValuationSnapshots(std::nullopt);
    }

    // The repository is initialised from the fixture, so the fixture must be declared first; it is
    // then also destroyed last. Both exist before the constructor body adds its rows.
    testing::AnalyticsFixture fixture;
    SQLiteCardRepository repository{fixture.shared(), NotificationCenter::shared()};
};

TEST_F(AnalyticsDashboardServiceTest, UnfilteredLoadsStoreOneSnapshotPerUTCDay)
{
    // The first two openings share a UTC day and the third falls on the next, so three loads leave
    // two rows.
    openPage("2024-05-10T08:00:00.000Z");
    openPage("2024-05-10T20:00:00.000Z");
    // Just after midnight UTC, still 10 May in Berlin.
    openPage("2024-05-11T00:30:00.000Z");

    const auto snapshots = stored();
    ASSERT_EQ(snapshots.size(), 2U);
    // The first row still carries 08:00, so the 20:00 load neither replaced nor updated it.
    const auto& first = snapshots[0];
    EXPECT_EQ(first.capturedAt, ISO8601::date("2024-05-10T08:00:00.000Z"));
    EXPECT_EQ(first.source, "analytics_open");
    EXPECT_EQ(first.estimatedValue, Decimal(6));
    EXPECT_EQ(first.currency, "USD");
    // Priced and missing counts go by item, not by copy: the two copies are one priced item.
    EXPECT_EQ(first.pricedItemCount, 1);
    EXPECT_EQ(first.ownedCopyCount, 2);
    EXPECT_EQ(first.uniqueCardCount, 1);
    EXPECT_EQ(first.missingItemCount, 0);
    EXPECT_EQ(first.id.rawValue().size(), 36U);
}

TEST_F(AnalyticsDashboardServiceTest, APriceRefreshEarlierThatDayPreventsTheSnapshot)
{
    PricingStore(fixture.database())
        .recordCollectionValuationSnapshot({.id = CollectionValuationSnapshotID("refresh"),
                                            .capturedAt = *ISO8601::date("2024-05-10T01:00:00.000Z"),
                                            .currency = "USD",
                                            .source = "pricing_refresh"},
                                           false);
    openPage("2024-05-10T08:00:00.000Z");
    const auto snapshots = stored();
    ASSERT_EQ(snapshots.size(), 1U);
    EXPECT_EQ(snapshots[0].source, "pricing_refresh");
    // The seeded row has no estimated value, whereas the page's own figure would be 6; a value
    // here would mean the opening had overwritten it.
    EXPECT_EQ(snapshots[0].estimatedValue, std::nullopt);
}

TEST_F(AnalyticsDashboardServiceTest, AFilteredLoadStoresNothing)
{
    // The only card has a price, so this filter still matches it; an empty result cannot be the
    // reason that nothing is stored.
    openPage("2024-05-10T08:00:00.000Z", {.pricing = AnalyticsPricingFilter::priced});
    openPage("2024-05-10T09:00:00.000Z", {.condition = AnalyticsConditionFilter::graded});
    EXPECT_TRUE(stored().empty());
}

TEST_F(AnalyticsDashboardServiceTest, TheAssembledPageCarriesTheBundlesFigures)
{
    const auto dashboard = openPage("2024-05-10T08:00:00.000Z");
    EXPECT_EQ(dashboard.collectionValue, Decimal(6));
    // The median is taken per card, not per item total, so it is 3 and not 6.
    EXPECT_EQ(dashboard.pricing.medianCardValue, Decimal(3));
    ASSERT_TRUE(dashboard.mostValuableCard);
    EXPECT_EQ(dashboard.mostValuableCard->itemID, CollectionItemID("item-1"));
    // One of the two copies counts as the duplicate: (2 - 1) * 3 = 3.
    EXPECT_EQ(dashboard.duplicates.duplicateValue, Decimal(3));
    // The size assertions here and below guard the indexing after them, as the check on
    // mostValuableCard guards its dereference.
    ASSERT_EQ(dashboard.uniqueVsDuplicate.size(), 2U);
    EXPECT_EQ(dashboard.uniqueVsDuplicate[1].value, Decimal(3));
    ASSERT_EQ(dashboard.insights.valueBands.size(), 1U);
    EXPECT_EQ(dashboard.insights.valueBands[0].id, "band-1");
    EXPECT_EQ(dashboard.setProgress.setsStarted, 1);
}

} // namespace
} // namespace tessavane
