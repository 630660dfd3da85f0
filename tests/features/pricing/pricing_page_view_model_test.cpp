/*
 * Checks the pricing page's model: page windows, totals, overlapping loads, reloads after changes,
 * empty states and sorting. A test prepares the fixture, makes a model and awaits its loads. Where
 * loads must overlap, it holds a kind of read, waits until the gate has counted each call and then
 * releases them in reverse, so the older answer arrives last. Call numbers start at 0 for each
 * kind, so the wait for a count has to come before the next load is started.
 */
#include "data/repositories/sqlite_pricing_repository.h"
#include "features/pricing/pricing_page_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/scoped_icu_locale.h"
#include "services/pricing/catalog_price_build_service.h"

#include <QCoroTask>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Read = testing::GatedPricingPageRepository::Read;

// Keeps the event loop running while it polls, which coroutines need to resume on this thread. It
// gives up after ten seconds and returns false, so a stuck read fails the test.
bool pricingEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

class PricingPageViewModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The pool is drained first and the events it posted are handled second, while the fixture
        // still exists. The other order could leave a finished worker's result undelivered.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    testing::PricingPageFixture fixture;
};

TEST_F(PricingPageViewModelTest, TheStoredPageSizeAppliesWhenItIsOneOfTheOptions)
{
    // 75 is one of the page's sizes and is used as stored; 40 is not, and the page falls back to
    // 25.
    for (const auto& [stored, expected] : {std::pair{40, 25}, std::pair{75, 75}}) {
        fixture.storeItemsPerPage(stored);
        PricingPageViewModel model(PricingPageTab::priced, fixture.dependencies());
        QCoro::waitFor(model.load(true));
        // The size has to reach three places: the ledger's window, the missing list's window and
        // the limit of the query that was sent.
        EXPECT_EQ(model.ledgerListing().pageWindow().pageSize, expected) << stored;
        EXPECT_EQ(model.missingList().pageWindow().pageSize, expected) << stored;
        EXPECT_EQ(fixture.repository->queries().back().limit, expected) << stored;
    }
}

TEST_F(PricingPageViewModelTest, TheMissingQueryStartsAtThePageOfThePreviousTotal)
{
    fixture.addUnpricedCards(120);
    PricingPageViewModel model(PricingPageTab::missing, fixture.dependencies());
    // Right after creation the previous total is 0: the first page, whatever the index.
    model.missingList().setPageWindow({50, 2, 0});
    QCoro::waitFor(model.loadMissing());
    EXPECT_EQ(fixture.repository->queries().back().offset, 0);
    EXPECT_EQ(fixture.repository->queries().back().limit, 50);
    // A lower bound, since the catalog may hold unpriced cards besides the 120 added. It also
    // makes sure that a third page exists for the next step.
    ASSERT_GE(model.missingList().page().totalCount, 120);

    // Taken from the model after the load, so it carries the new total. With just the index
    // changed, the offset becomes 2 * 50 = 100.
    PageWindow third = model.missingList().pageWindow();
    third.pageIndex = 2;
    model.missingList().setPageWindow(third);
    QCoro::waitFor(model.loadMissing());
    EXPECT_EQ(fixture.repository->queries().back().offset, 100);
    EXPECT_EQ(fixture.repository->queries().back().limit, 50);
    // With a total of 120 the third page holds the remaining 20 rows; from a total of 150 upwards
    // it is full with 50.
    EXPECT_EQ(static_cast<std::int64_t>(model.missingList().page().rows.size()),
              std::min<std::int64_t>(50, model.missingList().page().totalCount - 100));
}

TEST_F(PricingPageViewModelTest, TheCatalogMissingCountIsTheMissingListsTotalAfterTheCatalogGrew)
{
    // The real build, which took its one look at launch, before these cards were installed.
    NotificationCenter notifications;
    auto build = std::make_shared<CatalogPriceBuildService>(
        CatalogPriceBuildService::CardRefresh(), fixture.store->pricing(), CatalogPriceBuildPolicy{},
        std::make_shared<SystemCatalogPriceBuildClock>(), notifications, false);
    // Has to run before the cards are added, so that the build's own count is out of date when the
    // page loads.
    build->reconcileLaunchState();
    const auto before = build->currentSnapshot().coverage.missingCount;
    fixture.addUnpricedCards(7);
    auto dependencies = fixture.dependencies();
    // The real build takes the place of the scripted one; the other dependencies stay as the
    // fixture made them.
    dependencies.priceBuild = build;

    PricingPageViewModel model(PricingPageTab::missing, dependencies);
    QCoro::waitFor(model.load(true));
    // The build's snapshot was taken with `before` missing cards, so the 7 new ones can show up
    // only if the metric follows the missing list.
    EXPECT_EQ(model.metrics().catalogMissingCount, before + 7);
    EXPECT_EQ(model.metrics().catalogMissingCount, model.missingList().page().totalCount);
}

