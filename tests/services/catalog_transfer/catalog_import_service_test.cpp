/*
 * Checks that importing a received catalog snapshot either replaces the live catalog with all
 * personal rows kept, or fails and leaves the live database as it was. Each test starts with two
 * small catalogs: the sender's is sealed into a snapshot, which is copied next to the receiver's
 * database, and the import runs on that copy. A probe called at the named steps of the import
 * records them and can throw or alter the staged file, which is how failures are placed exactly.
 * Most tests end by comparing personal counts, catalog version, integrity and leftover files with
 * the state before the import.
 */
#include "data/database/database_file_steps.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "data/support/catalog_fixture.h"
#include "data/support/disguised_schema_object.h"
#include "foundation/checksum/checksum.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// Counts the entries in the quarantine folder. A folder that does not exist counts as zero, and
// the error_code overload keeps that lookup from throwing.
std::size_t quarantined(const fs::path& folder)
{
    const auto quarantine = folder / CatalogFileNames::quarantineFolder;
    std::error_code error;
    if (!fs::is_directory(quarantine, error)) {
        return 0;
    }
    // A default-constructed directory iterator marks the end, so the distance is the number of
    // entries.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(quarantine), fs::directory_iterator()));
}

// The receiving device holds the small catalog and a copy of a card the sender's catalog lacks; the sender's catalog
// is newer. The snapshot lies beside the receiver's database as the receive leaves it.
class CatalogImportServiceTest : public ::testing::Test {
protected:
    CatalogImportServiceTest()
    {
        // Added to the receiver only, so the sender's catalog has no card for the collection item
        // inserted next.
        addBaseSetCharmanderLine(live());
        live().execute("INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) "
                       "VALUES ('item-charmander', 'card.tcgdex.base1-46', 2, 0, '2024-04-01T00:00:00.000Z', "
                       "'2024-04-01T00:00:00.000Z');");
        // Both databases get an identity, and the receiver's is remembered, so a test can tell
        // whether the import kept it or took over the one in the snapshot.
        deviceID = SyncOutboxStore(live()).ensureInstallationIdentity();
        SyncOutboxStore(sender.database()).ensureInstallationIdentity();
        // A date far ahead of the fixture's data makes the sender's catalog the newer one. It has
        // to be written before the snapshot is sealed.
        sender.database().execute("UPDATE cards SET updated_at = '2030-01-01T00:00:00.000Z' WHERE id = "
                                  "'card.tcgdex.base1-4';");
        ManualTimerSource timers;
        // The job runner calls the job straight away, so the snapshot is finished when
        // prepareSnapshot returns.
        CatalogSnapshotService snapshots(timers, [](std::function<void()> job) { job(); });
        sealed = snapshots.prepareSnapshot(sender.database(), sender.folder() / "snapshots", "tcgdex");
        // A copy, because the import consumes the incoming file. The sealed original stays in the
        // sender's folder for tests that need another attempt.
        fs::copy_file(sealed.url, incoming());
        // Taken after all setup rows are in place, since every later comparison with the live
        // database uses this state.
        before = CatalogSnapshotStore(live()).capturePersonalDataIntegritySnapshot();
        liveVersion = SettingsStore(live()).metadata("catalog_version");
    }

    SQLiteDatabase& live() { return receiver.database(); }
    fs::path incoming() const { return receiver.folder() / CatalogFileNames::incoming; }
    // Runs the import with the unchanged manifest. Tests that alter the snapshot or the manifest
    // call the service directly with their own copy.
    CatalogManifest import(CatalogVersionDecision decision = CatalogVersionDecision::remoteNewer,
                           const CatalogImportService::StageCallback& onStage = {})
    {
        return service.importSnapshot(incoming(), sealed.manifest, live(), decision, onStage);
    }
    PersonalDataIntegritySnapshot personalCounts()
    {
        return CatalogSnapshotStore(live()).capturePersonalDataIntegritySnapshot();
    }
    // What must hold after every refused or failed import: same personal counts, same catalog
    // version, an intact database, and neither the incoming file nor its two sidecar files left
    // behind. A following attempt therefore has to copy the snapshot again.
    void expectLiveUntouched()
    {
        EXPECT_EQ(personalCounts(), before);
        EXPECT_EQ(SettingsStore(live()).metadata("catalog_version"), liveVersion);
        EXPECT_EQ(live().integrityCheck(), "ok");
        EXPECT_FALSE(fs::exists(incoming()));
        EXPECT_FALSE(fs::exists(incoming().string() + "-wal"));
        EXPECT_FALSE(fs::exists(incoming().string() + "-shm"));
    }

