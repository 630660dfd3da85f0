#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "features/card_details/card_details_view_model.h"
#include "features/owned_copies/card_ownership_image_model.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "services/collection/collection_item_photo_service.h"
#include "services/images/image_cache_servicing.h"
#include "services/images/local_image_store.h"
#include "support/held_workers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Answers every card fetch with the same card under another set, and counts the fetches.
class ScriptedCatalogProvider final : public CatalogProvider {
public:
    using CatalogProvider::fetchCard;
    std::string sourceName() const override { return "tcgdex"; }
    std::string language() const override { return "en"; }
    CatalogTaxonomy fetchTaxonomy() override { return {}; }
    std::vector<CatalogIngestSeries> fetchSeries() override { return {}; }
    std::vector<CatalogIngestSet> fetchSetBriefs() override { return {}; }
    CatalogIngestSetWithCards fetchSet(const std::string&) override { return {}; }
    CatalogIngestCard fetchCard(const std::string& providerID) override
    {
        // The requested ID is echoed so the answer belongs to the card asked for, while the set is
        // always "base2". That mismatch lets a test see whether enrichment moves a page to the
        // provider's set.
        ++fetches;
        CatalogIngestCardData data;
        data.providerID = providerID;
        data.setProviderID = "base2";
        data.name = "Pikachu";
        data.localID = "58";
        return CatalogIngestCard(data);
    }
    // Atomic so that the count stays correct when a fetch runs on a worker thread while the test
    // reads it.
    std::atomic<int> fetches{0};
};

// Fails on every call, which gives the test a known error to follow through the view model.
class FailingPriceRefresh final : public CardPriceRefreshing {
public:
    void refresh(const CardID&) override { throw AppError::offline(); }
};

// Holds no bytes; answers only which pictures are stored.
class StoredPicturesCache final : public ImageCacheServicing {
public:
    explicit StoredPicturesCache(std::set<std::string> stored)
        : m_stored(std::move(stored))
    {
    }
    // Throws if a picture is actually requested, so the tests with this cache rest on the
    // existence answers below and not on image bytes.
    Bytes imageData(const ImageRequest&, const CancellationToken&) override { throw AppError::cache("none"); }
    void promoteInFlight(const std::string&, CatalogRequestPriority) override {}
    // Both existence checks answer from the same set of relative paths, so a path given to the
    // constructor counts as present and also as valid.
    bool fileExists(const std::string& path) override { return m_stored.contains(path); }
    bool validImageExists(const std::string& path) override { return m_stored.contains(path); }
    std::optional<Bytes> localImageData(const std::string&) override { return std::nullopt; }
    std::string storeLocal(const Bytes&, const std::string&) override { return {}; }
    void removeLocal(const std::string&) override {}

private:
    std::set<std::string> m_stored;
};

