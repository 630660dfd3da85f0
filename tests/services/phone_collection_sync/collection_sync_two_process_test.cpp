#include "collection_sync_device.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/scanning/scan_store.h"
#include "data/support/exported_collection_batch.h"
#include "foundation/concurrency/background_job_thread.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"
#include "foundation/logging/app_logger.h"
#include "services/collection/collection_item_photo_service.h"
#include "services/collection/database_photo_stores.h"
#include "services/feedback/executor_timer_source.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/linked_desktop.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_phone_process.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "support/encoded_pictures/encoded_pictures.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <thread>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;
using RuntimeState = LocalCollectionSyncRuntimeState;
namespace Keys = CatalogFixtureKeys;

// Every column of each copy by its id, but `created_at`: a received copy's row is created when it arrives, as the
// record carries no creation time.
std::map<std::string, std::string> wholeItemRows(SQLiteDatabase& database)
{
    std::map<std::string, std::string> rows;
    auto statement = database.prepare("SELECT * FROM collection_items ORDER BY id;");
    while (statement.step()) {
        std::string row;
        for (int column = 0; column < statement.columnCount(); ++column) {
            const std::string name = sqlite3_column_name(statement.handle(), column);
            if (name != "created_at") {
                row += name + "=" + statement.text(column).value_or("NULL") + ";";
            }
        }
        rows[statement.string(0)] = row;
    }
    return rows;
}

// The desktop as the application has it, with the collection sync coordinator over the shared link runtime; its
// own database and storage root.
class CollectionDesktop : public LinkedDesktop {
public:
    explicit CollectionDesktop(const fs::path& storage)
        : CollectionDesktop(storage, nullptr, true)
    {
    }
    // Over a database that outlives it, so that a desktop launched again over the same storage finds what it left;
    // `fill` for a first launch.
    CollectionDesktop(const fs::path& storage, CatalogFixture& database, bool fill)
        : CollectionDesktop(storage, &database, fill)
    {
    }
    ~CollectionDesktop()
    {
        shutDown([&] { coordinator.reset(); });
    }

private:
    CollectionDesktop(const fs::path& storage, CatalogFixture* database, bool fill)
        : LinkedDesktop(storage)
        , ownedCatalog(database ? nullptr : std::make_unique<CatalogFixture>())
        , catalog(database ? *database : *ownedCatalog)
    {
        fs::create_directories(root());
        if (fill) {
            fillDesktopCollection(catalog.database(), root());
        }
        before = collectionOf(catalog.database());
        beforeItems = wholeItemRows(catalog.database());
        call([&] {
            coordinator = std::make_shared<PhoneCollectionSyncCoordinator>(
                catalog.database(), *images, root(), runtime,
                PhoneCollectionSyncCoordinator::Environment{executor(), timers(), backgroundRunner(), defaults(),
                                                            [] { return std::string("Desk"); }, nullptr, nullptr,
                                                            this->storage() / "tmp"});
            coordinator->bootstrap([this] { booted = true; });
        });
        EXPECT_TRUE(waitUntil([&] { return booted.load(); }));
    }

    std::unique_ptr<CatalogFixture> ownedCatalog;

public:
    // Once the phone shows, the connect button and the phone picked, then both users confirm the code.
    void pair(PhoneProcess& phone)
    {
        ASSERT_TRUE(waitUntil([&] { return !coordinator->discoveredPeers().empty(); }));
        call([&] {
            coordinator->connectPeer();
            coordinator->invitePeer(coordinator->discoveredPeers().front().id);
        });
        ASSERT_TRUE(phone.waitFor("code ")) << phone.transcript();
        ASSERT_TRUE(waitUntil([&] { return coordinator->inboundInvitationName().has_value(); }));
        call([&] { runtime.session()->acceptInvitation(); });
        phone.send("accept");
        ASSERT_TRUE(phone.waitFor("connected ")) << phone.transcript();
        ASSERT_TRUE(waitUntil([&] { return coordinator->canSyncNow(); }));
    }

    fs::path root() const { return storage() / "root"; }

    // Staged batches and image bytes in the root, received resources in the link's folder.
    std::vector<std::string> leftoverFiles() const
    {
        std::vector<std::string> found;
        for (const auto& folder : {root(), storage() / "tmp" / "CollectionSyncIncoming"}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(folder, error)) {
                const auto name = entry.path().filename().string();
                if (name.starts_with("qvd-") || name.starts_with("incoming-image-")) {
                    found.push_back(name);
                }
            }
        }
        return found;
    }

    CatalogFixture& catalog;
    std::map<std::string, std::vector<std::string>> before;
    std::map<std::string, std::string> beforeItems;
    std::shared_ptr<PhoneCollectionSyncCoordinator> coordinator;
    std::atomic<bool> booted = false;
    std::shared_ptr<ImageCacheManager> images = personalImageCache(storage() / "root");
};