    CatalogFixture receiver;
    CatalogFixture sender;
    CatalogSnapshotService::Snapshot sealed;
    std::string deviceID;
    PersonalDataIntegritySnapshot before;
    std::optional<std::string> liveVersion;
    NotificationCenter notifications;
    std::vector<std::string> steps;
    // Optional hook for a test. Throwing from it makes the import fail at that step.
    std::function<void(std::string_view)> onStep;
    // Declared last because the service is given the notification center and its probe uses the
    // step list and the hook, so all three must exist before it and outlive it.
    CatalogImportService service{{.applicationVersion = "1.0.0",
                                  .stepProbe =
                                      [this](std::string_view step) {
                                          // The name is recorded before the hook runs, so a step
                                          // that is made to fail still appears in the list.
                                          steps.emplace_back(step);
                                          if (onStep) {
                                              onStep(step);
                                          }
                                      }},
                                 notifications};
};

TEST_F(CatalogImportServiceTest, InstallsTheCatalogKeepingEveryPersonalRowAndTheDeviceIdentity)
{
    int replaced = 0;
    const auto token =
        notifications.addObserver(NotificationName::catalogStoreDidReplace, [&](const Notification&) { ++replaced; });
    std::vector<std::string> stages;
    CapturedLog log;
    const auto installed =
        import(CatalogVersionDecision::remoteNewer, [&](std::string_view stage) { stages.emplace_back(stage); });
    // The observer refers to a local counter, while the notification center belongs to the fixture
    // and lives longer.
    notifications.removeObserver(token);

    // The whole list is compared, so an additional, missing or reordered stage fails the test.
    EXPECT_EQ(stages, (std::vector<std::string>{"restoring-personal", "installing", "finalizing"}));
    EXPECT_EQ(installed.contentFingerprint, sealed.manifest.contentFingerprint);
    EXPECT_EQ(installed.cardCount, sealed.manifest.cardCount);
    EXPECT_EQ(personalCounts(), before);
    // The copy of the card the new catalog lacks is still there.
    EXPECT_EQ(live().scalarInt("SELECT quantity FROM collection_items WHERE id = 'item-charmander';"), 2);
    // The collection item above now points to a card that no longer exists. It is kept on purpose,
    // and the cleanup message checked at the end counts exactly this one orphan.
    EXPECT_EQ(live().scalarInt("SELECT COUNT(*) FROM cards WHERE id = 'card.tcgdex.base1-46';"), 0);
    SettingsStore metadata(live());
    // The snapshot comes from a database with its own identity, so this fails if the sender's id
    // is installed along with the catalog.
    EXPECT_EQ(metadata.metadata("device_id"), deviceID);
    EXPECT_EQ(metadata.metadata("device_id_owned"), "1");
    EXPECT_EQ(metadata.metadata("catalog_delivery_source"), "macOS");
    EXPECT_EQ(metadata.metadata("catalog_content_fingerprint"), sealed.manifest.contentFingerprint);
    EXPECT_EQ(CatalogStore(live()).loadCatalogSyncPersistentState().currentSyncState,
              CatalogSyncRuntimeState::completed);
    // Observers must hear of the replacement once for each install, not once for each step.
    EXPECT_EQ(replaced, 1);
    // The replaced database stays beside the new one, and it must be complete in a single file: a
    // leftover log file would mean that some of its content lives outside it.
    EXPECT_TRUE(fs::exists(receiver.folder() / CatalogFileNames::previous));
    EXPECT_FALSE(fs::exists(receiver.folder() / (std::string(CatalogFileNames::previous) + "-wal")));
    EXPECT_FALSE(fs::exists(incoming()));
    // Searches for one message instead of comparing the whole list, because the import may log
    // other lines too.
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "[catalog.sync.cleanup] preserved personal foreign-key orphans count=1"),
              messages.end());
}