TEST_F(PricingPageViewModelTest, OnlyTheLastStartedMissingPageIsShown)
{
    fixture.addUnpricedCards(30);
    fixture.repository->hold(Read::missing);
    PricingPageViewModel model(PricingPageTab::missing, fixture.dependencies());
    model.scope().setSearchText("Extra 12");
    QCoro::Task<void> first = model.loadMissing();
    // The second load waits until the first has its number. Started together, the two could reach
    // the gate in either order, and the releases below would hit the wrong ones.
    ASSERT_TRUE(pricingEventually([&] { return fixture.repository->calls(Read::missing) == 1; }));
    model.scope().setSearchText("");
    QCoro::Task<void> second = model.loadMissing();
    ASSERT_TRUE(pricingEventually([&] { return fixture.repository->calls(Read::missing) == 2; }));

    // Call 1 is the second load, which is let through first.
    fixture.repository->release(Read::missing, 1);
    QCoro::waitFor(std::move(second));
    const CatalogMissingPricePage shown = model.missingList().page();
    // Tells the two answers apart: of the names Extra 1 to Extra 30, one alone contains the first
    // load's search text.
    EXPECT_GE(shown.totalCount, 30);

    // Now the older answer arrives. It has to be dropped, and its task still has to end.
    fixture.repository->release(Read::missing, 0);
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(model.missingList().page(), shown);
}

TEST_F(PricingPageViewModelTest, OnlyTheLastStartedFullLoadWritesTheLedger)
{
    // Call 0 gets the ledger with 1 missing item and call 1 the one with 2, so the count shown
    // names the load that wrote it.
    fixture.repository->answerLedgers({testing::pricingLedgerWithMissing(1), testing::pricingLedgerWithMissing(2)});
    fixture.repository->hold(Read::ledger);
    PricingPageViewModel model(PricingPageTab::all, fixture.dependencies());
    QCoro::Task<void> first = model.load(false);
    ASSERT_TRUE(pricingEventually([&] { return fixture.repository->calls(Read::ledger) == 1; }));
    QCoro::Task<void> second = model.load(false);
    ASSERT_TRUE(pricingEventually([&] { return fixture.repository->calls(Read::ledger) == 2; }));

    fixture.repository->release(Read::ledger, 1);
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(model.ledgerListing().ledger().summary.missingItemCount, 2);

    fixture.repository->release(Read::ledger, 0);
    // The first load ends last. A count of 1 after it would mean that an outdated ledger had
    // overwritten the newer one.
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(model.ledgerListing().ledger().summary.missingItemCount, 2);
}

TEST_F(PricingPageViewModelTest, ABurstOfOutsideChangesDuringAGatedReloadCostsOneMoreReload)
{
    fixture.repository->hold(Read::ledger);
    PricingPageViewModel model(PricingPageTab::priced, fixture.dependencies());
    model.reloadAfterExternalChange();
    ASSERT_TRUE(pricingEventually([&] { return fixture.repository->calls(Read::ledger) == 1; }));
    // These five calls arrive while the first reload is held. They are merged into one follow-up
    // instead of queueing five.
    for (int change = 0; change < 5; ++change) {
        model.reloadAfterExternalChange();
    }
    fixture.repository->release(Read::ledger, 0);
    ASSERT_TRUE(pricingEventually([&] { return fixture.repository->calls(Read::ledger) == 2; }));
    // The hold applies to the follow-up as well, so it needs its own release.
    fixture.repository->release(Read::ledger, 1);
    ASSERT_TRUE(pricingEventually([&] { return !model.isExternalReloadActive(); }));
    // One run for the first change and one for the burst, not six. Waiting for the reload to
    // become inactive first gives a surplus run the chance to show up.
    EXPECT_EQ(model.externalReloadRuns(), 2);
    EXPECT_EQ(fixture.repository->calls(Read::ledger), 2);
}

