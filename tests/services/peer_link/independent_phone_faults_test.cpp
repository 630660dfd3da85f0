#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_item.h"
#include "services/peer_link/independent_phone.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/portability/collection_backup_service.h"
#include "support/captured_log.h"

#include <condition_variable>
#include <mutex>

namespace tessavane::testing {
namespace {

using namespace independent_phone;

std::int64_t countOf(PhoneLinkedDesktop& desktop, const std::string& sql)
{
    return desktop.call([&] { return desktop.catalog.database().scalarInt(sql); });
}

class IndependentPhoneFaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasPython()) {
            GTEST_SKIP() << "python3 is not installed";
        }
    }

    // The desktop, and the phone started with `options`, paired by their users.
    void pair(const std::vector<std::string>& options, std::uint16_t browsePort = 0,
              LocalCollectionImageCheck checkImages = {})
    {
        desktop.emplace(desktopStorage.path(), browsePort, std::move(checkImages));
        phone.emplace(phoneStorage.path(), desktop->browsePort(), options);
        ASSERT_EQ(phone->fingerprint.size(), 64U) << phone->transcript();
        pairWithPhone(*desktop, *phone);
    }

    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    std::optional<PhoneLinkedDesktop> desktop;
    std::optional<IndependentPhone> phone;
};

// The phone keeps the desktop's records as they came. The desktop's user takes a favourite away: the phone's copy of
// it must not bring it back, and the phone ends with the tombstone of the card's name.
TEST_F(IndependentPhoneFaultsTest, AFavouriteTakenAwayOnTheDesktopStaysAwayAndReachesThePhoneAsItsTombstone)
{
    ASSERT_NO_FATAL_FAILURE(pair({}));
    syncFromDesktop(*desktop, *phone);
    const std::string card = CatalogFixtureKeys::raichu;
    const auto flag = "cardFlag/" + card;
    ASSERT_FALSE(phone->record(flag).is_null()) << phone->transcript();
    EXPECT_FALSE(phone->record(flag).at("deleted").get<bool>());

    const auto favourite = [&] {
        return desktop->call([&] { return CollectionStore(desktop->catalog.database()).isCardFavorite(CardID(card)); });
    };
    desktop->call([&] { CollectionStore(desktop->catalog.database()).setCardFavoriteFlag(CardID(card), false, true); });
    syncFromDesktop(*desktop, *phone);
    EXPECT_FALSE(favourite()) << "the phone's older copy brought the favourite back";
    EXPECT_TRUE(phone->record(flag).at("deleted").get<bool>());
    EXPECT_EQ(countOf(*desktop, "SELECT COUNT(*) FROM sync_entity_metadata WHERE entity_type = 'cardFlag' AND "
                                "entity_id LIKE '%" +
                                    card + "';"),
              1);
    // Another sync with the tombstone on both sides changes nothing.
    syncFromDesktop(*desktop, *phone);
    EXPECT_FALSE(favourite());
}

// A favourite travels by the card's flag and by every copy of the card, and whichever way it comes the later change
// of the two sides stands, dated when it was made. The phone's user marks a copy before the desktop's user takes the
// card's favourite away: the copy does not bring it back, and the phone's copy takes the removal with its time. Marked
// again after that, the copy marks the card, dated by the phone; and a sync with both sides agreed applies nothing.
TEST_F(IndependentPhoneFaultsTest, AFavouriteThroughACopyFollowsTheLaterChangeOfTheTwoSidesDated)
{
    ASSERT_NO_FATAL_FAILURE(pair({}));
    syncFromDesktop(*desktop, *phone);
    const CardID card(CatalogFixtureKeys::raichu);
    const std::string copy = "collectionItem/item-desk";
    // The card's flag on the desktop: whether it is a favourite, and since when.
    const auto flag = [&] {
        return desktop->call([&] {
            return desktop->catalog.database()
                .queryOne(
                    "SELECT is_favorite, updated_at FROM collection_card_flags WHERE card_id = ?;", bindValues(card),
                    [](SQLiteStatement& row) { return std::pair(row.optionalInt64(0).value_or(0) > 0, row.string(1)); })
                .value_or(std::pair(false, std::string()));
        });
    };
    // The phone's user marks the copy; its time is before the desktop's next change.
    const auto markOnPhone = [&] {
        phone->command("favourite item-desk 1");
        const auto marked = phone->waitFor("favourite item-desk 1 ");
        EXPECT_TRUE(marked) << phone->transcript();
        const auto at = marked ? IndependentPhone::word(*marked, 3) : std::string();
        EXPECT_TRUE(desktop->waitUntil([&] { return ISO8601::nowString() > at; }));
        return at;
    };

    markOnPhone();
    desktop->call([&] { CollectionStore(desktop->catalog.database()).setCardFavoriteFlag(card, false, true); });
    const auto takenAway = flag().second;
    syncFromDesktop(*desktop, *phone);
    EXPECT_FALSE(flag().first) << "the phone's older favourite of a copy brought the card back";
    EXPECT_EQ(flag().second, takenAway);
    EXPECT_EQ(phone->record(copy).at("fields").at("isFavorite"), "0");
    EXPECT_EQ(phone->record(copy).at("fieldModifiedAt").value("isFavorite", ""), takenAway);

    const auto markedAgain = markOnPhone();
    syncFromDesktop(*desktop, *phone);
    EXPECT_TRUE(flag().first);
    EXPECT_EQ(flag().second, markedAgain) << "dated by the phone's change";

    CapturedLog log;
    syncFromDesktop(*desktop, *phone);
    EXPECT_EQ(countContaining(log.messages(), "[collection.sync.merge] applied=0 "), 2U);
    EXPECT_EQ(countContaining(log.messages(), "[collection.sync.merge] applied="), 2U);
}

