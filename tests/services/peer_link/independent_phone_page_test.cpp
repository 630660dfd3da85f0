#include "data/stores/catalog/catalog_store.h"
#include "foundation/localization/l10n.h"
#include "services/peer_link/independent_phone.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/portability/collection_backup_service.h"

#include <condition_variable>
#include <mutex>

namespace tessavane::testing {
namespace {

using namespace independent_phone;

// What the phone page says, on both its cards, of the phone written from the protocol document.
class IndependentPhonePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasPython()) {
            GTEST_SKIP() << "python3 is not installed";
        }
    }

    // The desktop, and the phone started with `options`, paired by their users; discovery browses on one port
    // throughout, where the phone announces itself again once it is started anew.
    void pair(const std::vector<std::string>& options, LocalCollectionImageCheck checkImages = {})
    {
        desktop.emplace(desktopStorage.path(), freeLoopbackDatagramPort(), std::move(checkImages));
        phone.emplace(phoneStorage.path(), desktop->browsePort(), options);
        ASSERT_EQ(phone->fingerprint.size(), 64U) << phone->transcript();
        pairWithPhone(*desktop, *phone);
    }

    // The phone's app closed and opened again, and picked again by the desktop's user.
    void reconnect(const std::vector<std::string>& options)
    {
        phone->command("close");
        ASSERT_TRUE(phone->waitFor("closed ")) << phone->transcript();
        ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->catalogs->isPeerConnected(); }));
        phone.reset();
        auto& again = phone.emplace(phoneStorage.path(), desktop->browsePort(), options);
        ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->catalogs->discoveredPeers().empty(); }));
        desktop->call([&] { desktop->catalogs->invitePeer({again.fingerprint}); });
        ASSERT_TRUE(again.waitFor("connected ")) << again.transcript();
        ASSERT_TRUE(desktop->waitUntil([&] { return desktop->collection->canSyncNow(); })) << again.transcript();
        // Long enough for each card's watch to have taken the link as it is.
        ASSERT_TRUE(desktop->waitForDiscoveryPasses(4));
    }

    std::string collectionStatus()
    {
        return desktop->call([&] { return desktop->collection->statusTitle().resolve(); });
    }
    std::optional<std::string> collectionError()
    {
        return desktop->call([&] { return desktop->collection->lastErrorMessage(); });
    }
    std::string catalogStatus()
    {
        return desktop->call([&] { return desktop->catalogs->statusTitle().resolve(); });
    }

    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    std::optional<PhoneLinkedDesktop> desktop;
    std::optional<IndependentPhone> phone;
};

// A sync that a restore ended, then one the phone refused: the collection card says the last sync failed and why, and
// never that the collection is up to date while the restored collection lacks the phone's copy; a reconnect changes
// nothing of it.
TEST_F(IndependentPhonePageTest, AfterARestoreEndedASyncAndTheNextWasRefusedTheCardShowsThatOutcome)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool batchOpen = false;
    bool restored = false;
    // The desktop's batch of the sync the restore ends is held while it is read.
    const auto holdTheBatch = [&](const std::vector<LocalCollectionImageDescriptor>& listed,
                                  const std::filesystem::path& root) {
        std::unique_lock lock(mutex);
        if (holding) {
            holding = false;
            batchOpen = true;
            changed.notify_all();
            changed.wait(lock, [&] { return restored; });
        }
        return LocalCollectionBatchSender::verifiedImages(listed, root);
    };
    const std::vector<std::string> options{"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2"};
    ASSERT_NO_FATAL_FAILURE(pair(options, holdTheBatch));
    auto& database = desktop->catalog.database();
    CollectionBackupService backups(database, desktop->catalog.folder(), "1.0.0");
    const auto backup = backups.createPersonalBackup(false, false, desktopStorage.path() / "backups").directory;
    syncFromDesktop(*desktop, *phone);
    ASSERT_EQ(collectionStatus(), L10n::text("collection_sync.complete"));

    {
        std::lock_guard lock(mutex);
        holding = true;
    }
    desktop->call([&] { desktop->collection->syncNow([] {}); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, patience, [&] { return batchOpen; })) << phone->transcript();
    }
    backups.restore(backup, database);
    {
        std::lock_guard lock(mutex);
        restored = true;
        changed.notify_all();
    }
    ASSERT_TRUE(phone->waitFor("collection-failed ")) << phone->transcript();
    ASSERT_TRUE(desktop->waitUntil(
        [&] { return desktop->collection->persistent().currentSyncState == LocalCollectionSyncRuntimeState::failed; }));
    EXPECT_EQ(collectionStatus(), L10n::text("collection_sync.status_failed"));
    ASSERT_EQ(desktop->call([&] {
        return database.scalarInt("SELECT COUNT(*) FROM collection_items WHERE id = 'item-pocket';");
    }),
              0)
        << "the restored collection lacks the phone's copy";

    phone->command("refuse-sync incompatible-protocol");
    // The failed sync is shown before it has let go: Sync Now is offered again once it has.
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->collection->canSyncNow(); })) << phone->transcript();
    std::atomic<bool> ended = false;
    desktop->call([&] { desktop->collection->syncNow([&] { ended = true; }); });
    ASSERT_TRUE(phone->waitFor("collection-refused ")) << phone->transcript();
    ASSERT_TRUE(desktop->waitUntil([&] { return ended.load(); }));
    ASSERT_TRUE(desktop->waitForDiscoveryPasses(4));
    const auto refusal = L10n::text("collection_sync.incompatible_protocol");
    EXPECT_EQ(collectionStatus(), L10n::text("collection_sync.status_failed"));
    EXPECT_EQ(collectionError(), refusal);

    ASSERT_NO_FATAL_FAILURE(reconnect(options));
    EXPECT_EQ(collectionStatus(), L10n::text("collection_sync.status_failed"));
    EXPECT_EQ(collectionError(), refusal);
}

