#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/wishlist/fake_wishlist_tracked_repository.h"
#include "features/wishlist/wishlist_tracked_view_model.h"
#include "ui/concurrency/detached.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::setGoal;
using testing::wishlistItem;

class WishlistTrackedViewModelTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::wishlist);
    }

    template <typename Make> void await(Make make)
    {
        bool done = false;
        std::exception_ptr failure;
        detached(
            [](Make run, bool& flag, std::exception_ptr& error) -> QCoro::Task<void> {
                try {
                    auto task = run();
                    co_await task;
                } catch (...) {
                    error = std::current_exception();
                }
                flag = true;
            }(make, done, failure),
            "run the test step");
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        thrown = failure;
    }

    void load()
    {
        await([this] { return model->load(); });
    }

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
    await([this] { return model->persistPageSize(50); });
    EXPECT_EQ(repository->pageSizeWrites, 1);
}

TEST_F(WishlistTrackedViewModelTest, RemovingTheOnlyEntryOfTheLastPageGoesBackAPageAndQueuesTheDeleteForSync)
{
    for (int index = 0; index < 26; ++index) {
        repository->items.push_back(wishlistItem(index));
    }
    load();
    PageWindow last = model->wishlistPage();
    last.goToPage(2);
    model->setWishlistPage(last);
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
    await([this] { return model->removeWishlistItem(wishlistItem(1).id); });
    EXPECT_TRUE(thrown);
    EXPECT_EQ(model->wishlistItems().size(), 1u);
}

TEST_F(WishlistTrackedViewModelTest, AFailedReadAfterAGoodOneEmptiesTheListAndItsTotal)
{
    repository->items = {wishlistItem(1), wishlistItem(2)};
    load();
    ASSERT_EQ(model->wishlistPage().totalCount, 2);
    repository->failWishlist = true;
    load();
    EXPECT_TRUE(model->wishlistItems().empty());
    EXPECT_EQ(model->wishlistPage().totalCount, 0);
}

TEST_F(WishlistTrackedViewModelTest, EveryGoalGivesARowAndThePrefetchModelExistsExactlyWhileSetsAreTracked)
{
    load();
    EXPECT_EQ(model->prefetchModel(), nullptr);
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
    await([this] { return model->untrack(setGoal(1).setID); });
    await([this] { return model->untrack(setGoal(2).setID); });
    EXPECT_TRUE(model->trackedSets().empty());
    EXPECT_EQ(model->prefetchModel(), nullptr);
}

TEST_F(WishlistTrackedViewModelTest, TheTabIsRememberedForTheProcess)
{
    model->setTab(WishlistTrackedTab::tracked);
    EXPECT_EQ(WishlistTrackedSession::selectedTab(), WishlistTrackedTab::tracked);
    WishlistTrackedViewModel next({repository, artwork}, WishlistTrackedSession::selectedTab());
    EXPECT_EQ(next.tab(), WishlistTrackedTab::tracked);
}

} // namespace
} // namespace tessavane