TEST_F(CatalogImportServiceTest, AnIdenticalCatalogIsDroppedAndAnotherSchemaKeptAside)
{
    EXPECT_THROW(
        {
            try {
                import(CatalogVersionDecision::identical);
            } catch (const CatalogSyncError& error) {
                EXPECT_EQ(error, CatalogSyncError::catalogUnchanged());
                throw;
            }
        },
        CatalogSyncError);
    expectLiveUntouched();
    // An identical catalog has nothing wrong with it, so it is deleted and not kept in quarantine.
    EXPECT_EQ(quarantined(receiver.folder()), 0u);

    // The refused import above removed the incoming file. Without the overwrite option this copy
    // would throw if the file were still there.
    fs::copy_file(sealed.url, incoming());
    try {
        import(CatalogVersionDecision::schemaMismatch);
        FAIL();
    } catch (const CatalogSyncError& error) {
        EXPECT_EQ(error.kind(), CatalogSyncError::Kind::incompatibleSchema);
    }
    expectLiveUntouched();
    // Must stop the test on failure, because the next line dereferences the first directory entry.
    ASSERT_EQ(quarantined(receiver.folder()), 1u);
    const auto kept = fs::directory_iterator(receiver.folder() / CatalogFileNames::quarantineFolder)->path();
    EXPECT_TRUE(kept.filename().string().starts_with("rejected-"));
    EXPECT_EQ(kept.extension(), ".sqlite");
}

TEST_F(CatalogImportServiceTest, ASnapshotWithATriggerIsRefusedBeforeAnythingIsWritten)
{
    // In either journal mode: a file in log mode has its other checks run beside the staging, never its schema's.
    for (const auto* journalMode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journalMode);
        // Emptied on every pass, so that the count of 1 below belongs to this pass alone.
        fs::remove_all(receiver.folder() / CatalogFileNames::quarantineFolder);
        fs::copy_file(sealed.url, incoming(), fs::copy_options::overwrite_existing);
        steps.clear();
        {
            SQLiteDatabase hostile(incoming());
            hostile.open();
            // Such a trigger would fire as soon as personal rows are inserted into the snapshot
            // and would empty its cards, so the schema has to be refused before any row is moved.
            hostile.execute("CREATE TRIGGER steal AFTER INSERT ON collection_items BEGIN DELETE FROM cards; END;");
            // SQLite stores log mode in the database file, so the setting is still there when the
            // import opens the file.
            hostile.execute(std::string("PRAGMA journal_mode = ") + journalMode + ";");
            hostile.close();
        }
        // Confirms that the file really is in the journal mode this pass is about; otherwise both
        // passes could test the same path.
        ASSERT_EQ(DatabaseFileSteps::isWriteAheadLogFile(incoming()), std::string_view(journalMode) == "WAL");
        // Size and checksum are made to fit the changed file. Without that the import could refuse
        // it for its checksum and the schema check would go untested.
        auto manifest = sealed.manifest;
        manifest.databaseSize = static_cast<std::int64_t>(fs::file_size(incoming()));
        manifest.checksum = Checksum::sha256File(incoming());
        try {
            service.importSnapshot(incoming(), manifest, live(), CatalogVersionDecision::remoteNewer);
            FAIL();
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error.kind(), CatalogSyncError::Kind::incompatibleSchema);
        }
        expectLiveUntouched();
        EXPECT_EQ(quarantined(receiver.folder()), 1u);
        // No recorded step means that the staging never began.
        EXPECT_TRUE(steps.empty());
    }
}

