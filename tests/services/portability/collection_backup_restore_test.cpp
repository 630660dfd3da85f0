/*
 * Makes backups of a small collection, restores them over live data that has moved on, and checks
 * what is replaced, kept, refused or recovered. The fixture supplies a live state and a backup
 * that differ in items and in one photo, so a look at both tells which side won. Damage to a
 * backup is done through helpers that record a new digest, so that the checksum doesn't hide the
 * refusal under test. Failures and process stops are brought about through probes called at named
 * steps, and recovery runs while the database is closed. The last test repeats the round trip on a
 * full catalog, if one is installed.
 */
#include "data/database/collection_test_support.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/catalog_snapshot/catalog_user_owned_rows.h"
#include "data/stores/phone_collection_sync/local_collection_batch_snapshot.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_documents.h"
#include "services/portability/collection_backup_service.h"
#include "services/portability/collection_restore_switch.h"
#include "support/caught_failure.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/test_environment.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using testing::appErrorDetail;
using testing::writeFile;
namespace Keys = testing::CatalogFixtureKeys;

// A backup of one copy and one photo; afterwards the live data moves on: two more copies and another photo.
class CollectionRestoreTest : public testing::EmptyCollectionFixture {
protected:
    // The order sets up the two states. What is written before createPersonalBackup is in the
    // backup; what follows exists only in the live data. The live items end up as kept, later-1
    // and later-2 against kept alone in the backup, and front.jpg differs while back.jpg is the
    // same on both sides.
    CollectionRestoreTest()
    {
        insert(makeItem("kept", Keys::charizard));
        writeFile(photo(), "backed-up photo");
        writeFile(unchangedPhoto(), "unchanged back");
        m_backup = service().createPersonalBackup(true, true, root() / "Backups").directory;
        db().execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('device_id', 'device-live');");
        insert(makeItem("later-1", Keys::pikachuBase, 1));
        insert(makeItem("later-2", Keys::raichu, 2));
        writeFile(photo(), "live photo");
        writeFile(root() / "Images" / "Scans" / "s1" / "original.jpg", "live scan");
        m_liveItems = items();
    }

    // Every call makes a new service, so a probe or a patience set on one object in a test doesn't
    // carry over to the next restore.
    CollectionBackupService service() { return CollectionBackupService(db(), root(), "1.2.0"); }
    fs::path photo() { return root() / "Images" / "Collection" / "kept" / "front.jpg"; }
    // A picture the live data still holds as the backup has it.
    fs::path unchangedPhoto() { return root() / "Images" / "Collection" / "kept" / "back.jpg"; }

    std::vector<std::string> items()
    {
        return db().query("SELECT id FROM collection_items ORDER BY id;", {},
                          [](SQLiteStatement& row) { return row.string(0); });
    }

    // Compares item ids and the one photo that differs between backup and live data. Restored rows
    // or a restored picture would each show here on their own.
    void expectLiveDataAsItWas()
    {
        EXPECT_EQ(items(), m_liveItems);
        EXPECT_EQ(readFileContents(photo()), "live photo");
    }

    // Runs the SQL on the backup's database and records its new digest, so only the change is judged.
    void changeBackupDatabase(const std::string& sql)
    {
        const auto file = m_backup / "collection.sqlite";
        {
            // The connection is closed before the digest is taken, so the digest covers what the
            // SQL wrote. If a caller has removed the file first, opening creates a new database,
            // which lets a test build one from nothing.
            SQLiteDatabase copy(file);
            copy.open();
            copy.execute(sql);
            copy.close();
        }
        rewriteDatabaseChecksum();
    }