// The phone's storage: a database with the small catalog and its own collection, photos under its root.
class CollectionPhone {
public:
    explicit CollectionPhone(int extraCopies = 0, const std::function<void(SQLiteDatabase&)>& alsoHeld = {})
    {
        fs::create_directories(root());
        SQLiteDatabase db(database);
        db.open();
        db.ensureSchema("1.0.0");
        fillSmallCatalog(db);
        fillPhoneCollection(db, root());
        if (alsoHeld) {
            alsoHeld(db);
        }
        if (extraCopies > 0) {
            // Enough copies and photo bytes that the batch and the images take a while on the link.
            // Copies of the phone's favourite card are favourites, as marking the card leaves every copy.
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                       std::to_string(extraCopies) +
                       ") INSERT INTO collection_items (id, card_id, quantity, location_id, notes, is_favorite, "
                       "created_at, updated_at) SELECT 'bulk-' || i, 'card.tcgdex.sv03-030', 1, 'loc-main', "
                       "hex(randomblob(200)), 1, '2025-05-01T00:00:00.000Z', '2025-05-01T00:00:00.000Z' FROM n;");
            for (int photo = 0; photo < 4; ++photo) {
                addPhoto(db, root(), "bulk-" + std::to_string(photo + 1), CatalogFixtureKeys::hoOh,
                         std::string(3'000'000, static_cast<char>('a' + photo)));
            }
        }
        before = collectionOf(db);
        beforeItems = wholeItemRows(db);
        db.close();
    }

    std::unique_ptr<PhoneProcess> start(CollectionDesktop& desktop, std::vector<std::string> options = {})
    {
        options.insert(options.begin(), {"--collection", database.string()});
        return std::make_unique<PhoneProcess>(storage.path(), "Phone", desktop.browsePort(), std::move(options));
    }

    std::map<std::string, std::vector<std::string>> collection() const
    {
        SQLiteDatabase db(database);
        db.open();
        auto held = collectionOf(db);
        db.close();
        return held;
    }
    std::map<std::string, std::string> items() const
    {
        SQLiteDatabase db(database);
        db.open();
        auto held = wholeItemRows(db);
        db.close();
        return held;
    }
    LocalCollectionSyncPersistentState state() const
    {
        SQLiteDatabase db(database);
        db.open();
        auto held = PhoneSyncStateStore(db).loadLocalCollectionSyncState();
        db.close();
        return held;
    }

    fs::path root() const { return storage.path() / "root"; }

    TemporaryDirectory storage;
    fs::path database = storage.path() / "phone.sqlite";
    std::map<std::string, std::vector<std::string>> before;
    std::map<std::string, std::string> beforeItems;
};

// The photo each copy with one points at, by copy id.
std::map<std::string, std::string> photoLinks(SQLiteDatabase& database)
{
    std::map<std::string, std::string> links;
    for (const auto& [item, photo] :
         database.query("SELECT id, user_photo_image_id FROM collection_items WHERE user_photo_image_id IS NOT NULL;",
                        {}, [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); })) {
        links[item] = photo;
    }
    return links;
}

// Runs one sync the desktop starts and waits until both sides are done with it.
void syncFromDesktop(CollectionDesktop& desktop, PhoneProcess& phone)
{
    std::atomic<bool> done = false;
    desktop.call([&] { desktop.coordinator->syncNow([&] { done = true; }); });
    ASSERT_TRUE(desktop.waitUntil([&] { return done.load(); }));
    ASSERT_TRUE(phone.waitFor("collection-phase completed")) << phone.transcript();
}

// The phone starts a sync; true once the desktop has begun to receive the phone's batch.
bool phoneSyncReachesTheDesktop(CollectionDesktop& desktop, PhoneProcess& phone)
{
    std::atomic<bool> receiving = false;
    // Removed however the wait ends: the observer reads this function's locals.
    const struct Watch {
        ~Watch() { AppLogger::removeObserver(token); }
        decltype(AppLogger::addObserver({})) token;
    } watch{AppLogger::addObserver([&](const AppLogRecord& record) {
        if (record.message.starts_with("[collection.sync.metadata] direction=receive-begin")) {
            receiving = true;
        }
    })};
    phone.send("collection-sync");
    return desktop.waitUntil([&] { return receiving.load(); });
}