class CardDetailsOperationsTest : public ::testing::Test {
protected:
    // The catalog fixture owns the database; the shared pointer gets a deleter that does nothing,
    // so the connection is not destroyed twice. In return, nothing that holds this pointer may use
    // it after the fixture is gone.
    CardDetailsOperationsTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , store(std::make_shared<SQLiteCardRepository>(database, notifications))
    {
    }
    // Reloads started by change notices may still read the fixture's database on workers.
    ~CardDetailsOperationsTest() override
    {
        // Waiting once is not enough. The first wait ends the running jobs, processing events
        // delivers their results to this thread, and that may start further jobs, which the second
        // wait covers.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Builds a page wired to the fixture. A test passes only the dependencies it cares about;
    // store, database, notifications and search endpoint are overwritten here whatever the caller
    // put in them.
    std::unique_ptr<CardDetailsViewModel> model(CardDetailsIdentity identity, CardDetailsDependencies extra = {})
    {
        extra.store = store;
        extra.database = database;
        extra.notifications = &notifications;
        extra.webSearchEndpoint = "https://web.example";
        return std::make_unique<CardDetailsViewModel>(std::move(identity), std::move(extra));
    }

    // Runs one operation of the model to its end; the error it threw, if any.
    static std::exception_ptr run(std::function<QCoro::Task<void>()> operation)
    {
        // These locals and the lambda below are used by the coroutine after it suspends, so they
        // have to stay on this stack frame until it sets done.
        bool done = false;
        std::exception_ptr failure;
        auto body = [&]() -> QCoro::Task<void> {
            try {
                // The task is kept in a named variable so that it lives through the whole wait.
                auto running = operation();
                co_await running;
            } catch (...) {
                // An exception is stored instead of leaving the coroutine, so the caller can
                // compare it with null or rethrow it to check its type. Either way done is set
                // afterwards and the wait ends.
                failure = std::current_exception();
            }
            done = true;
        };
        // A QCoro task starts running as soon as it is called, so this goes up to the first
        // suspension; the event loop inside qWaitFor then carries it on.
        body();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return failure;
    }

    // The facade's change notice starts the page's own reload, which may supersede the operation's; waits for the
    // newest one to publish.
    static bool eventually(const std::function<bool()>& published) { return QTest::qWaitFor(published, 10000); }

    std::int64_t scalar(const std::string& sql) { return catalog.database().scalarInt(sql); }

    // Order matters: the constructor takes the database from the catalog, and the store is built
    // from the database and the notifications. Members are destroyed in reverse, so the catalog
    // goes last.
    testing::CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<SQLiteCardRepository> store;
};

TEST_F(CardDetailsOperationsTest, EnrichmentLeavesUserCardsAloneAndKeepsThePagesSet)
{
    auto provider = std::make_shared<ScriptedCatalogProvider>();

    // The user's own card goes first with the same provider, so the count of 0 below proves it
    // caused no fetch, and the later count of 1 belongs to the catalog card alone.
    auto userPage = model(CardDetailsIdentity::catalog(CardID(Keys::userPikachu)), {.catalogProvider = provider});
    EXPECT_EQ(run([&] { return userPage->load(true); }), nullptr);
    EXPECT_EQ(run([&] { return userPage->enrichFromProvider(); }), nullptr);
    EXPECT_EQ(provider->fetches, 0);
    EXPECT_FALSE(SettingsStore(catalog.database())
                     .metadata(std::string("provisional_enrichment.") + Keys::userPikachu)
                     .has_value());

    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)), {.catalogProvider = provider});
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    EXPECT_EQ(run([&] { return page->enrichFromProvider(); }), nullptr);
    EXPECT_EQ(provider->fetches, 1);
    // An enriched card leaves a marker in the settings metadata, keyed by a prefix plus the card
    // ID. The user card above has none.
    EXPECT_EQ(SettingsStore(catalog.database()).metadata(std::string("provisional_enrichment.") + Keys::pikachuBase),
              "1");
    ASSERT_TRUE(page->snapshot().has_value());
    // The provider answered with "base2", yet the page still shows the set it had in the fixture.
    EXPECT_EQ(page->snapshot()->catalog.set.id, SetID(Keys::baseSet));
}

TEST_F(CardDetailsOperationsTest, OperationsWithoutASnapshotFailAsCancelledAndChangeNothing)
{
    // The page is deliberately never loaded, so it has no snapshot for the operations to work
    // from.
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    // Each entry is a function and not a started task, so an operation begins only when run()
    // calls it and they do not overlap.
    const std::function<QCoro::Task<void>()> operations[] = {
        [&] { return page->copyActions().toggleFavorite(); }, [&] { return page->copyActions().toggleTrade(); },
        [&] { return page->copyActions().toggleSale(); },     [&] { return page->copyActions().duplicate(); },
        [&] { return page->copyActions().refreshPrice(); },   [&] { return page->copyActions().toggleWishlist(); },
        [&] { return page->copyActions().removePhoto(); },
    };
    const auto copiesBefore = scalar("SELECT COUNT(*) FROM collection_items;");
    for (const auto& operation : operations) {
        const auto failure = run(operation);
        ASSERT_NE(failure, nullptr);
        EXPECT_THROW(std::rethrow_exception(failure), CancellationError);
    }
    // Duplicating is among the operations tried, so an unchanged count shows that no copy was
    // added before the cancellation.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM collection_items;"), copiesBefore);
    // Retrying recognition is checked apart from the others because it is expected to fail with an
    // AppError.
    EXPECT_THROW(std::rethrow_exception(run([&] { return page->copyActions().retryLinkedRecognition(); })), AppError);
}