// A copy whose card the desktop's catalog lacks waits outside its collection for it, each time it comes: it is
// counted with what changed nothing, not as applied, and the log says why.
TEST_F(IndependentPhoneFaultsTest, ACopyWhoseCardTheDesktopLacksIsHeldBackCountedSoAndLogged)
{
    ASSERT_NO_FATAL_FAILURE(pair({"--own-copy", "card.tcgdex.sv03-999:item-unknown:1"}));
    for (const auto* round : {"first sync", "next sync"}) {
        SCOPED_TRACE(round);
        CapturedLog log;
        syncFromDesktop(*desktop, *phone);
        const auto lines = log.messages();
        // Logged as the batch starts and once it is applied.
        EXPECT_EQ(countContaining(lines, "[collection.sync.merge] applied=0 conflicts=0 skipped="), 2U);
        EXPECT_EQ(countContaining(lines, "[collection.sync.merge] applied="), 2U);
        EXPECT_EQ(countContaining(lines, "[collection.sync.merge] held-back id=item-unknown reason=its card "
                                         "card.tcgdex.sv03-999 is not in this catalog"),
                  1U);
        EXPECT_EQ(countOf(*desktop, "SELECT COUNT(*) FROM collection_items WHERE id = 'item-unknown';"), 0);
        EXPECT_TRUE(phone->linesStartingWith("collection-issue ").empty());
    }
}

// A phone that takes the whole catalog and then says nothing more, as one killed or failed without a word: the send
// is never shown or recorded as done, and after the wait it has failed, saying why.
TEST_F(IndependentPhoneFaultsTest, ACatalogThePhoneTakesAndNeverInstallsIsNotSentAndFailsAfterTheWait)
{
    ASSERT_NO_FATAL_FAILURE(pair({"--never-install-catalog"}));
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->canSendCatalog(); })) << phone->transcript();

    std::atomic<bool> sent = false;
    desktop->call([&] {
        desktop->catalogs->setInstallDeadline(std::chrono::seconds(3));
        desktop->catalogs->sendCatalog([&] { sent = true; });
    });
    ASSERT_TRUE(phone->waitFor("catalog-kept ")) << phone->transcript();
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->transferProgress().stage == "complete"; }));
    EXPECT_FALSE(sent.load());
    EXPECT_EQ(desktop->call([&] { return desktop->catalogs->statusTitle().key; }),
              "catalog_sync.awaiting_phone_install");

    ASSERT_TRUE(desktop->waitUntil([&] { return sent.load(); }));
    const auto state = desktop->call([&] { return desktop->catalogs->persistent(); });
    EXPECT_EQ(state.currentSyncState, CatalogSyncRuntimeState::failed);
    EXPECT_EQ(state.lastSyncFailureMessage, L10n::text("catalog_sync.install_not_confirmed"));
    EXPECT_FALSE(state.lastSuccessfulFingerprint);
    EXPECT_EQ(desktop->call([&] { return desktop->catalogs->statusTitle().key; }), "catalog_sync.status_failed");
    EXPECT_FALSE(std::filesystem::exists(phone->catalog));
}