std::vector<std::string> unionOf(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    std::set<std::string> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    return {all.begin(), all.end()};
}

// Every photo row's file is in place and holds the bytes of its checksum.
void expectPhotosVerified(SQLiteDatabase& database, const fs::path& root)
{
    const auto rows =
        database.query("SELECT local_relative_path, checksum_sha256 FROM card_images WHERE kind = 'collectionPhoto';",
                       {}, [](SQLiteStatement& row) { return std::pair(*row.text(0), *row.text(1)); });
    ASSERT_FALSE(rows.empty());
    for (const auto& [path, checksum] : rows) {
        const auto bytes = readFileContents(root / path);
        ASSERT_TRUE(bytes) << path;
        EXPECT_EQ(Checksum::sha256(*bytes), checksum) << path;
    }
}

TEST(CollectionSyncTwoProcessTest, ASyncStartedOnEitherSideLeavesBothWithTheSameCollection)
{
    for (const bool desktopStarts : {true, false}) {
        SCOPED_TRACE(desktopStarts ? "desktop starts" : "phone starts");
        TemporaryDirectory storage;
        CollectionDesktop desktop(storage.path());
        CollectionPhone phoneSide;
        auto phone = phoneSide.start(desktop);
        ASSERT_FALSE(phone->fingerprint.empty());
        desktop.pair(*phone);

        std::atomic<bool> done = false;
        if (desktopStarts) {
            desktop.call([&] { desktop.coordinator->syncNow([&] { done = true; }); });
            ASSERT_TRUE(desktop.waitUntil([&] { return done.load(); }));
        } else {
            phone->send("collection-sync");
        }
        ASSERT_TRUE(phone->waitFor("collection-phase completed")) << phone->transcript();
        ASSERT_TRUE(desktop.waitUntil([&] {
            return desktop.coordinator->persistent().currentSyncState == RuntimeState::completed &&
                   !desktop.coordinator->isSyncing();
        }));
        phone->quit();

        const auto held = desktop.call([&] { return collectionOf(desktop.catalog.database()); });
        EXPECT_EQ(held, phoneSide.collection());
        EXPECT_EQ(held.at("items"), unionOf(desktop.before.at("items"), phoneSide.before.at("items")));
        const auto desktopState = desktop.call(
            [&] { return PhoneSyncStateStore(desktop.catalog.database()).loadLocalCollectionSyncState(); });
        const auto phoneState = phoneSide.state();
        for (const auto& state : {desktopState, phoneState}) {
            EXPECT_EQ(state.currentSyncState, RuntimeState::completed);
            EXPECT_TRUE(state.lastSyncToken);
            EXPECT_TRUE(state.lastSuccessfulSync);
            EXPECT_FALSE(state.lastError);
        }
        desktop.call([&] { expectPhotosVerified(desktop.catalog.database(), desktop.root()); });
        {
            SQLiteDatabase db(phoneSide.database);
            db.open();
            expectPhotosVerified(db, phoneSide.root());
        }
        EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());
    }
}