    // Only the database's entry is renewed. The pictures keep the digests they got when the backup
    // was made.
    void rewriteDatabaseChecksum()
    {
        auto manifest = CollectionBackupService::readManifest(m_backup);
        manifest.checksums["collection.sqlite"] = Checksum::sha256File(m_backup / "collection.sqlite");
        writeFile(m_backup / "manifest.json", JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));
    }

    // Every row of every personal table and of the user's own catalog rows, each as its quoted columns, by table.
    std::map<std::string, std::multiset<std::string>> personalRows()
    {
        // Maps each table to the condition that selects its rows. Personal tables get "1", which
        // is true for every row; the catalog tables then add the conditions for the user's own
        // rows.
        std::map<std::string, std::string> conditions;
        for (const auto& table : CatalogSnapshotStore(db()).personalTableNames()) {
            conditions[table] = "1";
        }
        for (const auto& rows : CatalogUserOwnedRows::tables("")) {
            auto& condition = conditions[rows.table];
            // Several conditions for one table are joined with OR, each in its own brackets: first
            // "(a)", then "(a) OR (b)". A table that already has "1" becomes "1 OR (a)" and still
            // gives all its rows.
            condition += (condition.empty() ? "(" : " OR (") + rows.whereSQL + ")";
        }
        std::map<std::string, std::multiset<std::string>> dump;
        for (const auto& [table, condition] : conditions) {
            const auto columns = db().query(
                "SELECT name FROM pragma_table_info(?);", [&](SQLiteStatement& s) { s.bind(table, 1); },
                [](SQLiteStatement& row) { return row.string(0); });
            // Builds one text expression from all columns: for id and notes it is quote("id") ||
            // '|' || quote("notes"). quote keeps NULL apart from an empty text and from the word
            // NULL, and it turns NULL into text, without which one NULL column would make the
            // whole joined row NULL.
            std::string select;
            for (const auto& column : columns) {
                select += (select.empty() ? "quote(\"" : " || '|' || quote(\"") + column + "\")";
            }
            for (auto& row : db().query("SELECT " + select + " FROM \"" + table + "\" WHERE " + condition + ";", {},
                                        [](SQLiteStatement& row) { return row.string(0); })) {
                // A multiset keeps equal rows apart, so a row restored twice is noticed. A table
                // without rows gets no entry in the map at all.
                dump[table].insert(std::move(row));
            }
        }
        return dump;
    }

    void setMetadata(const std::map<std::string, std::string>& values)
    {
        for (const auto& [key, value] : values) {
            db().run("INSERT OR REPLACE INTO database_metadata (key, value) VALUES (?, ?);",
                     [&](SQLiteStatement& statement) {
                         statement.bind(key, 1);
                         statement.bind(value, 2);
                     });
        }
    }

    // Gives nullopt both for a key that isn't there and for one whose value is NULL.
    std::optional<std::string> metadata(const std::string& key)
    {
        return db()
            .queryOne(
                "SELECT value FROM database_metadata WHERE key = ?;", [&](SQLiteStatement& s) { s.bind(key, 1); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    // Returns names rather than a count, so that tests can tell a copy that stayed from a new one
    // that took its place.
    std::set<std::string> safetyCopies()
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root())) {
            if (entry.path().filename().string().starts_with("catalog.safety-")) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    // Whatever a restore stages beside the live data: its databases with their logs, its mark and the temporary
    // files the mark is written through, its picture folders.
    std::vector<fs::path> stagedLeftovers()
    {
        // Returns the paths instead of a yes or no, so a failed comparison with the empty list
        // names what was left behind.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(root())) {
            const auto name = entry.path().filename().string();
            if (name.starts_with("catalog.restore-") || name.starts_with(".catalog-restore.inprogress") ||
                name.starts_with("catalog-restore.inprogress")) {
                found.push_back(entry.path());
            }
        }
        for (const auto& path : {root() / ".restore-staged", root() / ".restore-replaced"}) {
            if (fs::exists(path)) {
                found.push_back(path);
            }
        }
        return found;
    }

    // The storage root: the folder of the fixture's "catalog.sqlite".
    fs::path root() { return db().filePath().parent_path(); }

    // The backup's folder, holding manifest.json, collection.sqlite and the pictures under the
    // same relative paths as in the storage root. Tests may damage it, as the fixture makes a new
    // one for each test.
    fs::path m_backup;
    // The ids in the live data once the constructor is done, in the order items() gives them.
    std::vector<std::string> m_liveItems;
};

