/*
 * Drives the view model behind the wishlist and tracked sets tabs, mostly over an in-memory
 * repository and at the end over a real SQLite database. Model calls are coroutines: the fixture
 * starts them detached and runs the event loop until a flag shows that they ended. Several tests
 * hold a background read partway, look at what is already shown, change the list and then release
 * the read, to prove that its old result does not undo the change. The store tests swap in a model
 * over seeded tables and compare its rows with ones built goal by goal.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/wishlist/fake_wishlist_tracked_repository.h"
#include "features/wishlist/wishlist_tracked_view_model.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "models/collection_progress/tracked_set_progress_builder.h"
#include "services/wishlist/wishlist_tracked_repository.h"
#include "support/test_environment.h"
#include "ui/concurrency/detached.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::setGoal;
using testing::wishlistItem;

// Gives each test a fresh repository, artwork service and model, and the means to run a coroutine
// to its end or leave it running. A step's exception goes into a field and does not leave the
// step, so tests look at that field after the wait.
class WishlistTrackedViewModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The model goes first, then the pool's running work is waited for, then the events that
        // work posted are delivered. In another order a late result could still be queued when the
        // next test begins.
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // The selected tab belongs to the process, not to the model, so a tab chosen in one test
        // would otherwise carry over into the next.
        WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::wishlist);
    }

    // Starts the step without waiting for it; the flag turns true when it has ended.
    template <typename Make> std::shared_ptr<bool> start(Make make)
    {
        auto done = std::make_shared<bool>(false);
        // The coroutine gets everything as parameters and captures nothing, because the lambda
        // object is gone at the end of this statement while its parameters live on in the
        // coroutine frame. The error goes by reference to a fixture field, so the step must end
        // before the fixture does.
        detached(
            [](Make run, std::shared_ptr<bool> flag, std::exception_ptr& error) -> QCoro::Task<void> {
                try {
                    // The callable is kept in the frame as well, so what it captured stays valid
                    // while its task is suspended.
                    auto task = run();
                    co_await task;
                } catch (...) {
                    // Keeping the exception here lets the flag below be set after a failure too;
                    // otherwise a waiting test would run into its timeout.
                    error = std::current_exception();
                }
                *flag = true;
            }(make, done, thrown),
            "run the test step");
        return done;
    }

    // Clears the last exception, starts the step and runs the event loop for up to ten seconds.
    // The loop must run here, since results from other threads come back to the model through it.
    // A step begun earlier with start() may go on at the same time.
    template <typename Make> void await(Make make)
    {
        thrown = nullptr;
        const auto done = start(make);
        ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 10000));
    }

    void load()
    {
        await([this] { return model->load(); });
    }

    // The repository and the artwork service are declared before the model because its initializer
    // reads both, and fields are initialized in the order they are declared.
    std::shared_ptr<testing::FakeWishlistTrackedRepository> repository =
        std::make_shared<testing::FakeWishlistTrackedRepository>();
    std::shared_ptr<testing::FakeOfflineArtworkServices> artwork =
        std::make_shared<testing::FakeOfflineArtworkServices>();
    std::unique_ptr<WishlistTrackedViewModel> model = std::make_unique<WishlistTrackedViewModel>(
        WishlistTrackedDependencies{repository, artwork}, WishlistTrackedTab::wishlist);
    std::exception_ptr thrown;
};

TEST_F(WishlistTrackedViewModelTest, TheStoredPageSizeAppliesToBothTabsWhenItIsAnOption)
{
    struct Case {
        std::int64_t stored;
        bool unreadable;
        std::int64_t expected;
    };
    // 30 is not an offered size and gives 25, 50 is taken as it is, and 100 cannot be read because
    // the settings fail. One model runs through all three, so the last case also shows a return
    // from 50 to 25.
    for (const Case entry : {Case{30, false, 25}, Case{50, false, 50}, Case{100, true, 25}}) {
        repository->storedPageSize = entry.stored;
        repository->failSettings = entry.unreadable;
        load();
        EXPECT_EQ(model->wishlistPage().pageSize, entry.expected) << entry.stored;
        EXPECT_EQ(model->trackedPage().pageSize, entry.expected) << entry.stored;
    }
}

TEST_F(WishlistTrackedViewModelTest, APageSizeChosenOnOneTabGoesToBothAndIsStoredOnlyWhenItChanges)
{
    load();
    await([this] { return model->persistPageSize(50); });
    EXPECT_EQ(model->wishlistPage().pageSize, 50);
    EXPECT_EQ(model->trackedPage().pageSize, 50);
    EXPECT_EQ(repository->storedPageSize, 50);
    // Choosing 50 again must leave the count at 1, the write that took the stored size from 25 to
    // 50.
    await([this] { return model->persistPageSize(50); });
    EXPECT_EQ(repository->pageSizeWrites, 1);
}

TEST_F(WishlistTrackedViewModelTest, RemovingTheOnlyEntryOfTheLastPageGoesBackAPageAndQueuesTheDeleteForSync)
{
    // 26 entries at 25 a page make two pages, the second holding only entry 25. Without it there
    // is one page, so the page index has to drop to 0.
    for (int index = 0; index < 26; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    load();
    PageWindow last = model->wishlistPage();
    last.goToPage(2);
    model->setWishlistPage(last);
    // Taken after the load, so the comparison below covers only goal reads caused by the removal.
    const int goalReads = repository->goalReads.load();
    await([this] { return model->removeWishlistItem(wishlistItem(25).id); });
    EXPECT_EQ(model->wishlistItems().size(), 25u);
    EXPECT_EQ(model->wishlistPage().pageIndex, 0);
    EXPECT_TRUE(repository->lastEnqueueSync);
    EXPECT_EQ(repository->goalReads.load(), goalReads) << "a removal reloads only the wishlist";
}

TEST_F(WishlistTrackedViewModelTest, AFailedRemovalThrowsAndChangesNothing)
{
    repository->items = {wishlistItem(1)};
    load();
    repository->failDeletes = true;
    // The exception ends in the fixture's field; the entry must still be listed, because nothing
    // was deleted.
    await([this] { return model->removeWishlistItem(wishlistItem(1).id); });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(model->wishlistItems().size(), 1u);
}

TEST_F(WishlistTrackedViewModelTest, AFailedReadAfterAGoodOneEmptiesTheListAndItsTotal)
{
    repository->items = {wishlistItem(1), wishlistItem(2)};
    load();
    ASSERT_EQ(model->wishlistPage().totalCount, 2);
    // The entries stay in the repository and only the read fails, so the empty list below comes
    // from the failure and not from missing data.
    repository->failWishlist = true;
    load();
    EXPECT_TRUE(model->wishlistItems().empty());
    EXPECT_EQ(model->wishlistPage().totalCount, 0);
}

TEST_F(WishlistTrackedViewModelTest, TheShownPageAndTheCountComeFirstAndAChangeWhileTheRestLoadsIsKept)
{
    for (int index = 0; index < 60; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    // A copy is needed because the removal below takes its entry out of the repository's own list.
    // The ranges are half open: range(0, 25) is entries 0 to 24.
    const std::vector<WishlistItem> all = repository->items;
    const auto range = [&all](std::size_t first, std::size_t end) {
        return std::vector<WishlistItem>(all.begin() + static_cast<std::ptrdiff_t>(first),
                                         all.begin() + static_cast<std::ptrdiff_t>(end));
    };
    repository->holdNextWholeRead = true;
    const auto loaded = start([this] { return model->load(); });
    // The read blocks a thread other than this one, or the loop could not go on. Once it is held,
    // the events already posted are delivered so that the first page reaches the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->wholeReadHeld.load(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isWishlistWhole());
    EXPECT_EQ(model->wishlistCount(), 60);
    EXPECT_EQ(model->wishlistPage().totalCount, 60);
    EXPECT_EQ(model->shownWishlistItems(), range(0, 25));
    EXPECT_EQ(repository->pageReads.load(), 1);

    // The user turns to the second page, then removes the first entry, while the rest is still being read.
    PageWindow second = model->wishlistPage();
    second.goNext();
    model->setWishlistPage(second);
    EXPECT_TRUE(model->shownWishlistItems().empty()) << "a page not read yet shows nothing in place of its rows";
    // The reload after this removal is not held, since the earlier read used up the switch. It
    // finds entries 1 to 59; the second page skips 25 of them and shows 26 to 50, which is
    // range(26, 51).
    await([this] { return model->removeWishlistItem(wishlistItem(0).id); });
    EXPECT_FALSE(thrown);
    EXPECT_TRUE(model->isWishlistWhole());
    EXPECT_EQ(model->shownWishlistItems(), range(26, 51));

    // The read that started before the removal ends last and still holds the entry: it changes nothing.
    repository->releaseHeldRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *loaded; }, 10000));
    EXPECT_EQ(model->wishlistCount(), 59);
    EXPECT_EQ(model->wishlistItems(), range(1, 60));
    EXPECT_EQ(model->wishlistPage().pageIndex, 1);
    EXPECT_EQ(model->shownWishlistItems(), range(26, 51));

    // The list is whole now: a reload reads it whole and no page first.
    load();
    EXPECT_EQ(repository->pageReads.load(), 1);
    EXPECT_EQ(model->wishlistItems(), range(1, 60));
}

TEST_F(WishlistTrackedViewModelTest, TheFirstPageIsReadAtTheStoredPageSize)
{
    // With 60 entries, a first page of 50 can be told apart from one at the default of 25. The
    // single page read checked below also rules out a first read at the default size followed by
    // another.
    repository->storedPageSize = 50;
    for (int index = 0; index < 60; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    repository->holdNextWholeRead = true;
    const auto loaded = start([this] { return model->load(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->wholeReadHeld.load(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isWishlistWhole());
    EXPECT_EQ(model->wishlistPage().pageSize, 50);
    EXPECT_EQ(model->shownWishlistItems().size(), 50u);
    EXPECT_EQ(repository->pageReads.load(), 1);
    // Frees the blocked thread and lets the load end while the fixture, which receives its
    // outcome, still exists.
    repository->releaseHeldRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *loaded; }, 10000));
}

TEST_F(WishlistTrackedViewModelTest, OnTheTrackedTabItsShownPageAndCountComeFirstAndAnUntrackWhileTheRestLoadsIsKept)
{
    for (int index = 0; index < 30; ++index) {
        repository->goals.push_back(setGoal(index));
    }
    // The tab is chosen before the load because it decides which of the two lists gets its shown
    // page first.
    model->setTab(WishlistTrackedTab::tracked);
    // The first goals read is the shown page's, the second the whole list's.
    repository->holdGoalsReadNumber = 2;
    const auto loaded = start([this] { return model->load(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return repository->wholeReadHeld.load(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->isTrackedWhole());
    EXPECT_EQ(model->trackedCount(), 30);
    // 30 goals give a first page of rows 0 to 24, while the count already covers the whole list.
    ASSERT_EQ(model->shownTrackedSets().size(), 25u);
    EXPECT_EQ(model->shownTrackedSets().front().setID, setGoal(0).setID);
    EXPECT_EQ(model->shownTrackedSets().back().setID, setGoal(24).setID);
    EXPECT_EQ(model->prefetchModel(), nullptr) << "the prefetch model waits for the whole list";

    // The list becomes whole while the second goals read is still held, so it comes from a later
    // read, whose number no longer matches the held one. The held copy still has all 30 goals, and
    // the count must stay at 29 after it returns.
    await([this] { return model->untrack(setGoal(3).setID); });
    EXPECT_TRUE(model->isTrackedWhole());
    repository->releaseHeldRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *loaded; }, 10000));
    EXPECT_EQ(model->trackedCount(), 29);
    EXPECT_EQ(model->trackedPage().totalCount, 29);
    EXPECT_TRUE(std::none_of(model->trackedSets().begin(), model->trackedSets().end(),
                             [](const TrackedSetProgress& row) { return row.setID == setGoal(3).setID; }));
    EXPECT_NE(model->prefetchModel(), nullptr);
}

TEST_F(WishlistTrackedViewModelTest, EveryGoalGivesARowAndThePrefetchModelExistsExactlyWhileSetsAreTracked)
{
    load();
    EXPECT_EQ(model->prefetchModel(), nullptr);
    // No catalog sets or completions are added, so each row has to be made from its goal alone.
    repository->goals = {setGoal(1), setGoal(2)};
    artwork->summary = testing::scopeSummary(20, 5, 5);
    load();
    ASSERT_EQ(model->trackedSets().size(), 2u);
    EXPECT_EQ(model->trackedSets()[0].setID, setGoal(1).setID) << "a goal whose set is gone still has its row";
    ASSERT_NE(model->prefetchModel(), nullptr);
    EXPECT_EQ(model->prefetchModel()->scope().kind, ArtworkPrefetchScope::Kind::trackedSets);
    EXPECT_TRUE(model->prefetchModel()->summary());
    auto* first = model->prefetchModel();
    load();
    EXPECT_NE(model->prefetchModel(), first) << "every load of the tracked sets makes a new model";
    // The goals are removed one at a time; the prefetch model has to be gone once the second
    // leaves no tracked set.
    await([this] { return model->untrack(setGoal(1).setID); });
    await([this] { return model->untrack(setGoal(2).setID); });
    EXPECT_TRUE(model->trackedSets().empty());
    EXPECT_EQ(model->prefetchModel(), nullptr);
}

// The tracked rows read over a real database, each set and completion in one statement for every goal.
class WishlistTrackedStoreTest : public WishlistTrackedViewModelTest {
protected:
    // Runs after the base fixture has made its own model, which is replaced at the end. The schema
    // must exist before the inserts, and the inserts go from series to sets, cards, copies and
    // goals, so each names rows that are already there.
    WishlistTrackedStoreTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        // Alpha has 2 cards with 1 owned and Beta has 3 with all owned, so swapped completions
        // would show. The third set is owned in full but has no goal, so a read that ignored the
        // goals would give it a row.
        database->execute(
            "INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-a', 'tcgdex', 'a', 'Series "
            "A');"
            "INSERT INTO sets (id, provider, provider_set_id, series_id, name, official_card_count) VALUES "
            "('set-alpha', 'tcgdex', 'alpha', 'series-a', 'Alpha', 2), "
            "('set-beta', 'tcgdex', 'beta', 'series-a', 'Beta', 3), "
            "('set-untracked', 'tcgdex', 'untracked', 'series-a', 'Untracked', 1);"
            "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, created_at, "
            "updated_at) SELECT id, 'tcgdex', id, set_id, id, number, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z' "
            "FROM (SELECT 'alpha-1' AS id, 'set-alpha' AS set_id, '1' AS number UNION ALL "
            "SELECT 'alpha-2', 'set-alpha', '2' UNION ALL SELECT 'beta-1', 'set-beta', '1' UNION ALL "
            "SELECT 'beta-2', 'set-beta', '2' UNION ALL SELECT 'beta-3', 'set-beta', '3' UNION ALL "
            "SELECT 'untracked-1', 'set-untracked', '1');"
            "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) "
            "SELECT 'copy-' || id, id, 1, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z' FROM cards "
            "WHERE id IN ('alpha-1', 'beta-1', 'beta-2', 'beta-3', 'untracked-1');"
            "INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES "
            "('goal-alpha', 'set-alpha', 'core', 1, '2024-01-01T00:00:00Z'), "
            "('goal-beta', 'set-beta', 'core', 2, '2024-01-01T00:00:00Z');");
        model = std::make_unique<WishlistTrackedViewModel>(
            WishlistTrackedDependencies{std::make_shared<FacadeWishlistTrackedRepository>(facade, database), artwork},
            WishlistTrackedTab::tracked);
    }

    // The folder comes before the database, which needs its path when it is made, and it is
    // destroyed after the database and facade fields. TearDown has by then dropped the model,
    // which holds both through its repository.
    testing::TemporaryDirectory folder;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(folder / "wishlist.sqlite");
    std::shared_ptr<SQLiteCardRepository> facade =
        std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
};

TEST_F(WishlistTrackedStoreTest, EachGoalsRowCarriesItsOwnSetAndCompletionInTheGoalsOrder)
{
    load();
    ASSERT_EQ(model->trackedSets().size(), 2u);
    // Beta, with priority 2, comes ahead of alpha, with priority 1, although alpha's goal was
    // inserted first.
    const TrackedSetProgress& beta = model->trackedSets()[0];
    EXPECT_EQ(beta.setID, SetID("set-beta"));
    EXPECT_EQ(beta.name, "Beta");
    EXPECT_EQ(beta.seriesName, "Series A");
    EXPECT_EQ(beta.owned, 3);
    EXPECT_EQ(beta.total, 3);
    const TrackedSetProgress& alpha = model->trackedSets()[1];
    EXPECT_EQ(alpha.setID, SetID("set-alpha"));
    EXPECT_EQ(alpha.owned, 1);
    EXPECT_EQ(alpha.total, 2);
    // The same rows as one read of the set and one of its completion per goal.
    const std::vector<SetGoal> goals = facade->collectionAnalytics()->setGoals();
    ASSERT_EQ(goals.size(), 2u);
    for (std::size_t index = 0; index < goals.size(); ++index) {
        // Compares whole rows, so fields not checked by name above have to agree as well.
        EXPECT_EQ(model->trackedSets()[index],
                  TrackedSetProgressBuilder::make(goals[index], facade->catalog()->set(goals[index].setID),
                                                  facade->collectionAnalytics()->setCompletion(goals[index].setID)))
            << goals[index].setID.rawValue();
    }
}

TEST_F(WishlistTrackedViewModelTest, TheTabIsRememberedForTheProcess)
{
    model->setTab(WishlistTrackedTab::tracked);
    EXPECT_EQ(WishlistTrackedSession::selectedTab(), WishlistTrackedTab::tracked);
    // The second model gets its tab from the session, as the first one left it, and shares nothing
    // with the first but the repository and the artwork service.
    WishlistTrackedViewModel next({repository, artwork}, WishlistTrackedSession::selectedTab());
    EXPECT_EQ(next.tab(), WishlistTrackedTab::tracked);
}

} // namespace
} // namespace tessavane