TEST(CollectionSyncTwoProcessTest, APhoneKilledMidSyncLeavesEachSideWholeAndTheFailureRecorded)
{
    struct Case {
        const char* name;
        // The moment the phone dies, told by a line of either side's log.
        bool phoneLine;
        std::string marker;
    };
    const std::vector<Case> cases{
        {"while its batch streams", true, "log [collection.sync.metadata] direction=send"},
        {"while its images install", false, "[collection.sync.image] event=installed"},
        {"before its completion", false, "[collection.sync.metadata] direction=send"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryDirectory storage;
        CollectionDesktop desktop(storage.path());
        CollectionPhone phoneSide(3000);
        auto phone = phoneSide.start(desktop);
        desktop.pair(*phone);

        std::atomic<bool> marked = false;
        // Removed however this case ends: the observer reads this case's locals.
        const struct Watch {
            ~Watch() { AppLogger::removeObserver(token); }
            decltype(AppLogger::addObserver({})) token;
        } watch{AppLogger::addObserver([&](const AppLogRecord& record) {
            if (!test.phoneLine && record.message.starts_with(test.marker)) {
                marked = true;
            }
        })};
        std::atomic<bool> done = false;
        desktop.call([&] { desktop.coordinator->syncNow([&] { done = true; }); });
        if (test.phoneLine) {
            ASSERT_TRUE(phone->waitFor(test.marker)) << phone->transcript();
        } else {
            ASSERT_TRUE(desktop.waitUntil([&] { return marked.load(); }));
        }
        phone->kill();

        ASSERT_TRUE(desktop.waitUntil([&] { return done.load(); }));
        EXPECT_EQ(desktop.call([&] { return desktop.coordinator->persistent().currentSyncState; }),
                  RuntimeState::failed);
        EXPECT_TRUE(desktop.call([&] { return desktop.coordinator->lastErrorMessage().has_value(); }));
        EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());
        // Each side holds its copies as they were, or the other side's batch applied whole: every copy of both,
        // each row as its side had it.
        auto whole = desktop.beforeItems;
        whole.insert(phoneSide.beforeItems.begin(), phoneSide.beforeItems.end());
        const auto desktopItems = desktop.call([&] { return wholeItemRows(desktop.catalog.database()); });
        EXPECT_TRUE(desktopItems == desktop.beforeItems || desktopItems == whole) << desktopItems.size();
        const auto phoneItems = phoneSide.items();
        EXPECT_TRUE(phoneItems == phoneSide.beforeItems || phoneItems == whole) << phoneItems.size();
    }
}

TEST(CollectionSyncTwoProcessTest, ASyncThePhoneStartedAndCutMidBatchShowsFailedWithItsReasonAndSyncNowOnceBack)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    CollectionPhone phoneSide(3000);
    auto phone = phoneSide.start(desktop);
    desktop.pair(*phone);
    syncFromDesktop(desktop, *phone);
    ASSERT_EQ(desktop.call([&] { return desktop.coordinator->statusTitle().key; }), "collection_sync.complete");

    // The phone starts, and is gone while its batch comes in.
    ASSERT_TRUE(phoneSyncReachesTheDesktop(desktop, *phone)) << phone->transcript();
    phone->kill();

    const auto interrupted = L10n::text("collection_sync.transfer_interrupted");
    ASSERT_TRUE(desktop.waitUntil([&] {
        return desktop.coordinator->persistent().currentSyncState == RuntimeState::failed &&
               !desktop.coordinator->isSyncing();
    }));
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->statusTitle().key; }), "collection_sync.status_failed");
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->lastErrorMessage(); }), interrupted);
    // The record is written off the link's executor, after the card shows it.
    const auto stored = [&] { return PhoneSyncStateStore(desktop.catalog.database()).loadLocalCollectionSyncState(); };
    EXPECT_TRUE(desktop.waitUntil([&] { return stored().currentSyncState == RuntimeState::failed; }));
    EXPECT_EQ(desktop.call(stored).lastError, interrupted);
    EXPECT_EQ(desktop.leftoverFiles(), std::vector<std::string>());

    // Back, the trusted phone links again by itself: the failure still shows, and Sync Collection Now can be pressed.
    // (The desktop looks for phones again, on a port of its own in this test, before the phone comes back.)
    ASSERT_TRUE(desktop.waitUntil(
        [&] { return desktop.runtime.session()->state().value == PeerLinkConnectionState::Case::browsing; }));
    phone = phoneSide.start(desktop);
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.coordinator->canSyncNow(); })) << phone->transcript();
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->statusTitle().key; }), "collection_sync.status_failed");
    syncFromDesktop(desktop, *phone);
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->statusTitle().key; }), "collection_sync.complete");
    phone->quit();
}