// Each case changes one index of the snapshot: one added, one altered, one dropped. All three must
// give the same kind of error, while the log names the index and what is wrong with it.
TEST_F(CatalogImportServiceTest, ASnapshotWhoseIndexesAreNotOursIsRefusedAndASecondCopyStillAdds)
{
    struct Case {
        const char* name;
        std::string change;
        const char* reason;
    };
    for (const auto& [name, change, reason] : {
             Case{"unique index", "CREATE UNIQUE INDEX idx_one_copy ON collection_items (card_id);",
                  "extra index idx_one_copy"},
             Case{"second statement", testing::forgedSecondStatement("idx_cards_name_nocase"),
                  "altered index idx_cards_name_nocase"},
             Case{"missing index", "DROP INDEX idx_collection_items_created_desc;",
                  "missing index idx_collection_items_created_desc"},
         }) {
        SCOPED_TRACE(name);
        fs::copy_file(sealed.url, incoming(), fs::copy_options::overwrite_existing);
        {
            SQLiteDatabase hostile(incoming());
            hostile.open();
            hostile.execute(change);
            hostile.close();
        }
        // The manifest again describes the changed file, so only the index differs from what the
        // import expects.
        auto manifest = sealed.manifest;
        manifest.databaseSize = static_cast<std::int64_t>(fs::file_size(incoming()));
        manifest.checksum = Checksum::sha256File(incoming());
        CapturedLog log;
        try {
            service.importSnapshot(incoming(), manifest, live(), CatalogVersionDecision::remoteNewer);
            FAIL();
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error.kind(), CatalogSyncError::Kind::incompatibleSchema);
        }
        const auto messages = log.messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                            std::string("[catalog.sync.manifest] snapshot refused: ") + reason),
                  messages.end());
        expectLiveUntouched();
    }
    // No row with this key may have reached the live database from the case with the second
    // statement.
    EXPECT_EQ(live().scalarInt("SELECT COUNT(*) FROM database_metadata WHERE key = 'forged';"), 0);
    // The receiver already holds one item for this card. A unique index on the card id would
    // reject this insert, so a count of 2 shows that the index from the first case did not get
    // into the live database.
    live().execute("INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) "
                   "VALUES ('item-charmander-2', 'card.tcgdex.base1-46', 1, 0, '2024-04-02T00:00:00.000Z', "
                   "'2024-04-02T00:00:00.000Z');");
    EXPECT_EQ(live().scalarInt("SELECT COUNT(*) FROM collection_items WHERE card_id = 'card.tcgdex.base1-46';"), 2);
}

TEST_F(CatalogImportServiceTest, TheChecksOfTheFileDecideThoughTheStagingRanBesideThem)
{
    // Only a file in log mode has these checks run beside the staging, so in another mode the test
    // would not cover that overlap.
    ASSERT_TRUE(DatabaseFileSteps::isWriteAheadLogFile(sealed.url));
    const auto otherChecksum = [](CatalogManifest& manifest) {
        // Changes the first character to one that surely differs: 0 becomes 1, and anything else
        // becomes 0. The length stays the same.
        manifest.checksum[0] = manifest.checksum[0] == '0' ? '1' : '0';
    };
    const auto oneCardMore = [](CatalogManifest& manifest) { ++manifest.cardCount; };
    // In the last two rows the staging fails as well. The caller must still get the error of the
    // file check, not the one for a failed transplant.
    const struct {
        const char* name;
        std::function<void(CatalogManifest&)> alter;
        const char* failingStep;
        CatalogSyncError error;
    } cases[] = {
        {"another checksum", otherChecksum, nullptr, CatalogSyncError::checksumMismatch()},
        {"one card more", oneCardMore, nullptr, CatalogSyncError::countMismatch()},
        {"another checksum, the staging failing", otherChecksum, "transplant", CatalogSyncError::checksumMismatch()},
        {"one card more, the staging failing", oneCardMore, "identity", CatalogSyncError::countMismatch()},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fs::remove_all(receiver.folder() / CatalogFileNames::quarantineFolder);
        fs::copy_file(sealed.url, incoming(), fs::copy_options::overwrite_existing);
        steps.clear();
        // Set anew on each pass because it refers to the current row. A row without a failing step
        // leaves the hook doing nothing.
        onStep = [&](std::string_view step) {
            if (testCase.failingStep && step == testCase.failingStep) {
                throw std::runtime_error("injected");
            }
        };
        auto manifest = sealed.manifest;
        testCase.alter(manifest);
        try {
            service.importSnapshot(incoming(), manifest, live(), CatalogVersionDecision::remoteNewer);
            FAIL() << "installed";
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error, testCase.error) << error.what();
        }
        expectLiveUntouched();
        EXPECT_EQ(quarantined(receiver.folder()), 1u);
        // Together these two checks show that the staging had begun before the refusal, and that
        // the live file was never about to be swapped.
        EXPECT_NE(std::find(steps.begin(), steps.end(), "identity"), steps.end());
        EXPECT_EQ(std::find(steps.begin(), steps.end(), "swap"), steps.end());
    }
}

