#include "data/database/collection_test_support.h"
#include "domain/services/portability/collection_backup_service.h"
#include "domain/services/portability/collection_restore_switch.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_documents.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
namespace Keys = testing::CatalogFixtureKeys;

// A backup of one copy and one photo; afterwards the live data moves on: two more copies and another photo.
class CollectionRestoreTest : public testing::EmptyCollectionFixture {
protected:
    CollectionRestoreTest()
    {
        insert(makeItem("kept", Keys::charizard));
        write(photo(), "backed-up photo");
        m_backup = service().createPersonalBackup(true, true, root() / "Backups").directory;
        db().execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('device_id', 'device-live');");
        insert(makeItem("later-1", Keys::pikachuBase, 1));
        insert(makeItem("later-2", Keys::raichu, 2));
        write(photo(), "live photo");
        write(root() / "Images" / "Scans" / "s1" / "original.jpg", "live scan");
        m_liveItems = items();
    }

    CollectionBackupService service() { return CollectionBackupService(db(), root(), "1.2.0"); }
    fs::path photo() { return root() / "Images" / "Collection" / "kept" / "front.jpg"; }

    static void write(const fs::path& file, const std::string& contents)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    }

    std::vector<std::string> items()
    {
        return db().query("SELECT id FROM collection_items ORDER BY id;", {},
                          [](SQLiteStatement& row) { return row.string(0); });
    }

    static std::string reason(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const AppError& error) {
            return error.detail();
        }
        return "";
    }

    void expectLiveDataAsItWas()
    {
        EXPECT_EQ(items(), m_liveItems);
        EXPECT_EQ(readFileContents(photo()), "live photo");
    }

    // The storage root: the folder of the fixture's "catalog.sqlite".
    fs::path root() { return db().filePath().parent_path(); }

    fs::path m_backup;
    std::vector<std::string> m_liveItems;
};

TEST_F(CollectionRestoreTest, PutsTheBackupInPlaceWithThisInstallationsIdentityAndSyncPaused)
{
    const auto activitiesInBackup = [&] {
        SQLiteDatabase copy(m_backup / "collection.sqlite");
        copy.openUntrustedReadOnly();
        return copy.scalarInt("SELECT COUNT(*) FROM collection_activity;");
    }();
    service().restore(m_backup / "manifest.json", db());

    EXPECT_EQ(items(), std::vector<std::string>{"kept"});
    EXPECT_EQ(readFileContents(photo()), "backed-up photo");
    EXPECT_EQ(readFileContents(root() / "Images" / "Scans" / "s1" / "original.jpg"), "live scan")
        << "a folder the backup does not hold stays";
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'sync_pause_reason';"), "restored");
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'device_id';"), "device-live");
    EXPECT_EQ(count("collection_activity"), activitiesInBackup + 1);
    EXPECT_EQ(count("collection_activity", "event_type = 'restored' AND source = 'restore'"), 1);

    service().restore(m_backup, db());
    int safetyCopies = 0;
    for (const auto& entry : fs::directory_iterator(db().filePath().parent_path())) {
        safetyCopies += entry.path().filename().string().starts_with("catalog.safety-") ? 1 : 0;
    }
    EXPECT_EQ(safetyCopies, 2);
    EXPECT_FALSE(fs::exists(CollectionRestoreSwitch(db().filePath(), root()).markPath()));
}

TEST_F(CollectionRestoreTest, AFileChangedSinceTheBackupIsRefusedAndNothingStagedStays)
{
    const CollectionRestoreSwitch restoreSwitch(db().filePath(), root());
    // The picture is read and staged before the database, the database last of all.
    for (const fs::path changed :
         {m_backup / "Images" / "Collection" / "kept" / "front.jpg", m_backup / "collection.sqlite"}) {
        const auto original = readFileContents(changed).value_or("");
        write(changed, original + "x");
        EXPECT_EQ(reason([&] { service().restore(m_backup, db()); }), "checksum") << changed;
        expectLiveDataAsItWas();
        EXPECT_FALSE(fs::exists(restoreSwitch.stagedDatabasePath())) << changed;
        EXPECT_FALSE(fs::exists(restoreSwitch.stagedFolder("Images/Collection"))) << changed;
        write(changed, original);
    }
}

TEST_F(CollectionRestoreTest, RefusalsAndFailuresBeforeTheSwitchLeaveTheLiveDataAsItWas)
{
    {
        SQLiteDatabase copy(m_backup / "collection.sqlite");
        copy.open();
        copy.execute("PRAGMA foreign_keys = OFF; INSERT INTO collection_items (id, card_id, quantity, created_at, "
                     "updated_at) VALUES ('orphan', 'no-such-card', 1, 'x', 'x');");
        copy.close();
    }
    auto manifest = CollectionBackupService::readManifest(m_backup);
    manifest.checksums["collection.sqlite"] = Checksum::sha256File(m_backup / "collection.sqlite");
    write(m_backup / "manifest.json", JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));
    EXPECT_EQ(reason([&] { service().restore(m_backup, db()); }), "foreign-keys");
    expectLiveDataAsItWas();

    auto cramped = service();
    cramped.setAvailableBytesProbe([](const fs::path&) { return std::optional<std::int64_t>(10); });
    EXPECT_EQ(reason([&] { cramped.restore(m_backup, db()); }), "space");
    expectLiveDataAsItWas();

    for (const char* step : {"write-mark", "keep-safety-copy", "remove-sidecars", "move-database"}) {
        auto failing = service();
        failing.setAvailableBytesProbe([](const fs::path&) { return std::optional<std::int64_t>(1LL << 40); });
        failing.setRestoreStepProbe([&](std::string_view at) {
            if (at == step) {
                throw std::runtime_error("the disk went away");
            }
        });
        EXPECT_ANY_THROW(failing.restore(m_backup, db())) << step;
        expectLiveDataAsItWas();
        EXPECT_FALSE(fs::exists(CollectionRestoreSwitch(db().filePath(), root()).markPath())) << step;
    }
}

TEST_F(CollectionRestoreTest, AProcessStoppedAtAnyFileStepRecoversToTheOldDataOrTheNewNeverAMix)
{
    // Forked, so the stopped process works on these very files.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::vector<std::string> backupItems{"kept"};
    std::set<bool> outcomes;
    for (const std::string step : {"write-mark", "keep-safety-copy", "remove-sidecars", "move-database",
                                   "set-aside:Images/Collection", "move-folder:Images/Collection", "remove-mark"}) {
        SCOPED_TRACE(step);
        // Closed first: a connection's log-copying thread would not survive the fork.
        db().close();
        EXPECT_EXIT(
            {
                db().open();
                auto stopping = service();
                stopping.setRestoreStepProbe([&](std::string_view at) {
                    if (at == step) {
                        ::_exit(7);
                    }
                });
                stopping.restore(m_backup, db());
                ::_exit(0);
            },
            ::testing::ExitedWithCode(7), "");
        CollectionRestoreSwitch(db().filePath(), root()).recoverInterrupted();
        db().open();
        const auto restored = items() == backupItems;
        outcomes.insert(restored);
        EXPECT_TRUE(restored || items() == m_liveItems);
        EXPECT_EQ(readFileContents(photo()), restored ? "backed-up photo" : "live photo");
        // Back to the live data for the next step.
        if (restored) {
            db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
            for (const auto& id : m_liveItems) {
                insert(makeItem(id, Keys::charizard), false);
            }
            write(photo(), "live photo");
        }
    }
    EXPECT_EQ(outcomes.size(), 2u) << "stops before the database moved keep the old data, later ones the new";
}

} // namespace
} // namespace tessavane