TEST(CollectionSyncTwoProcessTest, ASyncThePhoneStartedThatTheDesktopQuitIsShownInterruptedAfterARelaunch)
{
    TemporaryDirectory storage;
    CatalogFixture database;
    CollectionPhone phoneSide(3000);
    auto desktop = std::make_unique<CollectionDesktop>(storage.path(), database, true);
    auto phone = phoneSide.start(*desktop);
    desktop->pair(*phone);
    syncFromDesktop(*desktop, *phone);
    ASSERT_EQ(desktop->call([&] { return desktop->coordinator->statusTitle().key; }), "collection_sync.complete");

    // The phone starts; the desktop quits while the phone's batch comes in.
    ASSERT_TRUE(phoneSyncReachesTheDesktop(*desktop, *phone)) << phone->transcript();
    desktop.reset();
    phone->kill();

    CollectionDesktop relaunched(storage.path(), database, false);
    const auto interrupted = L10n::text("collection_sync.transfer_interrupted");
    EXPECT_EQ(relaunched.call([&] { return relaunched.coordinator->statusTitle().key; }),
              "collection_sync.status_failed");
    EXPECT_EQ(relaunched.call([&] { return relaunched.coordinator->lastErrorMessage(); }), interrupted);
    EXPECT_EQ(relaunched.call([&] { return PhoneSyncStateStore(database.database()).loadLocalCollectionSyncState(); })
                  .currentSyncState,
              RuntimeState::failed);

    // The trusted phone back: the interruption still shows, and Sync Collection Now can be pressed.
    phone = phoneSide.start(relaunched);
    ASSERT_TRUE(relaunched.waitUntil([&] { return relaunched.coordinator->canSyncNow(); })) << phone->transcript();
    EXPECT_EQ(relaunched.call([&] { return relaunched.coordinator->statusTitle().key; }),
              "collection_sync.status_failed");
    syncFromDesktop(relaunched, *phone);
    EXPECT_EQ(relaunched.call([&] { return relaunched.coordinator->statusTitle().key; }), "collection_sync.complete");
    phone->quit();
}

TEST(CollectionSyncTwoProcessTest, ACopyAndItsPhotoInOneBatchEndLinkedAndALinkMissingOnOneSideIsMended)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    CollectionPhone phoneSide;
    auto phone = phoneSide.start(desktop);
    desktop.pair(*phone);

    syncFromDesktop(desktop, *phone);
    const auto linked = std::map<std::string, std::string>{{"item-desk", "img-item-desk-front.jpg"},
                                                           {"item-phone", "img-item-phone-front.jpg"}};
    EXPECT_EQ(desktop.call([&] { return photoLinks(desktop.catalog.database()); }), linked);
    {
        SQLiteDatabase db(phoneSide.database);
        db.open();
        EXPECT_EQ(photoLinks(db), linked);
    }
    // The desktop's next batch names the photo of the copy it received.
    const auto next = desktop.call([&] { return exportedCollectionBatch(desktop.catalog.database()); });
    const auto copy = std::find_if(next.records.begin(), next.records.end(), [](const PersonalSyncRecord& record) {
        return record.recordType == SyncEntityType::collectionItem && record.recordName == "item-phone";
    });
    ASSERT_NE(copy, next.records.end());
    EXPECT_EQ(copy->fields.count("userPhotoImageID") ? copy->fields.at("userPhotoImageID") : "-",
              "img-item-phone-front.jpg");

    // A link lost here comes back with the next sync, the phone's copy still naming its photo.
    desktop.call([&] {
        desktop.catalog.database().execute("UPDATE collection_items SET user_photo_image_id = NULL WHERE id = "
                                           "'item-phone';");
    });
    syncFromDesktop(desktop, *phone);
    EXPECT_EQ(desktop.call([&] { return photoLinks(desktop.catalog.database()); }), linked);
    phone->quit();
}

