/*
 * Tests the view model behind a card page against a real SQLite catalog: what a load publishes,
 * which signals it raises and how posted notifications turn into reloads. A test builds a model
 * through the fixture, drives it with load() and then reads its properties or signal counts.
 * Model, store and test share one database and one notification center, so a write through the
 * store or a direct post also reaches the model's observers. Reloads run asynchronously, so a test
 * that causes one calls settle() before it compares final counts.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/card_details/card_details_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "support/started_work.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CardDetailsViewModelTest : public ::testing::Test {
protected:
    // The catalog fixture owns the database object, so the shared pointer gets a deleter that does
    // nothing. The default deleter would delete an object that still belongs to the catalog.
    CardDetailsViewModelTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , store(std::make_shared<SQLiteCardRepository>(database, notifications))
    {
    }
    // A reload still reading when the test ends reads the catalog, which goes with the fixture.
    ~CardDetailsViewModelTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // Builds a model without loading it. The notification center goes in as a plain pointer to a
    // fixture member, so the model must be released before the fixture; a local in the test body
    // ensures that.
    std::unique_ptr<CardDetailsViewModel> model(CardDetailsIdentity identity)
    {
        return std::make_unique<CardDetailsViewModel>(
            std::move(identity), CardDetailsDependencies{.store = store,
                                                         .database = database,
                                                         .notifications = &notifications,
                                                         .webSearchEndpoint = "https://web.example"});
    }

    // Runs one load to its end.
    static void load(CardDetailsViewModel& model, bool showsLoading = true)
    {
        bool done = false;
        // A coroutine lambda reaches its captures through the closure object. The named local
        // lives across the wait below and keeps them valid at each resume; a temporary lambda
        // called in place would be gone after the first suspension.
        auto run = [&]() -> QCoro::Task<void> {
            auto running = model.load(showsLoading);
            co_await std::move(running);
            done = true;
        };
        run();
        // Runs the event loop until the load has set the flag, for ten seconds at most. The
        // assertion returns from this helper, not from the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    }

    // Lets queued observer work start and every reload it caused finish.
    static void settle(CardDetailsViewModel& model)
    {
        // A posted notification may not have started its reload yet, and then the wait below would
        // find nothing active and pass too early. The first call gets such work going, the last
        // one handles what the finished reload queued in turn.
        testing::settleStartedWork();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.changeObservers().externalReload().isActive(); }, 10000));
        testing::settleStartedWork();
    }

    // Members are built in this order. The database pointer refers into the catalog, and the store
    // takes the database and the notification center, so the catalog comes first and the store
    // last.
    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> store;
};

TEST_F(CardDetailsViewModelTest, CatalogPagePublishesOwnershipAndFocusesASingleCopy)
{
    struct Case {
        const char* card;
        std::int64_t quantity;
        std::int64_t copies;
        std::optional<std::string> focusedItem;
    };
    // A catalog page focuses a copy when exactly one is owned. Pikachu has one, so item-pikachu-1
    // is expected; Charizard's two copies leave no single choice and Raichu has none, so both
    // expect no focus.
    const Case cases[] = {
        {Keys::pikachuBase, 1, 1, "item-pikachu-1"},
        {Keys::charizard, 2, 2, std::nullopt},
        {Keys::raichu, 0, 0, std::nullopt},
    };
    for (const auto& testCase : cases) {
        auto page = model(CardDetailsIdentity::catalog(CardID(testCase.card)));
        load(*page);

        ASSERT_TRUE(page->snapshot().has_value()) << testCase.card;
        const auto& snapshot = *page->snapshot();
        EXPECT_EQ(snapshot.catalog.id(), CardID(testCase.card));
        EXPECT_EQ(snapshot.ownedQuantity, testCase.quantity) << testCase.card;
        EXPECT_EQ(snapshot.ownedCopyCount, testCase.copies) << testCase.card;
        EXPECT_TRUE(snapshot.copies.empty());
        EXPECT_TRUE(snapshot.marketValuation.has_value());
        if (testCase.focusedItem) {
            ASSERT_TRUE(snapshot.focusedCopy.has_value()) << testCase.card;
            EXPECT_EQ(snapshot.focusedCopy->item.id, CollectionItemID(*testCase.focusedItem));
            // Valuations follow the focus: one entry under the focused copy's id, and an empty map
            // without a focus, even for Charizard's two copies.
            EXPECT_EQ(snapshot.copyValuations.size(), 1u);
            EXPECT_TRUE(snapshot.copyValuations.contains(CollectionItemID(*testCase.focusedItem)));
        } else {
            EXPECT_FALSE(snapshot.focusedCopy.has_value()) << testCase.card;
            EXPECT_TRUE(snapshot.copyValuations.empty());
            EXPECT_FALSE(page->latestAnalysis().has_value());
            EXPECT_FALSE(page->linkedScanID().has_value());
        }
        EXPECT_FALSE(page->isLoading());
        EXPECT_FALSE(page->errorMessage().has_value());
    }
}

TEST_F(CardDetailsViewModelTest, OwnedPageKeepsItsCopyInFocusWhateverTheCount)
{
    // An owned page names its copy itself, so the single-copy rule of catalog pages does not
    // apply: with two Charizards, item-charizard-2 is still in focus.
    auto page = model(CardDetailsIdentity::owned(CollectionItemID("item-charizard-2")));
    load(*page);

    ASSERT_TRUE(page->snapshot().has_value());
    EXPECT_EQ(page->snapshot()->ownedCopyCount, 2);
    ASSERT_TRUE(page->snapshot()->focusedCopy.has_value());
    EXPECT_EQ(page->snapshot()->focusedCopy->item.id, CollectionItemID("item-charizard-2"));
    EXPECT_FALSE(page->didDeleteFocusedCopy());
}

TEST_F(CardDetailsViewModelTest, MarketplacesFollowTheTaxonomyWithExactLinksOnlyForMappedWebProducts)
{
    // Each row tries one way to choose a destination. 'exact' and 'provider_mapping' rows with an
    // https product link lead to the product. The 'search' row uses its search link although it
    // has a product link too. The last row is marked 'exact', but its link is no web address, so a
    // search is built instead.
    database->execute(
        "INSERT INTO marketplace_products (id, card_id, marketplace_id, product_url, search_url, match_type) VALUES "
        "('p-tcg', 'card.tcgdex.base1-58', 'mkt-tcgplayer', 'https://tcg.example/p/58', NULL, 'exact'),"
        "('p-cm', 'card.tcgdex.base1-58', 'mkt-cardmarket', 'https://cm.example/p/58', NULL, 'provider_mapping'),"
        "('p-ebay', 'card.tcgdex.base1-58', 'mkt-ebay', 'https://ebay.example/p/58', 'https://ebay.example/s/58',"
        " 'search'),"
        "('p-pc', 'card.tcgdex.base1-58', 'mkt-pricecharting', 'file:///etc/passwd', NULL, 'exact');");
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)));
    load(*page);

    struct Expected {
        const char* code;
        const char* destination;
        bool exact;
        const char* product;
    };
    const std::string query = "Pikachu%20Base%20Set%2058%20Common";
    // Kept in a named string because the table below stores just its c_str() pointer, which has to
    // stay valid through the loop.
    const std::string priceChartingSearch =
        "https://www.pricecharting.com/search-products?q=" + query + "&type=pokemon";
    // Taxonomy order is by name as stored ("eBay" after the capitalised names).
    const Expected expected[] = {
        {"cardmarket", "https://cm.example/p/58", true, "p-cm"},
        {"pricecharting", priceChartingSearch.c_str(), false, "p-pc"},
        {"tcgplayer", "https://tcg.example/p/58", true, "p-tcg"},
        {"ebay", "https://ebay.example/s/58", false, "p-ebay"},
    };
    const auto& marketplaces = page->marketplaces();
    ASSERT_EQ(marketplaces.size(), std::size(expected));
    for (std::size_t index = 0; index < marketplaces.size(); ++index) {
        const auto& comparison = marketplaces[index];
        EXPECT_EQ(comparison.marketplace.code, expected[index].code);
        EXPECT_EQ(comparison.destinationURL, expected[index].destination) << expected[index].code;
        EXPECT_EQ(comparison.isExactMatch, expected[index].exact) << expected[index].code;
        // The product stays attached even when the link is not exact: PriceCharting leads to a
        // search, yet still reports p-pc.
        ASSERT_TRUE(comparison.product.has_value()) << expected[index].code;
        EXPECT_EQ(comparison.product->id, MarketplaceProductID(expected[index].product));
    }
}

TEST_F(CardDetailsViewModelTest, OwnedPageOfADeletedCopyClosesWithoutAnError)
{
    auto page = model(CardDetailsIdentity::owned(CollectionItemID("item-pikachu-1")));
    load(*page);
    ASSERT_TRUE(page->snapshot().has_value());

    store->collection()->deleteItem(CollectionItemID("item-pikachu-1"));
    // The collection change reloads on a worker, however long a busy machine takes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->didDeleteFocusedCopy(); }, 20000));
    settle(*page);

    EXPECT_TRUE(page->didDeleteFocusedCopy());
    // A vanished copy closes the page and is no failure, so the error stays empty, unlike for a
    // missing catalog record.
    EXPECT_FALSE(page->snapshot().has_value());
    EXPECT_FALSE(page->errorMessage().has_value());
    EXPECT_FALSE(page->isLoading());
}

TEST_F(CardDetailsViewModelTest, MissingCatalogRecordShowsTheGenericError)
{
    auto page = model(CardDetailsIdentity::catalog(CardID("card.tcgdex.nowhere-1")));
    QSignalSpy loading(page.get(), &CardDetailsViewModel::isLoadingChanged);
    load(*page);

    EXPECT_EQ(page->errorMessage(), L10n::text("error.generic"));
    EXPECT_FALSE(page->snapshot().has_value());
    EXPECT_FALSE(page->isLoading());
    // One change when the load starts and one when it fails; a flag left on would give 1.
    EXPECT_EQ(loading.count(), 2);
}

TEST_F(CardDetailsViewModelTest, OnlyTheNewestOfOverlappingLoadsPublishes)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    QSignalSpy published(page.get(), &CardDetailsViewModel::snapshotChanged);
    QSignalSpy marketplaces(page.get(), &CardDetailsViewModel::marketplacesChanged);
    QSignalSpy loading(page.get(), &CardDetailsViewModel::isLoadingChanged);

    bool firstDone = false;
    auto first = [&]() -> QCoro::Task<void> {
        auto running = page->load(true);
        co_await std::move(running);
        firstDone = true;
    };
    // Runs to the load's first suspension and returns, so the next load starts while this one is
    // still under way.
    first();
    load(*page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 10000));

    // Each start raises the generation, here from 0 to 2. The overtaken load still runs to its
    // end, as firstDone shows, but adds no second round of signals.
    EXPECT_EQ(page->loadGeneration(), 2);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(marketplaces.count(), 1);
    // Raised by the first load, lowered by the second; the overtaken load leaves it alone.
    EXPECT_EQ(loading.count(), 2);
    EXPECT_FALSE(page->isLoading());
}

TEST_F(CardDetailsViewModelTest, FieldsNotifyOnlyWhenTheirValueChanges)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)));
    load(*page);
    // Attached after the first load, so its signals are not counted. The second load reads the
    // same data, and an equal result must raise nothing.
    QSignalSpy published(page.get(), &CardDetailsViewModel::snapshotChanged);
    QSignalSpy marketplaces(page.get(), &CardDetailsViewModel::marketplacesChanged);
    QSignalSpy shown(&page->pageFlags(), &CardDetailsPageFlags::showAddChanged);
    QSignalSpy photo(&page->pageFlags(), &CardDetailsPageFlags::personalPhotoEditorDataChanged);

    load(*page);
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(marketplaces.count(), 0);

    // Three calls, two changes: false to true, true to true, true to false.
    page->pageFlags().setShowAdd(true);
    page->pageFlags().setShowAdd(true);
    page->pageFlags().setShowAdd(false);
    EXPECT_EQ(shown.count(), 2);
    page->pageFlags().setPersonalPhotoEditorData(QByteArray("jpeg"));
    page->pageFlags().setPersonalPhotoEditorData(QByteArray("jpeg"));
    EXPECT_EQ(photo.count(), 1);

    store->collection()->incrementQuantity(CollectionItemID("item-pikachu-1"), 2);
    // The collection change reloads on a worker, however long a busy machine takes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return published.count() > 0; }, 20000));
    settle(*page);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(page->snapshot()->ownedQuantity, 3);
}

TEST_F(CardDetailsViewModelTest, PricingChangesWhileIdleCoalesceIntoTwoQuietReloads)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    load(*page);
    QSignalSpy loading(page.get(), &CardDetailsViewModel::isLoadingChanged);
    const auto before = page->loadGeneration();

    // The workers are held until all three changes are delivered, so a busy machine cannot finish the first reload
    // before the other two arrive.
    QSemaphore workersHeld;
    auto* const pool = QThreadPool::globalInstance();
    const int workerCount = pool->maxThreadCount();
    // One blocking task per pool thread leaves no worker free for the reload. The semaphore starts
    // at zero, so the tasks sleep until the release below hands out one permit for each of them.
    for (int worker = 0; worker < workerCount; ++worker) {
        pool->start([&workersHeld] { workersHeld.acquire(); });
    }
    for (int change = 0; change < 3; ++change) {
        notifications.post(NotificationName::pricingDidChange);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->changeObservers().externalReload().isPending());
    workersHeld.release(workerCount);
    settle(*page);

    // Three notices give two reloads: the first starts at once, the other two collapse into one
    // run after it. That second run is needed because the first may have read its data before the
    // later changes.
    EXPECT_EQ(page->loadGeneration() - before, 2);
    EXPECT_EQ(page->changeObservers().externalReload().runCount(), 2);
    EXPECT_EQ(loading.count(), 0);
}

TEST_F(CardDetailsViewModelTest, ReleasedModelIgnoresLaterNotifications)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    load(*page);
    // Delivered before the release, run after it.
    notifications.post(NotificationName::collectionDidChange);
    notifications.post(NotificationName::pricingDidChange);
    page.reset();
    notifications.post(NotificationName::collectionDidChange);
    notifications.post(NotificationName::pricingDidChange);
    testing::settleStartedWork();

    // The released model's observers are gone: a new model is the only one listening.
    auto next = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    notifications.post(NotificationName::collectionDidChange);
    settle(*next);
    // load() is never called on this model, so its generation counts reloads from notices: one
    // post, one reload.
    EXPECT_EQ(next->loadGeneration(), 1);
}

TEST_F(CardDetailsViewModelTest, PageThatComesBackReloadsOnCollectionChangesAgain)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    load(*page);
    EXPECT_TRUE(page->changeObservers().observesCollection());

    // Stops observing the collection but keeps observing pricing. The generation is read after
    // this call, so the later checks hold whatever cancelling did to the number.
    page->cancelOwnedWork();
    EXPECT_FALSE(page->changeObservers().observesCollection());
    EXPECT_TRUE(page->changeObservers().observesPricing());
    const auto parked = page->loadGeneration();
    notifications.post(NotificationName::collectionDidChange);
    settle(*page);
    EXPECT_EQ(page->loadGeneration(), parked);

    // Asking twice must register once; two registrations would turn the single post into two
    // requests and could pass parked + 1.
    page->changeObservers().observeCollectionChanges();
    page->changeObservers().observeCollectionChanges();
    notifications.post(NotificationName::collectionDidChange);
    settle(*page);
    EXPECT_EQ(page->loadGeneration(), parked + 1);
}

} // namespace
} // namespace tessavane