TEST_F(CollectionRestoreTest, PutsTheBackupInPlaceWithThisInstallationsIdentityAndSyncPaused)
{
    // Counted before the restore and in the backup's own file, because the live table has gained
    // activities since then.
    const auto activitiesInBackup = [&] {
        SQLiteDatabase copy(m_backup / "collection.sqlite");
        copy.openUntrustedReadOnly();
        return copy.scalarInt("SELECT COUNT(*) FROM collection_activity;");
    }();
    SettingsStore(db()).setSetting("cloud_sync_enabled", "1");
    const auto unchangedInode = [&] {
        // The inode number tells a file that stayed from a new one with equal bytes. A failing
        // stat gives 0; the content check below makes sure that the file is there after the
        // restore.
        struct stat status {};
        return ::stat(unchangedPhoto().c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto inodeBefore = unchangedInode();
    // The path of the manifest is given here and the backup's folder in the later calls; restore
    // accepts both.
    service().restore(m_backup / "manifest.json", db());

    EXPECT_EQ(items(), std::vector<std::string>{"kept"});
    EXPECT_EQ(readFileContents(photo()), "backed-up photo");
    EXPECT_EQ(readFileContents(unchangedPhoto()), "unchanged back");
    EXPECT_EQ(unchangedInode(), inodeBefore) << "the live file holding the backup's bytes is kept, not copied";
    EXPECT_EQ(fs::hard_link_count(unchangedPhoto()), 1u) << "the replaced folder's name for it is gone";
    EXPECT_EQ(readFileContents(root() / "Images" / "Scans" / "s1" / "original.jpg"), "live scan")
        << "a folder the backup does not hold stays";
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'sync_pause_reason';"), "restored");
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'device_id';"), "device-live");
    // The backup's activities come back, and the restore adds one entry of its own. The activities
    // of the two later copies are gone with the data they belonged to.
    EXPECT_EQ(count("collection_activity"), activitiesInBackup + 1);
    EXPECT_EQ(count("collection_activity", "event_type = 'restored' AND source = 'restore'"), 1);

    // Each restore keeps the file it replaced; only those of the last two restores stay.
    std::vector<std::set<std::string>> kept;
    for (int restore = 0; restore < 3; ++restore) {
        service().restore(m_backup, db());
        kept.push_back(safetyCopies());
        EXPECT_EQ(stagedLeftovers(), std::vector<fs::path>{}) << "restore " << restore;
    }
    // Call the copies made by the four restores of this test r1 to r4. The loop then sees r1 and
    // r2, next r2 and r3, and last r3 and r4. The last two sets therefore share exactly r3, while
    // the first two sets differ.
    EXPECT_EQ(kept[0].size(), 2u);
    EXPECT_EQ(kept[1].size(), 2u);
    EXPECT_EQ(kept[2].size(), 2u);
    EXPECT_NE(kept[1], kept[0]);
    std::vector<std::string> carried;
    std::set_intersection(kept[1].begin(), kept[1].end(), kept[2].begin(), kept[2].end(), std::back_inserter(carried));
    EXPECT_EQ(carried.size(), 1u) << "the newest copy of the restore before stays with the new one";
    EXPECT_FALSE(fs::exists(CollectionRestoreSwitch(db().filePath(), root()).markPath()));
}

// Every entry below a folder, as relative paths, links not followed.
std::set<std::string> entriesBelow(const fs::path& folder)
{
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // symlink_status describes the entry itself, so a link is marked as one even if it points
        // to a folder. The iterator doesn't descend into linked folders by default, so what lies
        // behind a link isn't listed.
        entries.insert(entry.path().lexically_relative(folder).generic_string() +
                       (fs::is_symlink(entry.symlink_status()) ? " -> link" : ""));
    }
    return entries;
}

TEST_F(CollectionRestoreTest, EachRestoredFolderHoldsExactlyTheBackupsPicturesAndFollowsNoLink)
{
    const auto collection = root() / "Images" / "Collection";
    const auto outside = root() / "Outside";
    // The live copy's folder is a link now, to pictures of which one has the backup's bytes; more links and a later
    // copy's picture beside it.
    fs::create_directories(outside);
    // After the move and the link, the old path still leads to the same pictures. A restore that
    // wrote or deleted along that path would therefore change the files in the outside folder.
    fs::rename(collection / "kept", outside / "kept");
    fs::create_directory_symlink(outside / "kept", collection / "kept");
    writeFile(collection / "later-1" / "front.jpg", "later photo");
    writeFile(outside / "secret.jpg", "outside");
    fs::create_symlink(outside / "secret.jpg", collection / "later-1" / "link.jpg");
    const auto outsideBefore = entriesBelow(outside);

    service().restore(m_backup, db());
    // The entry "kept" has no link mark, so a real folder has taken the link's place. The later
    // copy's folder is gone together with the link in it.
    EXPECT_EQ(entriesBelow(collection), (std::set<std::string>{"kept", "kept/back.jpg", "kept/front.jpg"}));
    EXPECT_EQ(readFileContents(photo()), "backed-up photo");
    EXPECT_EQ(readFileContents(unchangedPhoto()), "unchanged back");
    EXPECT_EQ(entriesBelow(outside), outsideBefore);
    // This file was reachable under the very path that got the backup's photo. Its old content
    // shows that the photo wasn't written through the link.
    EXPECT_EQ(readFileContents(outside / "kept" / "front.jpg"), "live photo");
    EXPECT_EQ(readFileContents(outside / "secret.jpg"), "outside");
}

// The mark names two folders, but only one of them still has a staged folder, and no staged
// database is present. Recovery has to carry the switch forward: the staged folder replaces the
// live one whole, so the later photo goes, and the folder without a staged counterpart stays as it
// is.
TEST_F(CollectionRestoreTest, TheLaunchFinishesAnEarlierBuildsSwitchOfWholeStagedFolders)
{
    // That build staged each folder whole and named only the folders in its mark.
    const CollectionRestoreSwitch restoreSwitch(db().filePath(), root());
    writeFile(restoreSwitch.stagedFolder("Images/Collection") / "kept" / "front.jpg", "staged photo");
    writeFile(root() / "Images" / "Collection" / "later-1" / "front.jpg", "later photo");
    writeFile(restoreSwitch.markPath(), R"({"folders":["Images/Collection","Images/Condition"]})");
    writeFile(root() / "Images" / "Condition" / "c1.jpg", "a folder that moved in already");

    restoreSwitch.recoverInterrupted();
    EXPECT_EQ(entriesBelow(root() / "Images" / "Collection"), (std::set<std::string>{"kept", "kept/front.jpg"}));
    EXPECT_EQ(readFileContents(photo()), "staged photo");
    EXPECT_EQ(readFileContents(root() / "Images" / "Condition" / "c1.jpg"), "a folder that moved in already");
    EXPECT_EQ(stagedLeftovers(), std::vector<fs::path>{});
    EXPECT_FALSE(fs::exists(restoreSwitch.markPath()));
}

// The backup's digests are made to match each forged file, so the refusal can only come from the
// picture's name. The artwork and the other user card are there to show that a refused name leaves
// the neighbouring folders alone.
TEST_F(CollectionRestoreTest, ABackupNamingAPictureOutsideAUserCardsFolderIsRefusedAndTheArtworkStays)
{
    const auto artwork = root() / "Images" / "Cards" / "card.tcgdex.base1-4" / "large.jpg";
    const auto otherUserCard = root() / "Images" / "Cards" / "card.user.other" / "front.jpg";
    writeFile(artwork, "catalog artwork");
    writeFile(otherUserCard, "another user card");
    const auto pristine = readFileContents(m_backup / "manifest.json").value_or("");
    // Four ways to miss the accepted form: a file where the user card's folder should be, a
    // picture one folder too deep, a card that isn't the user's, and a user card with nothing
    // after its prefix.
    for (const std::string name : {"Images/Cards/card.user.x", "Images/Cards/card.user.x/sub/front.jpg",
                                   "Images/Cards/card.tcgdex.base1-4/large.jpg", "Images/Cards/card.user./front.jpg"}) {
        SCOPED_TRACE(name);
        // Starting from the first manifest each time keeps the name of the previous pass out, so
        // one refusal can't stand in for another.
        writeFile(m_backup / "manifest.json", pristine);
        writeFile(m_backup / fs::path(name), "forged");
        auto manifest = CollectionBackupService::readManifest(m_backup);
        manifest.checksums[name] = Checksum::sha256File(m_backup / fs::path(name));
        writeFile(m_backup / "manifest.json", JSONCoding::prettyText(BackupManifestCoding::encode(manifest)));

        EXPECT_EQ(appErrorDetail([&] { service().restore(m_backup, db()); }), "manifest");
        expectLiveDataAsItWas();
        EXPECT_EQ(readFileContents(artwork), "catalog artwork");
        EXPECT_EQ(readFileContents(otherUserCard), "another user card");
        // Needed between passes: the first name creates a file called card.user.x, and the second
        // needs a folder of that same name.
        fs::remove_all(m_backup / "Images" / "Cards");
    }
}

// Each mark is valid JSON, so what has to be noticed is its content and not a parsing error.
// Recovery must neither throw nor touch the artwork or the photos behind the link; it moves the
// mark to another name, so the next launch doesn't meet it again.
TEST_F(CollectionRestoreTest, ADamagedRestoreMarkIsSetAsideAndDeletesNothing)
{
    const auto artwork = root() / "Images" / "Cards" / "card.tcgdex.base1-4" / "large.jpg";
    writeFile(artwork, "catalog artwork");
    // The live photos' folder is a link to a folder outside the storage root.
    const auto outside = root().parent_path() / (root().filename().string() + "-outside");
    fs::rename(root() / "Images" / "Collection", outside);
    fs::create_directory_symlink(outside, root() / "Images" / "Collection");
    const CollectionRestoreSwitch restoreSwitch(db().filePath(), root());
    for (const char* folder : {"Images", "Images/Cards", "Images/Collection", "Images/Cards/card.tcgdex.base1-4"}) {
        SCOPED_TRACE(folder);
        // For "Images" this writes {"folders":["Images"],"files":{"Images":[]}}: a folder to
        // switch with an empty list of files for it.
        writeFile(restoreSwitch.markPath(),
                  std::string(R"({"folders":[")") + folder + R"("],"files":{")" + folder + R"(":[]}})");

        EXPECT_NO_THROW(restoreSwitch.recoverInterrupted());
        EXPECT_EQ(readFileContents(artwork), "catalog artwork");
        EXPECT_EQ(readFileContents(outside / "kept" / "front.jpg"), "live photo");
        EXPECT_FALSE(fs::exists(restoreSwitch.markPath()));
        // The mark set aside in one pass is still there in the next, so recovery also has to cope
        // with a damaged mark from before.
        EXPECT_TRUE(fs::exists(restoreSwitch.damagedMarkPath()));
    }
    // The link goes first, and fs::remove takes only the link, not what it points to. The outside
    // folder lies beside the storage root and not in it, so the test deletes it itself.
    fs::remove(root() / "Images" / "Collection");
    fs::remove_all(outside);
}

TEST_F(CollectionRestoreTest, SyncIsPausedOnlyWhereItWasOn)
{
    // The setting is turned off before a backup of its own is made, so both the live data and the
    // backup say that sync is off. The fixture's backup was taken before this line and wouldn't
    // carry it.
    SettingsStore(db()).setSetting("cloud_sync_enabled", "0");
    const auto backup = service().createPersonalBackup(true, true, root() / "Backups").directory;
    service().restore(backup, db());
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'sync_pause_reason';"), std::nullopt);
    EXPECT_EQ(count("sync_outbox"), 0);
}

// Takes a picture of all personal rows, backs them up without the catalog, changes the live data
// and the catalog, restores, and compares row by row. The changes are chosen so that each row
// tells its origin: personal rows must come from the backup, catalog rows from the live file.
TEST_F(CollectionRestoreTest, ABackupWithoutTheCatalogRestoresEveryPersonalRowExactlyInTheLiveCatalog)
{
    // The values are picked to be easily altered on the way: a line break, quotation marks,
    // non-ASCII text, a leap day, fractions, and a second item that is NULL in nearly every
    // optional column. The rows also refer to one another, such as the deck card to the item and
    // the item to a nested location, so the order of insertion or a lost parent would matter.
    db().execute(R"(
        INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, notes)
            VALUES ('loc-box', NULL, 'Box', 'box', 3, NULL), ('loc-sleeve', 'loc-box', 'Sleeve “A”', 'binder', 1, 'x');
        INSERT INTO collection_items (id, card_id, card_variant_id, quantity, condition_id, is_graded,
            grading_company_id, grade, certification_number, language, acquired_at, purchase_price, purchase_currency,
            purchase_source, location_id, binder, page, slot, notes, is_favorite, is_for_trade, is_for_sale,
            estimated_value, created_at, updated_at, language_id, trade_notes, asking_price, sale_notes)
        VALUES ('rich', 'card.tcgdex.base1-4', 'card.tcgdex.base1-4.variant.holo', 3, 'cond-near-mint', 1,
            'grade-psa', '9.5', 'C-1', 'ja', '2024-02-29', 12.345, 'EUR', 'shop, "corner"', 'loc-sleeve', 'B', 2, 7,
            'line one
line two, 日本語', 1, 1, 0, 99.5, '2024-03-01T10:00:00.000Z', '2024-03-02T10:00:00.000Z', 'lang-ja', 't', 150,
            's'),
            ('mine', 'card.user.binder-1', NULL, 1, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
            NULL, NULL, NULL, NULL, 0, 0, 0, NULL, '2024-03-01T10:00:00.000Z', '2024-03-01T10:00:00.000Z', NULL,
            NULL, NULL, NULL);
        INSERT INTO collection_item_valuations (collection_item_id, manual_estimated_value, manual_value_currency,
            valuation_source, valuation_mode, updated_at)
            VALUES ('rich', '101.25', 'EUR', 'manual', 'manual', '2024-03-03T00:00:00.000Z');
        INSERT INTO price_alerts (id, card_id, direction, threshold_amount, currency, is_enabled, created_at)
            VALUES ('alert', 'card.tcgdex.base1-14', 'below', '3.5', 'USD', 1, '2024-03-04T00:00:00.000Z');
        INSERT INTO battle_decks (id, name, format_id, created_at, updated_at)
            VALUES ('deck', 'Fire', 'standard', '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');
        INSERT INTO battle_deck_cards (id, deck_id, card_id, quantity, allocated_collection_item_id)
            VALUES ('deck-card', 'deck', 'card.tcgdex.base1-4', 2, 'rich');
        INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at)
            VALUES ('goal', 'set.tcgdex.base1', 'master', 2, '2024-03-06T00:00:00.000Z');
        INSERT INTO card_images (id, card_id, kind, local_relative_path, created_at, updated_at)
            VALUES ('photo-row', 'card.tcgdex.base1-4', 'collectionPhoto', 'Images/Collection/rich/front.jpg',
            '2024-03-07T00:00:00.000Z', '2024-03-07T00:00:00.000Z');
    )");
    // The stacks the store keeps for copies it writes itself.
    CollectionStore(db()).realignCollectionStacks();
    // Set before the rows and the backup are taken. The same keys get other values in the live
    // file later, so the end of the test can tell which side each one came from.
    setMetadata({{"collection_sync_lifecycle", "active"}, {"catalog_version", "v1"}});
    const auto before = personalRows();
    const auto backup = service().createPersonalBackup(false, true, root() / "Rich").directory;
    {
        SQLiteDatabase copy(backup / "collection.sqlite");
        copy.openUntrustedReadOnly();
        // IS NOT also counts cards whose provider is NULL; with <> such rows would be passed over
        // and could be in the backup unnoticed.
        EXPECT_EQ(copy.scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider IS NOT 'user';"), 0)
            << "the catalog stays out";
        EXPECT_EQ(copy.scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';"), 1);
        EXPECT_EQ(copy.scalarInt("SELECT COUNT(*) FROM card_images WHERE kind = 'collectionPhoto';"), 1);
    }
    // The live data moves on, its catalog too: the restore takes the backup's rows into the catalog it finds.
    db().execute("DELETE FROM battle_deck_cards; DELETE FROM battle_decks; DELETE FROM price_alerts; "
                 "UPDATE collection_items SET notes = 'changed'; UPDATE cards SET name = 'Charizard (new)' "
                 "WHERE id = 'card.tcgdex.base1-4'; DELETE FROM cards_fts WHERE card_id = 'card.user.binder-1'; "
                 "UPDATE cards SET name = 'Live Pikachu' WHERE id = 'card.user.binder-1';");
    // A table made beside the schema at run time, after the backup: the live file's rows of it stay.
    db().execute("CREATE TABLE catalog_identity_reconciliations (source_card_id TEXT PRIMARY KEY, decision TEXT); "
                 "INSERT INTO catalog_identity_reconciliations VALUES ('card.tcgdex.base1-4', 'kept');");
    // The last key exists only in the live file, after the backup. It has to be gone after the
    // restore, unlike the catalog version, which has to stay.
    setMetadata({{"collection_sync_lifecycle", "uninitialized"},
                 {"catalog_version", "v2"},
                 {"personal_data_purge_isolation", "1"}});

    service().restore(backup, db());
    auto after = personalRows();
    // What a restore itself adds: its activity and that activity's sync bookkeeping; an empty upload queue.
    const auto restored = text("SELECT quote(id) FROM collection_activity WHERE event_type = 'restored';");
    // The text is needed below to find the row, and an empty optional may not be read, so the test
    // ends here if no activity was added.
    ASSERT_TRUE(restored.has_value());
    for (auto& row : after["collection_activity"]) {
        // A dumped row begins with its quoted first column and a bar, so the quoted id plus a bar
        // finds the one activity that the restore added.
        if (row.starts_with(*restored + "|")) {
            after["collection_activity"].erase(row);
            // The erased element is the one the loop stands on, so the loop must end here and not
            // step on from it.
            break;
        }
    }
    after.erase("sync_entity_metadata");
    auto expected = before;
    expected.erase("sync_entity_metadata");
    // Makes the expected queue empty whether or not it had rows before; if the dump had no entry
    // for it, this adds an empty one and the table is compared all the same.
    expected["sync_outbox"].clear();
    for (const auto& [table, rows] : expected) {
        // If a table has no rows after the restore, the index creates an empty set, so lost rows
        // show up as a difference and not as a missing key.
        EXPECT_EQ(after[table], rows) << table;
    }
    EXPECT_EQ(text("SELECT name FROM cards WHERE id = 'card.tcgdex.base1-4';"), "Charizard (new)");
    // This card belongs to the user, so the name from the backup wins over the one given to it in
    // the live file, the reverse of the catalog card above.
    EXPECT_EQ(text("SELECT name FROM cards WHERE id = 'card.user.binder-1';"), "Pikachu");
    // The backup's own bookkeeping comes with its rows; what describes the catalog stays the live file's.
    EXPECT_EQ(metadata("collection_sync_lifecycle"), "active");
    EXPECT_EQ(metadata("catalog_version"), "v2");
    EXPECT_EQ(metadata("personal_data_purge_isolation"), std::nullopt);
    EXPECT_EQ(count("catalog_identity_reconciliations", "decision = 'kept'"), 1);
    // The search row was deleted from the live file and the card renamed there. One row with the
    // backup's name means that the restore rebuilt the search entry from the restored card and
    // didn't add a second one.
    EXPECT_EQ(count("cards_fts", "card_id = 'card.user.binder-1' AND name = 'Pikachu'"), 1);
    EXPECT_EQ(count("cards", "primary_provider IS NOT 'user'"),
              testing::CatalogFixture::cardCount - testing::CatalogFixture::userCardCount);
}

TEST_F(CollectionRestoreTest, ABackupMadeBeforeBackupsLeftTheCatalogOutBringsItsOwnCatalog)
{
    // Such a backup is a whole copy of the database.
    const auto file = m_backup / "collection.sqlite";
    // VACUUM INTO doesn't write over a database that has content, so the fixture's file has to
    // make room first.
    fs::remove(file);
    db().run("VACUUM INTO ?;", [&](SQLiteStatement& statement) { statement.bind(file.string(), 1); });
    rewriteDatabaseChecksum();
    // Renamed after the copy was made, so the old name can only come back out of the backup's own
    // catalog.
    db().execute("UPDATE cards SET name = 'Charizard (new)' WHERE id = 'card.tcgdex.base1-4';");

    service().restore(m_backup, db());
    // The copy was taken just now from the live database, so it holds all three items and not only
    // the one of the fixture's backup.
    EXPECT_EQ(items(), m_liveItems) << "the copies the whole file held";
    EXPECT_EQ(text("SELECT name FROM cards WHERE id = 'card.tcgdex.base1-4';"), "Charizard");
}

TEST_F(CollectionRestoreTest, AFileChangedSinceTheBackupIsRefusedAndNothingStagedStays)
{
    const CollectionRestoreSwitch restoreSwitch(db().filePath(), root());
    // The picture is read and staged before the database, the database last of all.
    for (const fs::path& changed :
         {m_backup / "Images" / "Collection" / "kept" / "front.jpg", m_backup / "collection.sqlite"}) {
        const auto original = readFileContents(changed).value_or("");
        // One more byte is enough, since the manifest still holds the digest of the file without
        // it.
        writeFile(changed, original + "x");
        EXPECT_EQ(appErrorDetail([&] { service().restore(m_backup, db()); }), "checksum") << changed;
        expectLiveDataAsItWas();
        EXPECT_FALSE(fs::exists(restoreSwitch.stagedDatabasePath())) << changed;
        EXPECT_FALSE(fs::exists(restoreSwitch.stagedFolder("Images/Collection"))) << changed;
        // Put back before the next pass, so that the second refusal is due to the database alone
        // and the restore gets past the picture.
        writeFile(changed, original);
    }
}

// Three groups of failures share one expectation, live data as it was: databases whose content is
// refused, too little space, and an error thrown at a step of the switch. Between the groups the
// backup is made whole again, so each failure has a single cause.
TEST_F(CollectionRestoreTest, RefusalsAndFailuresBeforeTheSwitchLeaveTheLiveDataAsItWas)
{
    const auto database = m_backup / "collection.sqlite";
    const auto pristine = readFileContents(database).value_or("");
    // Every damage function leaves a manifest with the matching digest, either through
    // changeBackupDatabase or by renewing it itself. Without that each case would end with
    // "checksum" and its own reason would not be reached.
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* reason;
    } damagedDatabases[] = {
        {"a copy of a card the live catalog lacks",
         [&] {
             // Foreign keys are switched off for this connection, or the insert of an item without
             // its card could be rejected before the restore sees it.
             changeBackupDatabase("PRAGMA foreign_keys = OFF; INSERT INTO collection_items (id, card_id, quantity, "
                                  "created_at, updated_at) VALUES ('orphan', 'no-such-card', 1, 'x', 'x');");
         },
         "catalog-missing-cards"},
        {"a copy in a location the backup lacks",
         [&] { changeBackupDatabase("PRAGMA foreign_keys = OFF; UPDATE collection_items SET location_id = 'gone';"); },
         "foreign-keys"},
        {"tables of the schema's names with other columns",
         [&] {
             // The table names pass for a collection, but their columns don't fit, so the reason
             // is "database" and not "no-collection".
             fs::remove(database);
             changeBackupDatabase("CREATE TABLE collection_items (x); CREATE TABLE database_metadata (y);");
         },
         "database"},
        {"a table without one of its columns",
         [&] { changeBackupDatabase("ALTER TABLE collection_activity DROP COLUMN old_values_json;"); }, "database"},
        // Each would open as a database in which the schema is installed afresh: an empty collection.
        {"an empty file",
         [&] {
             writeFile(database, "");
             rewriteDatabaseChecksum();
         },
         "no-collection"},
        {"a database without tables",
         [&] {
             // Creating and dropping a table leaves a real database file with a header but no
             // tables. Without any write the file would stay empty and repeat the case before.
             fs::remove(database);
             changeBackupDatabase("CREATE TABLE gone (x); DROP TABLE gone;");
         },
         "no-collection"},
        {"another program's tables",
         [&] {
             fs::remove(database);
             changeBackupDatabase(
                 "CREATE TABLE shoebox (card TEXT, note TEXT); INSERT INTO shoebox VALUES ('a', 'b');");
         },
         "no-collection"},
    };
    const CollectionRestoreSwitch restoreSwitch(db().filePath(), root());
    for (const auto& example : damagedDatabases) {
        // Some cases delete the file and others alter it in place, so each one begins with the
        // whole database again.
        writeFile(database, pristine);
        example.damage();
        EXPECT_EQ(appErrorDetail([&] { service().restore(m_backup, db()); }), example.reason) << example.name;
        expectLiveDataAsItWas();
        EXPECT_FALSE(fs::exists(restoreSwitch.stagedDatabasePath())) << example.name;
        EXPECT_FALSE(fs::exists(restoreSwitch.stagedBackupPath())) << example.name;
    }
    writeFile(database, pristine);
    rewriteDatabaseChecksum();

    auto cramped = service();
    // Ten bytes are less than any of the files to be staged, so the restore stops for want of
    // space.
    cramped.setAvailableBytesProbe([](const fs::path&) { return std::optional<std::int64_t>(10); });
    EXPECT_EQ(appErrorDetail([&] { cramped.restore(m_backup, db()); }), "space");
    expectLiveDataAsItWas();

    for (const char* step : {"write-mark", "keep-safety-copy", "remove-sidecars", "move-database"}) {
        auto failing = service();
        // Reports 2 to the power of 40 bytes as free, so the space check can't be what stops the
        // restore, however full the real disk is.
        failing.setAvailableBytesProbe([](const fs::path&) { return std::optional<std::int64_t>(1LL << 40); });
        // Throws when the named step is reported. The comparison is by text, as one side is a
        // string_view, so a step name that no longer occurs would let the restore succeed and the
        // test fail.
        failing.setRestoreStepProbe([&](std::string_view at) {
            if (at == step) {
                throw std::runtime_error("the disk went away");
            }
        });
        // Taken anew for each step. Comparing the names also catches a failed restore that pushes
        // out an older copy while its own is removed.
        const auto copiesBefore = safetyCopies();
        EXPECT_ANY_THROW(failing.restore(m_backup, db())) << step;
        expectLiveDataAsItWas();
        EXPECT_EQ(safetyCopies(), copiesBefore) << step << ": a rolled-back restore keeps no copy of the same data";
        EXPECT_EQ(stagedLeftovers(), std::vector<fs::path>{}) << step;
        EXPECT_FALSE(fs::exists(CollectionRestoreSwitch(db().filePath(), root()).markPath())) << step;
    }
}

// A phone batch holds the collection as it was at its outline while the user goes on adding copies: the restore ends
// the batch, and the copy it keeps of the collection it replaced opens with every copy in it.
TEST_F(CollectionRestoreTest, ARestoreDuringAPhoneBatchEndsTheBatchAndKeepsTheReplacedCollectionWhole)
{
    // The batch must be open before the next item is inserted: it then holds the older state of
    // the database while the newer row is committed beside it.
    LocalCollectionBatchSnapshot batch(db(), {});
    insert(makeItem("after-outline", Keys::raichu, 3));
    const auto replaced = items();
    const auto copiesBefore = safetyCopies();
    service().restore(m_backup, db());
    EXPECT_EQ(items(), std::vector<std::string>{"kept"});

    std::vector<std::string> made;
    // Both sets are sorted, as the algorithm requires; what is left is the name of the copy that
    // this restore made. The check on the size comes before front() is called, which an empty list
    // doesn't allow.
    std::ranges::set_difference(safetyCopies(), copiesBefore, std::back_inserter(made));
    ASSERT_EQ(made.size(), 1U);
    SQLiteDatabase safety(root() / made.front());
    safety.openUntrustedReadOnly();
    EXPECT_EQ(safety.integrityCheck(), "ok");
    // The list includes after-outline, the item added while the batch was open. It would be
    // missing if the file had been set aside without the newest commits.
    EXPECT_EQ(safety.query("SELECT id FROM collection_items ORDER BY id;", {},
                           [](SQLiteStatement& row) { return row.string(0); }),
              replaced);
    // The batch object still exists, but its reader was ended by the restore. Reading on reports
    // that as an error and doesn't hand out records from the replaced database.
    EXPECT_EQ(appErrorDetail([&] { batch.forEachRecord([](PersonalSyncRecord&&) {}); }), "reader-ended");
}

// A reader in the middle of a read that is not let go: the restore stops, saying why, and nothing changes.
TEST_F(CollectionRestoreTest, ARestoreThatCannotSetTheCollectionAsideStopsAndChangesNothing)
{
    auto reader = db().openCommittedReader();
    ASSERT_TRUE(reader);
    // One step leaves the statement in the middle of its result, so its read stays open until the
    // statement is destroyed at the end of the test. Reading all the rows would end it and the
    // restore would have nothing to wait for.
    auto reading = reader->prepare("SELECT id FROM collection_items;");
    ASSERT_TRUE(reading.step());
    auto impatient = service();
    // With no patience the restore gives up at once instead of making the test wait for a reader
    // that won't finish.
    impatient.setReaderPatience(std::chrono::milliseconds(0));
    std::string refusal;
    // The restore runs on another thread than the open read. The refusal is written there and read
    // here only after join, so the two accesses don't overlap.
    std::thread restoring([&] { refusal = appErrorDetail([&] { impatient.restore(m_backup, db()); }); });
    restoring.join();
    EXPECT_EQ(refusal, "collection-in-use");
    expectLiveDataAsItWas();
    EXPECT_EQ(stagedLeftovers(), std::vector<fs::path>{});
    EXPECT_FALSE(fs::exists(CollectionRestoreSwitch(db().filePath(), root()).markPath()));
}

// For each step a child process runs the restore and stops there; the parent then recovers the
// files, opens the database and looks at which state it got. Items and photo must agree: the
// restored items with the backup's photo, or the live items with the live photo. A pass that ended
// in the new state is turned back by hand, so every step starts from the same items and photos.
TEST_F(CollectionRestoreTest, AProcessStoppedAtAnyFileStepRecoversToTheOldDataOrTheNewNeverAMix)
{
    // Forked, so the stopped process works on these very files.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::vector<std::string> backupItems{"kept"};
    // Collects the two possible results over all steps, so the test can tell at the end that both
    // occurred.
    std::set<bool> outcomes;
    for (const std::string step :
         {"stage-catalog", "write-mark", "keep-safety-copy", "remove-sidecars", "move-database",
          "remove-replaced:Images/Collection", "move-pictures:Images/Collection", "remove-mark"}) {
        SCOPED_TRACE(step);
        const auto copiesBefore = safetyCopies();
        // Closed first: a connection's log-copying thread would not survive the fork.
        db().close();
        EXPECT_EXIT(
            {
                db().open();
                auto stopping = service();
                stopping.setRestoreStepProbe([&](std::string_view at) {
                    // Leaving through _exit runs no destructors and no handlers, so nothing gets
                    // tidied up, much like a killed process. If the step isn't reached, the child
                    // ends with 0 after the restore, and the expected code 7 exposes the outdated
                    // name.
                    if (at == step) {
                        ::_exit(7);
                    }
                });
                stopping.restore(m_backup, db());
                ::_exit(0);
            },
            ::testing::ExitedWithCode(7), "");
        // What the launch runs before it opens the database.
        CollectionRestoreSwitch(db().filePath(), root()).recoverInterrupted();
        // Checked before the database is opened, so recovery alone must have cleared the staged
        // files, whichever way it decided.
        EXPECT_EQ(stagedLeftovers(), std::vector<fs::path>{});
        db().open();
        const auto restored = items() == backupItems;
        outcomes.insert(restored);
        EXPECT_TRUE(restored || items() == m_liveItems);
        EXPECT_LE(safetyCopies().size(), 2u) << "only the last two restores' copies stay";
        if (!restored) {
            EXPECT_EQ(safetyCopies(), copiesBefore) << "a rolled-back restore keeps no copy of the same data";
        }
        EXPECT_EQ(readFileContents(photo()), restored ? "backed-up photo" : "live photo");
        EXPECT_EQ(readFileContents(unchangedPhoto()), "unchanged back");
        // One name left means that no second hard link to the kept picture remains in a staged or
        // replaced folder.
        EXPECT_EQ(fs::hard_link_count(unchangedPhoto()), 1u);
        // Back to the live data for the next step.
        if (restored) {
            // The search rows are deleted together with the items, so the items inserted next
            // don't meet old entries under the same ids. All of them may use the same card,
            // because this test compares only ids and photos.
            db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
            for (const auto& id : m_liveItems) {
                insert(makeItem(id, Keys::charizard), false);
            }
            writeFile(photo(), "live photo");
        }
    }
    EXPECT_EQ(outcomes.size(), 2u) << "stops before the database moved keep the old data, later ones the new";
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

// Gives 14 cards of a full catalog two copies each, backs up without the catalog and checks the
// size and the round trip. It is skipped if no such catalog is installed.
TEST(RealCatalogBackupTest, AFewCopiesOnTheWholeCatalogMakeASmallBackupThatRestoresIntoIt)
{
    const auto* catalog = testing::InstalledRealCatalog::shared();
    if (catalog == nullptr) {
        GTEST_SKIP() << testing::InstalledRealCatalog::absentReason;
    }
    testing::TemporaryDirectory profile;
    testing::TemporaryDirectory backups;
    // Works on a copy in a temporary folder, so the installed catalog shared by other tests isn't
    // changed.
    catalog->copyProfile(profile.path());
    SQLiteDatabase database(profile.path() / "catalog.sqlite");
    database.open();
    const auto cards = database.query("SELECT id FROM cards ORDER BY id LIMIT 14;", {},
                                      [](SQLiteStatement& row) { return row.string(0); });
    for (const auto& card : cards) {
        // Quantity and notes are the same for all 14 items, so one count at the end covers their
        // number and both values.
        database.run("INSERT INTO collection_items (id, card_id, quantity, notes, created_at, updated_at) "
                     "VALUES (?, ?, 2, 'in the blue binder', '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z');",
                     [&](SQLiteStatement& statement) {
                         statement.bind("copy-" + card, 1);
                         statement.bind(card, 2);
                     });
    }
    // Moves the write-ahead log into the main file, whose size is the measure below. The backup
    // must stay under a twentieth of it: for a catalog file of 100 MB, under 5 MB.
    database.execute("PRAGMA wal_checkpoint(TRUNCATE);");
    CollectionBackupService service(database, profile.path(), "1.0.0");
    const auto backup = service.createPersonalBackup(false, true, backups.path());
    EXPECT_EQ(backup.manifest.itemCount, 14);
    EXPECT_FALSE(backup.manifest.includesCatalogCache);
    // The catalog, its pictures' rows and its search rows stay out: what is left is the collection's size.
    EXPECT_LT(backup.byteCount * 20, static_cast<std::int64_t>(fs::file_size(database.filePath())))
        << backup.byteCount << " bytes";

    // With the live items gone, the 14 counted below can only come from the backup.
    database.execute("DELETE FROM collection_items;");
    service.restore(backup.directory, database);
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM collection_items WHERE quantity = 2 AND notes = "
                                 "'in the blue binder';"),
              14);
    // The number of cards must be that of the installed catalog: the restore neither drops catalog
    // cards nor adds any.
    EXPECT_EQ(database.scalarInt("SELECT COUNT(*) FROM cards;"), catalog->cardCount());
    EXPECT_EQ(database.integrityCheck(), "ok");
    EXPECT_EQ(database.foreignKeyViolationCount(), 0);
}

} // namespace
} // namespace tessavane