// The batch the desktop sends is read from one moment of its collection. A restore made while that batch is still
// being read ends the batch, and the copy the restore keeps of the replaced collection holds every copy.
TEST_F(IndependentPhoneFaultsTest, ARestoreWhileTheDesktopsBatchIsReadEndsTheSyncAndKeepsTheReplacedCollectionWhole)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool batchOpen = false;
    bool restored = false;
    const auto holdTheBatch = [&](const std::vector<LocalCollectionImageDescriptor>& listed,
                                  const std::filesystem::path& root) {
        std::unique_lock lock(mutex);
        batchOpen = true;
        changed.notify_all();
        changed.wait(lock, [&] { return restored; });
        return LocalCollectionBatchSender::verifiedImages(listed, root);
    };
    ASSERT_NO_FATAL_FAILURE(
        pair({"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2"}, 0, holdTheBatch));
    auto& database = desktop->catalog.database();
    const auto live = [&] {
        return database.query("SELECT id FROM collection_items ORDER BY id;", {},
                              [](SQLiteStatement& row) { return row.string(0); });
    };
    CollectionBackupService backups(database, desktop->catalog.folder(), "1.0.0");
    const auto backup = backups.createPersonalBackup(false, false, desktopStorage.path() / "backups").directory;
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->collection->canSyncNow(); })) << phone->transcript();

    desktop->call([&] { desktop->collection->syncNow([] {}); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, patience, [&] { return batchOpen; })) << phone->transcript();
    }
    // The phone's copy came in before the desktop's own batch was read: the collection replaced holds it.
    const auto replaced = live();
    ASSERT_TRUE(std::ranges::count(replaced, "item-pocket"));
    std::string refusal;
    try {
        backups.restore(backup, database);
    } catch (const AppError& error) {
        refusal = error.detail();
    }
    {
        std::lock_guard lock(mutex);
        restored = true;
        changed.notify_all();
    }
    EXPECT_EQ(refusal, "");
    const auto failed = phone->waitFor("collection-failed ");
    ASSERT_TRUE(failed) << phone->transcript();
    ASSERT_TRUE(desktop->waitUntil(
        [&] { return desktop->collection->persistent().currentSyncState == LocalCollectionSyncRuntimeState::failed; }));
    EXPECT_TRUE(desktop->call([&] { return desktop->collection->lastErrorMessage(); }).has_value());
    EXPECT_FALSE(std::ranges::count(live(), "item-pocket")) << "the backup, made before, is what is in place";

    std::vector<std::filesystem::path> safety;
    for (const auto& entry : std::filesystem::directory_iterator(desktop->catalog.folder())) {
        if (entry.path().filename().string().starts_with("catalog.safety-")) {
            safety.push_back(entry.path());
        }
    }
    ASSERT_EQ(safety.size(), 1U);
    SQLiteDatabase kept(safety.front());
    kept.openUntrustedReadOnly();
    EXPECT_EQ(kept.integrityCheck(), "ok");
    EXPECT_EQ(kept.query("SELECT id FROM collection_items ORDER BY id;", {},
                         [](SQLiteStatement& row) { return row.string(0); }),
              replaced);
}

// A phone killed or out of reach drops the connection without a TLS goodbye: that is a link lost, not a record that
// failed its authentication.
TEST_F(IndependentPhoneFaultsTest, APhoneThatDropsTheLinkWithoutClosingTLSIsALostLinkNotARefusedRecord)
{
    ASSERT_NO_FATAL_FAILURE(pair({}));
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->isPeerConnected(); }));

    CapturedLog log;
    phone->command("vanish");
    ASSERT_TRUE(phone->waitFor("closed vanished")) << phone->transcript();
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->catalogs->isPeerConnected(); }));
    const auto lines = log.messages();
    EXPECT_EQ(countContaining(lines, "peer_link_record_refused"), 0U);
    EXPECT_GE(countContaining(lines, "remote_camera_disconnected"), 1U);
}