// The photo files under a storage root's collection folder, relative to the root.
std::set<std::string> collectionPhotoFiles(const fs::path& root)
{
    std::set<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(root / "Images" / "Collection", error)) {
        if (entry.is_regular_file()) {
            files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return files;
}

TEST(CollectionSyncTwoProcessTest, APhonesPhotoIsShownOnItsCopyAndReplacedWithoutAFileLeftOnEitherSide)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    CollectionPhone phoneSide;
    // The phone keeps its photo under a name of its own, as a phone's camera names it.
    const auto taken = jpegOf(cv::Mat(140, 100, CV_8UC3, cv::Scalar(20, 90, 200)));
    {
        SQLiteDatabase db(phoneSide.database);
        db.open();
        addCopy(db, "item-snap", Keys::hoOh, 1);
        addPhoto(db, phoneSide.root(), "item-snap", Keys::hoOh, std::string(taken.begin(), taken.end()),
                 "IMG_0042.jpg");
        db.close();
    }
    auto phone = phoneSide.start(desktop);
    desktop.pair(*phone);
    syncFromDesktop(desktop, *phone);

    // The copy's photo is read where the phone's record put it, as the copy's page shows it.
    const CollectionItemID snap("item-snap");
    const auto shown = desktop.call([&] {
        DatabasePhotoStores stores(desktop.catalog.database());
        LocalImageStore files(desktop.root());
        return CollectionItemPhotoService(stores, stores, stores, files).readFile(snap);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, taken);

    // Replaced on the desktop: its file goes from both devices, the new one takes its place on both.
    const auto replacement = jpegOf(cv::Mat(140, 100, CV_8UC3, cv::Scalar(200, 30, 30)));
    desktop.call([&] {
        DatabasePhotoStores stores(desktop.catalog.database());
        LocalImageStore files(desktop.root());
        CollectionItemPhotoService(stores, stores, stores, files).saveEditedImage(replacement, snap);
    });
    const std::set<std::string> expected{"Images/Collection/item-desk/front.jpg",
                                         "Images/Collection/item-phone/front.jpg",
                                         "Images/Collection/item-snap/front.jpg"};
    EXPECT_EQ(collectionPhotoFiles(desktop.root()), expected);
    syncFromDesktop(desktop, *phone);
    phone->quit();
    EXPECT_EQ(collectionPhotoFiles(phoneSide.root()), expected);
    const auto onDesktop = desktop.call([&] { return collectionOf(desktop.catalog.database()).at("photos"); });
    EXPECT_EQ(onDesktop, phoneSide.collection().at("photos"));
    {
        SQLiteDatabase db(phoneSide.database);
        db.open();
        expectPhotosVerified(db, phoneSide.root());
    }
    desktop.call([&] { expectPhotosVerified(desktop.catalog.database(), desktop.root()); });
}

// Until the desktop's discovery monitor has made `count` more passes, each of which may invite a phone.
void waitForDiscoveryPasses(CollectionDesktop& desktop, std::uint64_t count)
{
    const auto from = desktop.call([&] { return desktop.coordinator->discoveryPassCount(); });
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.coordinator->discoveryPassCount() >= from + count; }));
}

TEST(CollectionSyncTwoProcessTest, APhoneGreetingWithANewerVersionKeepsItsLinkIsToldOnceAndIsNotInvitedAgain)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    CollectionPhone phoneSide;
    auto phone = phoneSide.start(desktop);
    desktop.pair(*phone);

    phone->send(R"(send-camera {"hello":{"displayName":"Phone","protocolVersion":4,"role":"iPhoneAdvertiser",)"
                R"("sessionID":"6F9619FF-8B86-4D11-B42D-00C04FC964FF"},"kind":"hello","protocolVersion":3,)"
                R"("sentAt":"2026-12-31T02:55:16.123Z"})");
    ASSERT_TRUE(desktop.waitUntil(
        [&] { return desktop.runtime.session()->state().value == PeerLinkConnectionState::Case::incompatible; }));
    // Some passes of the discovery monitor, which invites a trusted phone whenever the link rests.
    waitForDiscoveryPasses(desktop, 3);
    const auto countOf = [&](const std::string& prefix) {
        const auto lines = phone->lines();
        return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.starts_with(prefix); });
    };
    EXPECT_EQ(desktop.call([&] { return desktop.runtime.session()->state().value; }),
              PeerLinkConnectionState::Case::incompatible);
    // The card says why nothing syncs, and offers no sync that could only fail.
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->statusTitle().key; }),
              "collection_sync.incompatible_protocol");
    EXPECT_FALSE(desktop.call([&] { return desktop.coordinator->canSyncNow(); }));
    // A sync the phone asks for is refused as from a phone that is not there; the card gives the version as why.
    phone->send("collection-sync");
    ASSERT_TRUE(phone->waitFor("collection-error peerUnavailable")) << phone->transcript();
    // The refusal came over the link after whatever the desktop sent it during those passes.
    EXPECT_EQ(countOf("state disconnected"), 0) << phone->transcript();
    ASSERT_TRUE(desktop.waitUntil([&] {
        return desktop.coordinator->persistent().currentSyncState == RuntimeState::failed &&
               !desktop.coordinator->isSyncing();
    }));
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->lastErrorMessage(); }),
              L10n::text("collection_sync.incompatible_protocol"));
    EXPECT_EQ(countOf("connected "), 1) << phone->transcript();

    // Once it has gone, the phone is not invited again by itself; the user's own pick of it is.
    phone->quit();
    // The desktop looks for phones again (on a port of its own in this test) before the phone comes back.
    ASSERT_TRUE(desktop.waitUntil(
        [&] { return desktop.runtime.session()->state().value == PeerLinkConnectionState::Case::browsing; }));
    phone = phoneSide.start(desktop);
    ASSERT_TRUE(desktop.waitUntil([&] {
        const auto& found = desktop.runtime.session()->discoveredPeers();
        return std::any_of(found.begin(), found.end(),
                           [&](const auto& peer) { return peer.id.rawValue == phone->fingerprint; });
    }));
    // Passes that each saw the phone and invited nothing.
    waitForDiscoveryPasses(desktop, 3);
    EXPECT_FALSE(desktop.call([&] { return desktop.runtime.session()->hasOutgoingInvitation(); }));
    EXPECT_EQ(desktop.call([&] { return desktop.runtime.session()->state().value; }),
              PeerLinkConnectionState::Case::browsing);
    EXPECT_EQ(countOf("connected "), 0) << phone->transcript();
    desktop.call([&] { desktop.coordinator->invitePeer(desktop.coordinator->discoveredPeers().front().id); });
    ASSERT_TRUE(phone->waitFor("connected ")) << phone->transcript();
    EXPECT_TRUE(desktop.waitUntil([&] { return desktop.coordinator->canSyncNow(); }));
    phone->quit();
}