// The phone's user turns the catalog down; later the phone asks for it and installs it. Once the phone's status names
// this desktop's catalog the card no longer says it was declined, a reconnect does not bring that back, and the
// desktop offers the phone nothing it holds already.
TEST_F(IndependentPhonePageTest, ADeclineClearsOnceThePhoneHoldsTheCatalogAndNothingHeldIsOffered)
{
    ASSERT_NO_FATAL_FAILURE(pair({"--decline-catalog"}));
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->canSendCatalog(); })) << phone->transcript();
    std::atomic<bool> sent = false;
    desktop->call([&] { desktop->catalogs->sendCatalog([&] { sent = true; }); });
    ASSERT_TRUE(phone->waitFor("catalog-offer ")) << phone->transcript();
    ASSERT_TRUE(desktop->waitUntil([&] { return sent.load(); }));
    EXPECT_EQ(catalogStatus(), L10n::text("catalog_sync.status_declined"));

    phone->command("request-catalog");
    ASSERT_TRUE(phone->waitFor("catalog-installed ")) << phone->transcript();
    const auto upToDate = L10n::text("catalog_sync.catalog_up_to_date");
    EXPECT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->statusTitle().resolve() == upToDate; }))
        << catalogStatus();
    EXPECT_FALSE(desktop->call([&] { return desktop->catalogs->lastErrorMessage(); }).has_value());
    // Nor does the record a launch reads. The check runs on the desktop's thread, where the database is.
    const auto stored = [&] { return CatalogStore(desktop->catalog.database()).loadCatalogSyncPersistentState(); };
    EXPECT_TRUE(desktop->waitUntil([&] { return !stored().lastSyncFailureCode; }));
    EXPECT_NE(desktop->call(stored).currentSyncState, CatalogSyncRuntimeState::failed);

    EXPECT_FALSE(desktop->call([&] { return desktop->catalogs->canSendCatalog(); }));
    sent = false;
    desktop->call([&] { desktop->catalogs->sendCatalog([&] { sent = true; }); });
    ASSERT_TRUE(desktop->waitUntil([&] { return sent.load(); }));
    ASSERT_TRUE(desktop->waitForDiscoveryPasses(4));
    EXPECT_EQ(phone->linesStartingWith("catalog-offer ").size(), 1U) << "offered a catalog the phone holds";
    EXPECT_EQ(catalogStatus(), upToDate);

    ASSERT_NO_FATAL_FAILURE(reconnect({"--decline-catalog"}));
    EXPECT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->statusTitle().resolve() == upToDate; }))
        << catalogStatus();
    EXPECT_FALSE(desktop->call([&] { return desktop->catalogs->canSendCatalog(); }));
}

} // namespace
} // namespace tessavane::testing