TEST_F(PricingPageViewModelTest, AMissingPriceRefreshEndsWithItsResultLine)
{
    // The expected line below is English text, so the locale is fixed for the length of the test.
    testing::ScopedICULocale locale("en_US");
    // The first ledger answers the load, with 12 items missing; the second, with 3 missing and 9
    // priced, is there for a read after the refresh.
    fixture.repository->answerLedgers({testing::pricingLedgerWithMissing(12), testing::pricingLedgerWithMissing(3, 9)});
    PricingPageViewModel model(PricingPageTab::all, fixture.dependencies());
    QCoro::waitFor(model.load(false));
    ASSERT_EQ(model.ledgerListing().ledger().summary.missingItemCount, 12);
    PricingRefreshProgress finished;
    finished.completed = 12;
    finished.total = 12;
    finished.cardsUpdated = 9;
    finished.cardsMissing = 3;
    // Set before the refresh runs, because the scripted refresh does not change its progress by
    // itself.
    fixture.refresh->setProgress(finished);

    QCoro::waitFor(model.refreshes().refreshMissingPrices());

    EXPECT_EQ(fixture.refresh->runs, 1);
    // The leading 12 is the count from before the refresh, not the 3 of the second ledger. Then
    // follow completed (12), cardsUpdated (9) and cardsMissing (3).
    EXPECT_EQ(model.refreshes().missingRefreshSummary(),
              "12 missing · 12 checked · 9 TCGplayer prices found · 3 unavailable");
    EXPECT_FALSE(model.buildMonitor().collectionRefreshProgress().isRunning);
}

TEST_F(PricingPageViewModelTest, AMissingPriceRefreshWithNothingMissingChangesNothing)
{
    // Four priced items and none missing: the collection is not empty, but there is nothing to
    // refresh. The service must not be called, and no result line appears.
    fixture.repository->answerLedgers({testing::pricingLedgerWithMissing(0, 4)});
    PricingPageViewModel model(PricingPageTab::all, fixture.dependencies());
    QCoro::waitFor(model.load(false));
    QCoro::waitFor(model.refreshes().refreshMissingPrices());
    EXPECT_EQ(fixture.refresh->runs, 0);
    EXPECT_EQ(model.refreshes().missingRefreshSummary(), std::nullopt);
}

TEST_F(PricingPageViewModelTest, TheBuildMonitorReloadsWhatEachChangeOfTheBuildCallsFor)
{
    CatalogPriceBuildSnapshot snapshot;
    snapshot.record.status = CatalogPriceBuildStatus::running;
    snapshot.record.completedCount = 10;
    fixture.build->setSnapshot(snapshot);
    PricingPageViewModel model(PricingPageTab::missing, fixture.dependencies());
    QCoro::waitFor(model.load(false));
    // Started and stopped at once, so that from here on the passes are the ones the test calls
    // itself and the read counts are exact.
    model.buildMonitor().start();
    model.buildMonitor().stop();
    // The number of missing reads comes first and the number of ledger reads second. The pair is
    // taken anew before a step whose reads are compared, so those checks measure that step alone.
    const auto reads = [&] {
        return std::pair{fixture.repository->calls(Read::missing), fixture.repository->calls(Read::ledger)};
    };

    auto before = reads();
    // The completed count goes from 10 to 11 with the status unchanged, which calls for the
    // missing page and leaves the ledger alone.
    snapshot.record.completedCount = 11;
    fixture.build->setSnapshot(snapshot);
    QCoro::waitFor(model.buildMonitor().pass());
    EXPECT_EQ(reads(), std::pair(before.first + 1, before.second)) << "one more item: the missing page only";

    before = reads();
    // A change of status reloads the ledger too, though the completed count stayed at 11.
    snapshot.record.status = CatalogPriceBuildStatus::paused;
    fixture.build->setSnapshot(snapshot);
    QCoro::waitFor(model.buildMonitor().pass());
    EXPECT_EQ(reads(), std::pair(before.first + 1, before.second + 1)) << "paused: both";
    EXPECT_TRUE(model.buildMonitor().showsBuildBanner());

    before = reads();
    QCoro::waitFor(model.buildMonitor().pass());
    EXPECT_EQ(reads(), before) << "no change: nothing";

    // Completion takes the banner away, whereas a paused build still shows it.
    snapshot.record.status = CatalogPriceBuildStatus::completed;
    fixture.build->setSnapshot(snapshot);
    QCoro::waitFor(model.buildMonitor().pass());
    EXPECT_FALSE(model.buildMonitor().showsBuildBanner());
}