TEST(CollectionSyncTwoProcessTest, ACopyDeletedOnEitherSideTakesItsPhotoFromThePhoneWithItOnTheOther)
{
    for (const bool onTheDesktop : {true, false}) {
        SCOPED_TRACE(onTheDesktop ? "deleted on the desktop" : "deleted on the phone");
        TemporaryDirectory storage;
        CollectionDesktop desktop(storage.path());
        CollectionPhone phoneSide;
        const auto snapPhoto = "Images/Collection/item-snap/IMG_0042.jpg";
        {
            SQLiteDatabase db(phoneSide.database);
            db.open();
            addCopy(db, "item-snap", Keys::hoOh, 1);
            addPhoto(db, phoneSide.root(), "item-snap", Keys::hoOh, "snap photo bytes", "IMG_0042.jpg");
            db.close();
        }
        auto phone = phoneSide.start(desktop);
        desktop.pair(*phone);
        syncFromDesktop(desktop, *phone);
        ASSERT_TRUE(collectionPhotoFiles(desktop.root()).contains(snapPhoto));
        const auto others = collectionPhotoFiles(desktop.root()).size() - 1;

        if (onTheDesktop) {
            // As the copy's page deletes it, the file it leaves with it.
            desktop.call([&] {
                if (const auto left = CollectionStore(desktop.catalog.database())
                                          .deleteCollectionItem(CollectionItemID("item-snap"), true,
                                                                CollectionActivitySource::manual)) {
                    LocalImageStore(desktop.root()).removeCollectionPhotos({*left});
                }
            });
        } else {
            // Deleted in the phone's own database while it runs, as its app deletes a copy.
            SQLiteDatabase db(phoneSide.database);
            db.open();
            CollectionStore(db).deleteCollectionItem(CollectionItemID("item-snap"), true,
                                                     CollectionActivitySource::manual);
            db.close();
        }
        syncFromDesktop(desktop, *phone);
        phone->quit();

        // The side that took the deletion holds neither the photo's row nor its file; every other photo stays.
        const auto receiver = onTheDesktop ? phoneSide.root() : desktop.root();
        const auto photos = onTheDesktop
                                ? phoneSide.collection().at("photos")
                                : desktop.call([&] { return collectionOf(desktop.catalog.database()); }).at("photos");
        EXPECT_FALSE(collectionPhotoFiles(receiver).contains(snapPhoto));
        EXPECT_EQ(collectionPhotoFiles(receiver).size(), others);
        EXPECT_EQ(photos.size(), others);
    }
}