TEST_F(CatalogImportServiceTest, AFailureAtAnyStepLeavesTheLiveCatalogWhole)
{
    // The point of failure decides both the error and the fate of the file. Steps that prepare the
    // staged copy report a failed transplant, the swap reports a failed replacement, and the last
    // two report a failed reopening. Only those last two leave nothing in quarantine.
    const struct {
        const char* step;
        CatalogSyncError error;
        bool quarantines;
    } cases[] = {
        {"identity", CatalogSyncError::personalDataTransplantFailed(), true},
        {"transplant", CatalogSyncError::personalDataTransplantFailed(), true},
        {"staged-counts", CatalogSyncError::personalDataTransplantFailed(), true},
        {"staged-integrity", CatalogSyncError::personalDataTransplantFailed(), true},
        {"foreign-keys", CatalogSyncError::personalDataTransplantFailed(), true},
        {"sidecars", CatalogSyncError::personalDataTransplantFailed(), true},
        {"swap", CatalogSyncError::atomicReplaceFailed(), true},
        {"schema", CatalogSyncError::repositoryReopenFailed(), false},
        {"installed-counts", CatalogSyncError::repositoryReopenFailed(), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.step);
        fs::remove_all(receiver.folder() / CatalogFileNames::quarantineFolder);
        // Every pass is expected to remove the incoming file. The check keeps a pass that left it
        // behind from making the next copy throw.
        if (!fs::exists(incoming())) {
            fs::copy_file(sealed.url, incoming());
        }
        onStep = [&](std::string_view step) {
            if (step == testCase.step) {
                throw std::runtime_error("injected");
            }
        };
        try {
            import();
            FAIL() << "installed";
        } catch (const CatalogSyncError& error) {
            EXPECT_EQ(error, testCase.error) << error.what();
        }
        // For the schema and installed-counts rows this asks the most: the error speaks of
        // reopening, and the old catalog has to be the live one again.
        expectLiveUntouched();
        EXPECT_EQ(quarantined(receiver.folder()), testCase.quarantines ? 1u : 0u);
    }
}

TEST_F(CatalogImportServiceTest, AStagedCopyMissingAPersonalRowIsRefused)
{
    onStep = [&](std::string_view step) {
        // The incoming file itself is the staged copy. Deleting the row at this step, before the
        // counts are compared, makes the staged copy one personal row short.
        if (step == "staged-counts") {
            SQLiteDatabase staged(incoming());
            staged.open();
            // With foreign keys off, the delete touches this one row and is neither refused nor
            // passed on to related rows.
            staged.execute("PRAGMA foreign_keys = OFF;");
            staged.execute("DELETE FROM collection_items WHERE id = 'item-pikachu-1';");
            // Closed before the hook returns, so the import goes on without a second connection to
            // the staged file.
            staged.close();
        }
    };
    try {
        import();
        FAIL();
    } catch (const CatalogSyncError& error) {
        EXPECT_EQ(error, CatalogSyncError::personalDataTransplantFailed());
    }
    expectLiveUntouched();
    EXPECT_EQ(quarantined(receiver.folder()), 1u);
}

} // namespace
} // namespace tessavane::testing