TEST_F(CardDetailsOperationsTest, FlagTogglesWriteAndReload)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)));
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    ASSERT_TRUE(page->snapshot() && page->snapshot()->focusedCopy);
    // A copy of the item as it was before any toggle. The trade and sale checks compare with it,
    // so they hold whichever way the fixture's flags start.
    const auto item = page->snapshot()->focusedCopy->item;

    // Looks the copy up anew on each call, because a reload replaces the snapshot. The callers
    // test the result before using it, as there may be no focused copy.
    const auto focused = [&] { return page->snapshot()->focusedCopy; };
    EXPECT_EQ(run([&] { return page->copyActions().toggleFavorite(); }), nullptr);
    // The favourite is compared with true and not with an earlier value, so the fixture's card
    // must start out as no favourite.
    EXPECT_TRUE(eventually([&] { return focused() && focused()->ownedCardFavorite; }));
    EXPECT_EQ(run([&] { return page->copyActions().toggleTrade(); }), nullptr);
    EXPECT_TRUE(eventually([&] { return focused() && focused()->item.isForTrade != item.isForTrade; }));
    EXPECT_EQ(run([&] { return page->copyActions().toggleSale(); }), nullptr);
    EXPECT_TRUE(eventually([&] { return focused() && focused()->item.isForSale != item.isForSale; }));
    // A second toggle must bring the flag back to its first value, in the snapshot and in the
    // stored row, where it is kept as 1 or 0.
    EXPECT_EQ(run([&] { return page->copyActions().toggleSale(); }), nullptr);
    EXPECT_TRUE(eventually([&] { return focused() && focused()->item.isForSale == item.isForSale; }));
    EXPECT_EQ(scalar("SELECT is_for_sale FROM collection_items WHERE id = '" + item.id.rawValue() + "';"),
              item.isForSale ? 1 : 0);
}

TEST_F(CardDetailsOperationsTest, DeletingTheCopyOfAnOwnedPageClosesIt)
{
    auto catalogPage = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)));
    EXPECT_EQ(run([&] { return catalogPage->load(true); }), nullptr);
    // The catalog page serves only to find the ID of an owned copy, which the second page is then
    // opened on.
    const auto itemID = catalogPage->snapshot()->focusedCopy->item.id;

    auto page = model(CardDetailsIdentity::owned(itemID));
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    ASSERT_TRUE(page->snapshot().has_value());
    EXPECT_EQ(run([&] { return page->copyActions().deleteFocusedCopy(); }), nullptr);
    // A page opened on a copy has nothing left to show once that copy is gone: it raises the flag
    // and drops its snapshot. A page opened on a card keeps both card and snapshot, as the next
    // test shows.
    EXPECT_TRUE(page->didDeleteFocusedCopy());
    EXPECT_FALSE(page->snapshot().has_value());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM collection_items WHERE id = '" + itemID.rawValue() + "';"), 0);
}

TEST_F(CardDetailsOperationsTest, DeletingTheFocusedCopyOfACardPagePostsARefreshAndReloads)
{
    int refreshes = 0;
    // The observer runs for each desktop refresh; the count must end at exactly one, so a repeated
    // notice would fail the test as well.
    const auto token =
        notifications.addObserver(NotificationName::desktopRefresh, [&](const Notification&) { ++refreshes; });
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)));
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    EXPECT_EQ(run([&] { return page->copyActions().deleteFocusedCopy(); }), nullptr);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(page->didDeleteFocusedCopy());
    ASSERT_TRUE(page->snapshot().has_value());
    // The card itself is still on the page, only without a copy in focus.
    EXPECT_FALSE(page->snapshot()->focusedCopy.has_value());
    // The observer refers to a local counter, while the notification center belongs to the fixture
    // and lives on after the test body, so it has to be removed here.
    notifications.removeObserver(token);
}