TEST_F(PricingPageViewModelTest, EmptyStatesFollowTheTabFiltersAndCounts)
{
    fixture.repository->answerLedgers({testing::pricingLedgerWithMissing(0), testing::pricingLedgerWithMissing(0)});
    PricingPageViewModel model(PricingPageTab::priced, fixture.dependencies());
    QCoro::waitFor(model.load(false));
    EXPECT_EQ(model.emptyKind(), PricingPageEmptyKind::noCollection);
    // The filter decides before the collection does: the ledger is still empty, yet the page now
    // speaks of failed prices.
    model.scope().setFilters({.status = PricingStatusFilter::failed});
    EXPECT_EQ(model.emptyKind(), PricingPageEmptyKind::failedOnly);
    // Spaces alone do not count as a search. With the filters cleared as well, there is no count
    // of visible results, and the page is back to the empty collection.
    model.scope().setSearchText("   ");
    model.scope().setFilters({});
    EXPECT_FALSE(model.scope().isSearchActive());
    EXPECT_EQ(model.ledgerListing().visibleResultsValue(), std::nullopt);
    EXPECT_EQ(model.emptyKind(), PricingPageEmptyKind::noCollection);
}

TEST_F(PricingPageViewModelTest, SortTogglesAndJumpsSetTheirState)
{
    PricingPageViewModel model(PricingPageTab::priced, fixture.dependencies());
    // The first toggle on title gives descending, marked by false, and the second turns it back to
    // ascending.
    model.ledgerListing().toggleSort(PricingLedgerSortField::title);
    EXPECT_EQ(model.ledgerListing().sortOrder(),
              (std::vector<PricingLedgerSortDescriptor>{{PricingLedgerSortField::title, false}}));
    model.ledgerListing().toggleSort(PricingLedgerSortField::title);
    EXPECT_EQ(model.ledgerListing().sortOrder(),
              (std::vector<PricingLedgerSortDescriptor>{{PricingLedgerSortField::title, true}}));
    // Another field replaces the earlier one in the list and starts ascending; the sorts do not
    // add up.
    model.ledgerListing().toggleSort(PricingLedgerSortField::setName);
    EXPECT_EQ(model.ledgerListing().sortOrder(),
              (std::vector<PricingLedgerSortDescriptor>{{PricingLedgerSortField::setName, true}}));

    model.setMissingSortOrder({{MissingPriceSortField::setName, false}});
    EXPECT_EQ(model.missingList().sort(), CatalogMissingPriceSort::setDescending);
    // A column without a sort of its own falls back to title ascending.
    model.setMissingSortOrder({{MissingPriceSortField::other, true}});
    EXPECT_EQ(model.missingList().sort(), CatalogMissingPriceSort::titleAscending);

    model.scope().setFilters({.status = PricingStatusFilter::priced});
    // The priced filter contradicts a list of missing prices, so the jump resets it to all. The
    // failed filter set below is compatible and is kept.
    model.showCatalogMissing();
    EXPECT_EQ(model.scope().tab(), PricingPageTab::missing);
    EXPECT_EQ(model.scope().filters().status, PricingStatusFilter::all);
    model.scope().setFilters({.status = PricingStatusFilter::failed});
    model.showCatalogMissing();
    EXPECT_EQ(model.scope().filters().status, PricingStatusFilter::failed);
    // This jump goes to the tab with all items and sets the missing filter itself, replacing the
    // failed filter that was still active.
    model.showCollectionMissing();
    EXPECT_EQ(model.scope().tab(), PricingPageTab::all);
    EXPECT_EQ(model.scope().filters().status, PricingStatusFilter::missing);
}

} // namespace
} // namespace tessavane