TEST(CollectionSyncTwoProcessTest, ARecordThatCannotBeAppliedIsSetAsideAloneAndThePhoneIsToldWhich)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    // Ids the desktop does not know, as a phone with ids of its own would send them.
    CollectionPhone phoneSide(0, [](SQLiteDatabase& db) {
        db.execute("PRAGMA foreign_keys = OFF;");
        addCopy(db, "item-odd", CatalogFixtureKeys::hoOh, 1);
        addCopy(db, "item-lost", CatalogFixtureKeys::hoOh, 1);
        db.execute("UPDATE collection_items SET condition_id = 'nearMint' WHERE id = 'item-odd'; UPDATE "
                   "collection_items SET location_id = 'loc-gone' WHERE id = 'item-lost'; PRAGMA foreign_keys = ON;");
    });
    auto phone = phoneSide.start(desktop);
    desktop.pair(*phone);

    syncFromDesktop(desktop, *phone);
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->persistent().currentSyncState; }),
              RuntimeState::completed);
    const auto held = desktop.call([&] { return collectionOf(desktop.catalog.database()); });
    // Everything else of the phone's batch applied: its copy, wishlist entry, favourite and photo.
    for (const auto& [kind, rows] : phoneSide.before) {
        for (const auto& row : rows) {
            if (row.starts_with("item-lost")) {
                continue;
            }
            EXPECT_NE(std::find(held.at(kind).begin(), held.at(kind).end(), row), held.at(kind).end()) << row;
        }
    }
    EXPECT_EQ(desktop.call([&] {
        return desktop.catalog.database().query(
            "SELECT id || ':' || COALESCE(condition_id, '-') FROM collection_items WHERE id IN ('item-odd', "
            "'item-lost');",
            {}, [](SQLiteStatement& row) { return row.string(0); });
    }),
              std::vector<std::string>{"item-odd:-"});
    EXPECT_TRUE(phone->logged("peer-issue outcome=fieldDropped type=collectionItem id=item-odd field=conditionID"))
        << phone->transcript();
    EXPECT_TRUE(phone->logged("peer-issue outcome=setAside type=collectionItem id=item-lost")) << phone->transcript();
    phone->quit();
}

TEST(CollectionSyncTwoProcessTest, TheDesktopsBatchCarriesDatesAndEachImagesTrueSizeAndType)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    // A PNG kept without its type, as photos taken before the type was stored are.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(126, 'p');
    desktop.call(
        [&] { addPhoto(desktop.catalog.database(), desktop.root(), "item-desk", Keys::raichu, png, "b.png"); });
    // The phone without a collection of its own prints each record of the batch it receives.
    PhoneProcess phone(storage.path() / "phone", "Phone", desktop.browsePort());
    desktop.pair(phone);

    LocalCollectionChangesRequest request;
    request.transferID = UUID::random();
    phone.send("send-collection " +
               JSONCoding::encodeToString(encode(LocalCollectionSyncEnvelope::syncRequest(request))));
    ASSERT_TRUE(phone.waitFor("collection-file ")) << phone.transcript();

    std::set<std::string> kinds;
    for (const auto& line : phone.lines()) {
        if (!line.starts_with("collection-record ")) {
            continue;
        }
        std::istringstream words(line);
        std::string word, type, name, updatedAt, byteCount, mimeType;
        words >> word >> type >> name >> updatedAt >> byteCount >> mimeType;
        kinds.insert(type);
        EXPECT_TRUE(ISO8601::date(updatedAt.substr(std::string("updatedAt=").size()))) << line;
        if (type == "personalImage") {
            const bool isPNG = name == "img-item-desk-b.png";
            EXPECT_EQ(byteCount,
                      "byteCount=" + std::to_string(isPNG ? png.size() : std::string("desk photo bytes").size()))
                << line;
            // Bytes of no known format keep the type stored with them.
            EXPECT_EQ(mimeType, isPNG ? "mimeType=image/png" : "mimeType=image/jpeg") << line;
        }
    }
    EXPECT_TRUE(kinds.contains("cardFlag") && kinds.contains("personalImage")) << phone.transcript();
    phone.quit();
}

TEST(CollectionSyncTwoProcessTest, AResponderClosingRightAfterItsCompletionLeavesTheSyncRecordedAsDone)
{
    TemporaryDirectory storage;
    CollectionDesktop desktop(storage.path());
    CollectionPhone phoneSide;
    auto phone = phoneSide.start(desktop, {"--disconnect-after-complete", "1"});
    desktop.pair(*phone);
    const auto before = desktop.call([&] { return desktop.coordinator->persistent().lastSuccessfulSync; });

    syncFromDesktop(desktop, *phone);
    ASSERT_TRUE(phone->logged("PEER DISCONNECTED")) << phone->transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return !desktop.coordinator->isSyncing(); }));
    const auto state = desktop.call([&] { return desktop.coordinator->persistent(); });
    EXPECT_EQ(state.currentSyncState, RuntimeState::completed);
    EXPECT_TRUE(state.lastSuccessfulSync && state.lastSuccessfulSync != before);
    EXPECT_EQ(desktop.call([&] { return desktop.coordinator->lastErrorMessage(); }), std::nullopt);
    const auto stored =
        desktop.call([&] { return PhoneSyncStateStore(desktop.catalog.database()).loadLocalCollectionSyncState(); });
    EXPECT_EQ(stored.currentSyncState, RuntimeState::completed);
    phone->quit();
}

} // namespace
} // namespace tessavane::testing