TEST_F(CardDetailsOperationsTest, APageClosedWhileItsCopyIsDeletedStillRemovesTheCopysPhotoAndPostsNothing)
{
    int refreshes = 0;
    const auto token =
        notifications.addObserver(NotificationName::desktopRefresh, [&](const Notification&) { ++refreshes; });
    const auto photos = std::make_shared<LocalImageStore>(catalog.folder());
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)), {.localImages = photos});
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    const auto itemID = page->snapshot()->focusedCopy->item.id;
    const auto photo = CollectionItemPhotoService::photoRelativePath(itemID);
    // Four bytes are enough, since the test only asks later whether the file can still be read.
    photos->storeLocal({0xFF, 0xD8, 0xFF, 0xD9}, photo);
    // Keeps background work from running until release(), so that the page is surely closed while
    // the deletion is still pending.
    testing::HeldWorkers workers;
    // Started without run(), which would wait for the end and leave no moment to close the page in
    // between.
    page->copyActions().deleteFocusedCopy();

    page.reset();
    workers.release();
    // The deletion may pass between workers and this thread several times. Each turn finishes the
    // queued jobs and then delivers their results, and 20 turns leave room for a chain of such
    // steps.
    for (int turn = 0; turn < 20; ++turn) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM collection_items WHERE id = '" + itemID.rawValue() + "';"), 0);
    EXPECT_FALSE(photos->readLocal(photo).has_value());
    // The row and the photo file are gone although the page is, but the refresh notice is not sent
    // once the page no longer exists.
    EXPECT_EQ(refreshes, 0);
    notifications.removeObserver(token);
}