// A phone that deletes a copy it made without a location sends the tombstone with the fields it held: the desktop,
// which keeps that copy in its main location, takes the deletion and asks its user nothing.
TEST_F(IndependentPhoneFaultsTest, ATombstoneThatNamesNoLocationRemovesTheCopyTheDesktopKeepsInItsMainLocation)
{
    ASSERT_NO_FATAL_FAILURE(pair({"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2"}));
    syncFromDesktop(*desktop, *phone);
    ASSERT_EQ(countOf(*desktop, "SELECT COUNT(*) FROM collection_items WHERE id = 'item-pocket' AND location_id = "
                                "'loc-main';"),
              1);

    phone->command("delete item-pocket");
    ASSERT_TRUE(phone->waitFor("deleted ")) << phone->transcript();
    syncFromDesktop(*desktop, *phone);
    EXPECT_EQ(countOf(*desktop, "SELECT COUNT(*) FROM collection_items WHERE id = 'item-pocket';"), 0);
    EXPECT_EQ(countOf(*desktop, "SELECT COUNT(*) FROM sync_conflicts;"), 0);
    EXPECT_TRUE(phone->record("collectionItem/item-pocket").at("deleted").get<bool>());
}

// A grade of blanks is no grade: a graded copy carrying one is set aside with the reason the store gives.
TEST_F(IndependentPhoneFaultsTest, AGradedCopyWhoseGradeIsBlanksIsSetAsideWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(pair({"--own-copy", std::string(CatalogFixtureKeys::hoOh) + ":item-blank:1", "--copy-field",
                                  "item-blank:isGraded=1", "--copy-field", "item-blank:grade=   ", "--copy-field",
                                  "item-blank:gradingCompanyID=grade-psa"}));
    syncFromDesktop(*desktop, *phone);
    EXPECT_EQ(phone->linesStartingWith("collection-issue "),
              std::vector<std::string>{"collection-issue setAside collectionItem item-blank - Graded cards require a "
                                       "company and grade; the record was not applied"});
    EXPECT_EQ(countOf(*desktop, "SELECT COUNT(*) FROM collection_items WHERE id = 'item-blank';"), 0);
}

// A phone that spoke a newer version is shown alike on both cards; once it comes back at this version, the version's
// failure is no longer what the collection card says.
TEST_F(IndependentPhoneFaultsTest, BothCardsAgreeOnAPhoneOfANewerVersionAndItsMessageGoesWhenItReturnsAtThisOne)
{
    const auto incompatible = L10n::text("collection_sync.incompatible_protocol");
    // Browsing where the phone announces itself, however often discovery starts again.
    ASSERT_NO_FATAL_FAILURE(pair({"--hello-version", "4"}, freeLoopbackDatagramPort()));
    {
        auto& newer = *phone;
        ASSERT_TRUE(desktop->waitUntil([&] { return desktop->collection->isPeerIncompatible(); }));
        ASSERT_TRUE(desktop->waitUntil([&] { return desktop->catalogs->isPeerIncompatible(); }));
        EXPECT_EQ(desktop->call([&] { return desktop->catalogs->peerName(); }),
                  desktop->call([&] { return desktop->collection->peerName(); }));
        EXPECT_EQ(desktop->call([&] { return desktop->catalogs->peerName(); }), std::optional<std::string>("Pocket"));
        EXPECT_EQ(desktop->call([&] { return desktop->catalogs->statusTitle().key; }),
                  "catalog_sync.phone_version_incompatible");
        newer.command("sync");
        ASSERT_TRUE(newer.waitFor("collection-failed ")) << newer.transcript();
        ASSERT_TRUE(desktop->waitUntil([&] { return desktop->collection->lastErrorMessage() == incompatible; }));
        newer.command("close");
        ASSERT_TRUE(newer.waitFor("closed ")) << newer.transcript();
    }
    // The same phone, updated: its user picks it again.
    phone.reset();
    auto& updated = phone.emplace(phoneStorage.path(), desktop->browsePort(), std::vector<std::string>{});
    ASSERT_TRUE(desktop->waitUntil([&] { return !desktop->catalogs->discoveredPeers().empty(); }));
    desktop->call([&] { desktop->catalogs->invitePeer({updated.fingerprint}); });
    ASSERT_TRUE(updated.waitFor("connected ")) << updated.transcript();
    ASSERT_TRUE(desktop->waitUntil([&] { return desktop->collection->canSyncNow(); })) << updated.transcript();
    EXPECT_TRUE(desktop->waitUntil([&] {
        return desktop->collection->lastErrorMessage() != incompatible &&
               desktop->collection->persistent().currentSyncState != LocalCollectionSyncRuntimeState::failed;
    }));
    EXPECT_NE(desktop->call([&] { return desktop->collection->statusTitle().key; }), "collection_sync.status_failed");
    EXPECT_FALSE(desktop->call([&] { return desktop->catalogs->isPeerIncompatible(); }));
}

} // namespace
} // namespace tessavane::testing