// A picture file as the photo service and the image view read it.
std::vector<std::uint8_t> pictureBytes(QColor colour)
{
    // A real encoded picture is needed because the photo test checks that the stored file is a
    // valid image, which arbitrary bytes would not pass.
    QImage picture(100, 140, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage writes into an open device only, so the buffer is opened before saving; the bytes
    // collect in the array it wraps.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// As a phone's sync leaves a copy's photo: under the phone's own file name, its row naming that path; returns the
// path.
std::string givePhonePhoto(SQLiteDatabase& database, const LocalImageStore& photos, const CollectionItemID& itemID,
                           const std::vector<std::uint8_t>& taken)
{
    // For an item "abc" this gives "Images/Collection/abc/IMG_0042.PNG", a name that differs from
    // the one the photo service would choose for the same copy.
    const auto phonePath = "Images/Collection/" + itemID.rawValue() + "/IMG_0042.PNG";
    photos.storeLocal(taken, phonePath);
    // The image row is added first so that the copy never points at an ID that does not exist. It
    // names the base Pikachu as its card, so the item passed in should be a copy of that card.
    database.run("INSERT INTO card_images (id, card_id, kind, provider, local_relative_path, checksum_sha256, "
                 "created_at, updated_at) VALUES ('img-phone', ?, 'collectionPhoto', 'local', ?, 'x', "
                 "'2025-06-01T00:00:00.000Z', '2025-06-01T00:00:00.000Z');",
                 bindValues(std::string(Keys::pikachuBase), phonePath));
    database.run("UPDATE collection_items SET user_photo_image_id = 'img-phone' WHERE id = ?;",
                 bindValues(itemID.rawValue()));
    return phonePath;
}

TEST_F(CardDetailsOperationsTest, APhotoFromThePhoneIsShownWhereItLiesAndReplacedAndRemovedThereWithoutAFileLeft)
{
    const auto photos = std::make_shared<LocalImageStore>(catalog.folder());
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)), {.localImages = photos});
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    const auto itemID = page->snapshot()->focusedCopy->item.id;
    const auto taken = pictureBytes(Qt::darkCyan);
    const auto phonePath = givePhonePhoto(catalog.database(), *photos, itemID, taken);
    // The photo was written straight to disk and database, past the page, so it appears only after
    // another load.
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    // Asks the image model which path the page would display. It dereferences the snapshot and its
    // focused copy, so both must be present whenever it is called.
    const auto shown = [&] {
        const auto& snapshot = *page->snapshot();
        return CardOwnershipImageModel::from(*snapshot.focusedCopy, snapshot.catalog).personalPhotoPath();
    };
    EXPECT_EQ(shown(), phonePath);
    EXPECT_TRUE(photos->validImageExists(shown()));
    ASSERT_TRUE(page->copyActions().preparePersonalPhotoEditor());
    // The editor must receive the file as taken; equal sizes show that it read the phone's file
    // and not some other picture.
    EXPECT_EQ(page->pageFlags().personalPhotoEditorData()->size(), qsizetype(taken.size()));

    const auto replacement = pictureBytes(Qt::darkRed);
    EXPECT_EQ(run([&] {
                  return page->copyActions().attachPhoto(
                      QByteArray(reinterpret_cast<const char*>(replacement.data()), qsizetype(replacement.size())));
              }),
              nullptr);
    // The replacement is stored under the service's own path, so the shown path changes from the
    // phone's name to that one once the newest reload is published.
    EXPECT_TRUE(eventually([&] { return shown() == CollectionItemPhotoService::photoRelativePath(itemID); }));
    EXPECT_FALSE(photos->readLocal(phonePath).has_value());
    EXPECT_TRUE(photos->validImageExists(shown()));
    // The existing image row is reused: the same ID now names the new path. A count of 1 rules out
    // that the row was deleted or still points at the phone's file.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM card_images WHERE id = 'img-phone' AND local_relative_path = '" +
                     CollectionItemPhotoService::photoRelativePath(itemID) + "';"),
              1);

    EXPECT_EQ(run([&] { return page->copyActions().removePhoto(); }), nullptr);
    // Both places are checked, since removing the photo must leave neither the replacement nor the
    // phone's original behind.
    EXPECT_FALSE(photos->readLocal(CollectionItemPhotoService::photoRelativePath(itemID)).has_value());
    EXPECT_FALSE(
        std::filesystem::exists(catalog.folder() / "Images" / "Collection" / itemID.rawValue() / "IMG_0042.PNG"));
}

TEST_F(CardDetailsOperationsTest, DeletingACopyWhosePhotoCameFromThePhoneLeavesNeitherItsFileNorItsRow)
{
    const auto photos = std::make_shared<LocalImageStore>(catalog.folder());
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::pikachuBase)), {.localImages = photos});
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    const auto itemID = page->snapshot()->focusedCopy->item.id;
    const auto phonePath = givePhonePhoto(catalog.database(), *photos, itemID, pictureBytes(Qt::darkCyan));
    // Loads again so that the focused copy carries the phone's photo before it is deleted; the
    // first snapshot was taken without it.
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);

    EXPECT_EQ(run([&] { return page->copyActions().deleteFocusedCopy(); }), nullptr);
    // The file is looked for at the path from its row, not at the one the service would derive
    // from the item ID.
    EXPECT_FALSE(std::filesystem::exists(catalog.folder() / phonePath));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM card_images WHERE id = 'img-phone';"), 0);
}

TEST_F(CardDetailsOperationsTest, PriceRefreshFailureRestoresTheFlagAndPassesTheError)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)),
                      {.pricingRefresh = std::make_shared<FailingPriceRefresh>()});
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    const auto failure = run([&] { return page->copyActions().refreshPrice(); });
    ASSERT_NE(failure, nullptr);
    EXPECT_THROW(std::rethrow_exception(failure), AppError);
    // The flag has to fall back even when the refresh throws, or the page would go on reporting a
    // refresh in progress.
    EXPECT_FALSE(page->copyActions().isRefreshingPrice());

    // With no price refresher passed in, the same operation ends without an error and leaves the
    // flag down too.
    auto working = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    EXPECT_EQ(run([&] { return working->load(true); }), nullptr);
    EXPECT_EQ(run([&] { return working->copyActions().refreshPrice(); }), nullptr);
    EXPECT_FALSE(working->copyActions().isRefreshingPrice());
}

TEST_F(CardDetailsOperationsTest, WishlistToggleAddsOneEntryAndRemovesIt)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::raichu)));
    // Both pages load before any entry exists, so the second one still believes the card is not on
    // the wishlist when the first adds it.
    auto other = model(CardDetailsIdentity::catalog(CardID(Keys::raichu)));
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    EXPECT_EQ(run([&] { return other->load(true); }), nullptr);
    EXPECT_FALSE(page->wishlistItemID().has_value());

    EXPECT_EQ(run([&] { return page->copyActions().toggleWishlist(); }), nullptr);
    ASSERT_TRUE(page->wishlistItemID().has_value());
    // Copied by value, because the page's own optional is empty after the removal, when the ID is
    // needed for the last query.
    const auto entry = *page->wishlistItemID();

    // A page that does not know the entry yet updates it instead of adding another.
    EXPECT_EQ(run([&] { return other->copyActions().toggleWishlist(); }), nullptr);
    // The second page takes over the ID of the entry already there, and the table still holds one
    // row for the card.
    EXPECT_EQ(other->wishlistItemID(), entry);
    EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM wishlist_items WHERE card_id = '") + Keys::raichu + "';"), 1);

    // The first page knows its entry, so this toggle deletes the row instead of adding or updating
    // one.
    EXPECT_EQ(run([&] { return page->copyActions().toggleWishlist(); }), nullptr);
    EXPECT_FALSE(page->wishlistItemID().has_value());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM wishlist_items WHERE id = '" + entry.rawValue() + "';"), 0);
}

TEST_F(CardDetailsOperationsTest, TheMissingArtworkOfferStandsOnlyForACardWithNoStoredPicture)
{
    const CardID card(Keys::charizard);
    // Each case pairs the stored paths with whether the offer should stand. Either size alone,
    // small or large, is enough to withdraw it.
    const std::vector<std::pair<std::set<std::string>, bool>> cases{
        {{}, true},
        {{CatalogArtworkPaths::relativePath(card, ImageKind::cardSmall)}, false},
        {{CatalogArtworkPaths::relativePath(card, ImageKind::cardLarge)}, false},
    };
    for (const auto& [stored, offered] : cases) {
        auto page =
            model(CardDetailsIdentity::catalog(card), {.imageCache = std::make_shared<StoredPicturesCache>(stored)});
        EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
        EXPECT_EQ(page->artwork().offersMissingArtworkDownload(), offered) << stored.size();
    }
}

TEST_F(CardDetailsOperationsTest, ArtworkDownloadRenewsTheTokenAndFailsWhileArtworkIsMissing)
{
    auto page = model(CardDetailsIdentity::catalog(CardID(Keys::charizard)));
    EXPECT_EQ(run([&] { return page->load(true); }), nullptr);
    // The token is kept to compare afterwards; it must change even though no picture was fetched,
    // and only the change matters, not its value.
    const auto before = page->artwork().artworkReloadToken();
    // The empty artwork service fetches nothing; without an image cache nothing counts as missing.
    EXPECT_EQ(run([&] { return page->artwork().downloadMissingArtwork(); }), nullptr);
    EXPECT_NE(page->artwork().artworkReloadToken(), before);
    EXPECT_FALSE(page->artwork().isDownloadingArtwork());
}

} // namespace
} // namespace tessavane
