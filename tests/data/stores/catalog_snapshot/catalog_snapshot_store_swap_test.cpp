/*
 * Tests how CatalogSnapshotStore puts a prepared catalog file in place of the live one, rolls back
 * on failure, restores the previous file and recovers at launch from a swap that was cut off. The
 * fixture tags the live database with catalog version 'live' and prepared copies with 'prepared',
 * so one metadata read tells which file is in use. A probe called at the store's file steps
 * records their order, checks that the live name is occupied, and can throw or run a hook. Three
 * paths carry the state between steps: the live file, the previous file and the in-progress mark.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tessavane::testing {
namespace {

// A type of its own lets a test tell that the probe's exception reached the caller, not some other
// runtime error.
struct InjectedFailure : std::runtime_error {
    InjectedFailure()
        : std::runtime_error("injected")
    {
    }
};

// Reads the tag that tells the files apart; it works on the live database as well as on a previous
// file opened separately.
std::optional<std::string> catalogVersion(SQLiteDatabase& database)
{
    return SettingsStore(database).metadata("catalog_version");
}

// Records every file step and whether the live name held a file at that moment; throws at the chosen step.
class CatalogSwapTest : public ::testing::Test {
protected:
    CatalogSwapTest()
    {
        auto& live = database();
        // The row must exist before a copy is made, because preparedCatalog changes the tag with
        // an UPDATE, which would do nothing without it.
        live.execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('catalog_version', 'live');");
        swapStore.setCatalogFileStepProbe([this](std::string_view step) {
            // The step is recorded before a possible throw, so a failing step still appears in the
            // list.
            steps.emplace_back(step);
            // The live name must hold a file at each probed step, so a process killed there would
            // still find a catalog at the next start.
            EXPECT_TRUE(std::filesystem::is_regular_file(livePath())) << "catalog file missing at " << step;
            if (step == failAt) {
                throw InjectedFailure();
            }
            // The hook runs after the incoming file has moved in and before the store's checks on
            // the reopened database, which lets a test damage data at that point.
            if (step == "reopen" && onReopen) {
                onReopen();
            }
        });
    }

    SQLiteDatabase& database() { return fixture.database(); }
    std::filesystem::path livePath() const { return fixture.folder() / "catalog.sqlite"; }
    std::filesystem::path previousPath() const { return fixture.folder() / CatalogFileNames::previous; }

    // A prepared catalog that carries this device's personal data, marked by its catalog version.
    std::filesystem::path preparedCatalog(bool withPersonalData = true)
    {
        const auto path = fixture.folder() / "prepared.sqlite";
        // Copies the live database as it is now. vacuumInto replaces an existing target, so a test
        // may call this repeatedly with the same path.
        CatalogSnapshotStore(database()).vacuumInto(path);
        SQLiteDatabase prepared(path);
        prepared.open();
        prepared.execute("UPDATE database_metadata SET value = 'prepared' WHERE key = 'catalog_version';");
        if (!withPersonalData) {
            prepared.execute("DELETE FROM collection_items;");
        }
        // Moves changes from the write-ahead log into the main file, since the swap then renames
        // that one file.
        prepared.checkpointWAL();
        prepared.close();
        return path;
    }

    // Works through a second connection to the file, so it can change a database that the fixture
    // also uses.
    static void dropCollectionRows(const std::filesystem::path& path)
    {
        SQLiteDatabase file(path);
        file.open();
        file.execute("DELETE FROM collection_items;");
        file.close();
    }

    std::filesystem::path markPath() const { return CatalogSnapshotStore::swapInProgressMarkPath(livePath()); }

    // The files as a process killed during a swap leaves them: the prepared file under the live name, the old
    // live file as the previous one, and the swap's mark.
    void leaveInterruptedSwap(const std::filesystem::path& prepared)
    {
        // The connection is closed before the renames, since an open one would keep using the old
        // file under its new name.
        database().close();
        // The live file must step aside first; otherwise the next rename would overwrite it and
        // the old data would be gone.
        std::filesystem::rename(livePath(), previousPath());
        std::filesystem::rename(prepared, livePath());
        writeFile(markPath(), "");
        // From here on the fixture's database reads the prepared file, as a launch after the crash
        // would.
        database().open();
    }

    std::int64_t collectionRows() { return database().scalarInt("SELECT COUNT(*) FROM collection_items;"); }

    // Photos go into numbered folders, so a test can take away a chosen number of them by index.
    void addPhotoFiles(int count)
    {
        const auto folder = fixture.folder() / "Images" / "Collection";
        for (int index = 0; index < count; ++index) {
            std::filesystem::create_directories(folder / std::to_string(index));
            writeFile(folder / std::to_string(index) / "front.jpg", "jpeg");
        }
    }

    CatalogFixture fixture;
    // Built from fixture.database(), so it must stay declared after fixture: members are
    // initialised in declaration order.
    CatalogSnapshotStore swapStore{fixture.database()};
    std::vector<std::string> steps;
    // The step at which the probe throws; left empty, it matches none of the named steps.
    std::string failAt;
    std::function<void()> onReopen;
};

TEST_F(CatalogSwapTest, SwapsThePreparedFileInAndKeepsThePreviousOne)
{
    // This text is not a database. That the previous file can be opened below and reads 'live'
    // proves the stale one was replaced.
    writeFile(previousPath(), "stale backup of an earlier swap");
    swapStore.replaceFileAtomically(preparedCatalog());

    EXPECT_EQ(catalogVersion(database()), "prepared");
    SQLiteDatabase previous(previousPath());
    previous.open();
    EXPECT_EQ(catalogVersion(previous), "live");
    // Keeping the previous file comes before moving the new one in; the other way round there
    // would be nothing to go back to.
    EXPECT_EQ(steps, (std::vector<std::string>{"remove-stale-files", "keep-previous", "move-incoming", "reopen"}));
}

TEST_F(CatalogSwapTest, CardsArrivingWithoutNameFoldsAreFoundByNameAfterTheSwap)
{
    const auto prepared = preparedCatalog();
    {
        SQLiteDatabase file(prepared);
        file.open();
        // With both tables emptied, the hit below cannot come from search rows that the prepared
        // file brought along.
        file.execute("DELETE FROM card_name_folds; DELETE FROM card_names_fts;");
        file.close();
    }
    swapStore.replaceFileAtomically(prepared);
    // The query is spelled without an apostrophe, so the match depends on folded names.
    const auto found =
        CatalogStore(database())
            .searchCardsByName(CatalogNameSearchQuery{.text = "farfetchd", .limit = 5, .offset = 0, .hints = {}});
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().id, CardID(CatalogFixtureKeys::farfetchdBase));
}

TEST_F(CatalogSwapTest, TheSwappedInFileIsRecordedCheckedForTheNextLaunch)
{
    const auto prepared = preparedCatalog();
    {
        SQLiteDatabase file(prepared);
        file.open();
        // Takes the record out of the prepared file, so a current record after the swap must have
        // been written since.
        file.run("DELETE FROM database_metadata WHERE key = ?;",
                 [](SQLiteStatement& statement) { statement.bind(std::string(CatalogStore::searchRowsRecordKey), 1); });
        file.close();
    }
    swapStore.replaceFileAtomically(prepared);
    EXPECT_TRUE(CatalogStore(database()).searchRowsRecordIsCurrent());
}

// The fixture's copies have no stacks yet, and the new catalog lacks Pikachu's card row.
TEST_F(CatalogSwapTest, CopiesArriveWithTheirStacksAndCopiesOfAMissingCardStayListed)
{
    const auto prepared = preparedCatalog();
    {
        SQLiteDatabase file(prepared);
        file.open();
        // Enforcement is switched off for this connection so that the card row can go while a
        // collection row still refers to it.
        file.execute("PRAGMA foreign_keys = OFF; DELETE FROM cards WHERE id = 'card.tcgdex.base1-58';");
        file.close();
    }
    swapStore.replaceFileAtomically(prepared);

    // Joins item id and missing flag per stack: "item-pikachu-1:1" is the copy whose card row is
    // gone, and the two with 0 still have theirs.
    EXPECT_EQ(database().queryOne("SELECT GROUP_CONCAT(item_id || ':' || card_missing, ' ') FROM "
                                  "(SELECT item_id, card_missing FROM collection_stacks ORDER BY item_id);",
                                  {}, [](SQLiteStatement& row) { return row.string(0); }),
              "item-charizard-1:0 item-charizard-2:0 item-pikachu-1:1");
    CollectionQuery query;
    query.sort = CollectionSort::name;
    query.ascending = true;
    std::vector<std::string> listed;
    for (const auto& record : CollectionStore(database()).browseCollection(query, {})) {
        listed.push_back(record.item.id.rawValue());
    }
    // The copy without a card row is still listed, and comes ahead of the others in ascending name
    // order.
    EXPECT_EQ(listed, (std::vector<std::string>{"item-pikachu-1", "item-charizard-1", "item-charizard-2"}));
}

TEST_F(CatalogSwapTest, FailureMidSwapLeavesTheLiveCatalogOpenAndInPlace)
{
    // At "reopen" the prepared file already has the live name, so that round needs a real move
    // back, while "keep-previous" fails before anything has moved in.
    for (const char* step : {"keep-previous", "move-incoming", "reopen"}) {
        SCOPED_TRACE(step);
        failAt = step;
        // A new prepared file is made each round, since an earlier round may have used up the last
        // one. The rollback must also leave the live catalog open, or this copy could not be made.
        EXPECT_THROW(swapStore.replaceFileAtomically(preparedCatalog()), InjectedFailure);
        ASSERT_TRUE(database().isConnectionOpen());
        EXPECT_EQ(catalogVersion(database()), "live");
        // After a rollback neither the previous file nor the mark may stay behind, as a later
        // launch would take the mark for an unfinished swap.
        EXPECT_FALSE(std::filesystem::exists(previousPath()));
        EXPECT_FALSE(std::filesystem::exists(markPath()));
    }
}

TEST_F(CatalogSwapTest, LostPersonalDataPutsThePreviousFileBack)
{
    EXPECT_THROW(
        {
            try {
                // This file has no collection rows. Such a file is refused before the first file
                // step, as a later test shows, so the live catalog is never moved here.
                swapStore.replaceFileAtomically(preparedCatalog(false));
            } catch (const CatalogSyncError& error) {
                EXPECT_EQ(error, CatalogSyncError::personalDataTransplantFailed());
                // EXPECT_THROW checks just the type. The inner catch compares the exact error and
                // then rethrows it for the outer check.
                throw;
            }
        },
        CatalogSyncError);
    EXPECT_EQ(catalogVersion(database()), "live");
    EXPECT_GT(database().scalarInt("SELECT COUNT(*) FROM collection_items;"), 0);
    EXPECT_FALSE(std::filesystem::exists(previousPath()));
    EXPECT_FALSE(std::filesystem::exists(previousPath().string() + "-wal"));
}

TEST_F(CatalogSwapTest, AFailedRestoreAfterARejectionReportsTheReopenFailure)
{
    // The rejection after the reopen starts a restore, and the probe makes that restore fail as
    // well.
    failAt = "restore-move-previous";
    // The file loses its rows after it was checked, so the check after the reopen rejects it.
    onReopen = [&] { dropCollectionRows(livePath()); };
    try {
        swapStore.replaceFileAtomically(preparedCatalog());
        FAIL() << "expected a rejection";
    } catch (const CatalogSyncError& error) {
        // The failed restore decides which error is reported, not the lost rows that led to it.
        EXPECT_EQ(error, CatalogSyncError::repositoryReopenFailed());
    }
    // Both files must still exist, so the old data can be recovered from the previous one.
    EXPECT_TRUE(std::filesystem::is_regular_file(livePath()));
    EXPECT_TRUE(std::filesystem::is_regular_file(previousPath()));
}

TEST_F(CatalogSwapTest, PersonalImageFilesThatShrankRejectTheSwap)
{
    // Photo counts before the swap and at its reopen step. Going from 5 to 4 loses a single photo,
    // and that is enough for a rejection.
    const struct {
        int before;
        int after;
        bool accepted;
    } cases[] = {
        {0, 0, true},
        {5, 4, false}, // a loss below the collapse threshold
        {12, 12, true},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.before);
        // Clears photos from the case before, so the count starts at exactly example.before.
        std::filesystem::remove_all(fixture.folder() / "Images");
        addPhotoFiles(example.before);
        onReopen = [&] {
            // For 5 and 4 this removes just folder "4". It happens in the middle of the swap, so
            // the store sees five photos before and four after.
            for (int index = example.after; index < example.before; ++index) {
                std::filesystem::remove_all(fixture.folder() / "Images" / "Collection" / std::to_string(index));
            }
        };
        const auto prepared = preparedCatalog();
        if (example.accepted) {
            EXPECT_NO_THROW(swapStore.replaceFileAtomically(prepared));
            EXPECT_EQ(catalogVersion(database()), "prepared");
            // The accepted file is now the live one. Its tag is set back so that the next case
            // again starts from 'live'.
            database().execute("UPDATE database_metadata SET value = 'live' WHERE key = 'catalog_version';");
        } else {
            EXPECT_THROW(swapStore.replaceFileAtomically(prepared), CatalogSyncError);
            EXPECT_EQ(catalogVersion(database()), "live");
        }
    }
}

TEST_F(CatalogSwapTest, APreparedFileThatLostPersonalRowsIsRefusedBeforeTheLiveFileChanges)
{
    // A file moved in by rename brings its own inode, so an unchanged number shows that the live
    // name still points to the same file.
    const auto liveInode = [&] {
        struct stat info {};
        ::stat(livePath().c_str(), &info);
        return info.st_ino;
    };
    const auto inodeBefore = liveInode();
    const auto prepared = preparedCatalog(false);
    try {
        swapStore.replaceFileAtomically(prepared);
        FAIL() << "expected a rejection";
    } catch (const CatalogSyncError& error) {
        EXPECT_EQ(error, CatalogSyncError::personalDataTransplantFailed());
    }
    // No step was recorded, so the refusal came before the first probed file operation, not from a
    // rollback.
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(liveInode(), inodeBefore);
    // The refused file is left where it was rather than consumed or deleted.
    EXPECT_TRUE(std::filesystem::exists(prepared));
    EXPECT_FALSE(std::filesystem::exists(markPath()));
    EXPECT_TRUE(database().isConnectionOpen());
    EXPECT_GT(collectionRows(), 0);
}

TEST_F(CatalogSwapTest, TheSwapIsMarkedUntilTheNewFileHasPassed)
{
    bool markedAtReopen = false;
    // Looks at the mark from inside the swap, at the moment a crash would leave an unproven file
    // under the live name.
    onReopen = [&] { markedAtReopen = std::filesystem::exists(markPath()); };
    swapStore.replaceFileAtomically(preparedCatalog());
    EXPECT_TRUE(markedAtReopen);
    // The mark goes once the swap has succeeded. Without it, the recovery below has no unfinished
    // swap to act on.
    EXPECT_FALSE(std::filesystem::exists(markPath()));

    // A finished swap's previous file is a backup kept for a restore; the launch leaves it alone.
    swapStore.recoverInterruptedCatalogSwap();
    EXPECT_EQ(catalogVersion(database()), "prepared");
    EXPECT_TRUE(std::filesystem::exists(previousPath()));
}

TEST_F(CatalogSwapTest, LaunchRestoresThePreviousFileWhenAnInterruptedSwapLostPersonalRows)
{
    const auto rowsBefore = collectionRows();
    // The argument is evaluated first, so the copy is taken while the live database is still open
    // and in place.
    leaveInterruptedSwap(preparedCatalog(false));
    // Confirms that the simulated crash really left a database without collection rows; otherwise
    // the recovery would prove nothing.
    ASSERT_EQ(collectionRows(), 0);

    swapStore.recoverInterruptedCatalogSwap();

    EXPECT_EQ(catalogVersion(database()), "live");
    EXPECT_EQ(collectionRows(), rowsBefore);
    // The previous file has become the live one again, so nothing remains under its own name.
    EXPECT_FALSE(std::filesystem::exists(previousPath()));
    EXPECT_FALSE(std::filesystem::exists(markPath()));
}

TEST_F(CatalogSwapTest, LaunchKeepsAHealthyNewFileAndRemovesTheLeftoverPreviousOne)
{
    const auto rowsBefore = collectionRows();
    leaveInterruptedSwap(preparedCatalog());

    swapStore.recoverInterruptedCatalogSwap();

    EXPECT_EQ(catalogVersion(database()), "prepared");
    EXPECT_EQ(collectionRows(), rowsBefore);
    // Here the mark was present, so the previous file is a leftover and is removed. After a
    // finished swap the same file is kept.
    EXPECT_FALSE(std::filesystem::exists(previousPath()));
    EXPECT_FALSE(std::filesystem::exists(markPath()));
    // Accepting the new file involves none of the probed swap or restore steps.
    EXPECT_TRUE(steps.empty());
}

TEST_F(CatalogSwapTest, LaunchDropsAMarkWhoseSwapStoppedBeforeTheIncomingFileMovedIn)
{
    // Killed right after the previous name was linked to the live file, or after a rollback's move.
    const struct {
        const char* state;
        bool linkedPrevious;
    } cases[] = {{"previous linked to live", true}, {"previous already moved back", false}};
    for (const auto& example : cases) {
        SCOPED_TRACE(example.state);
        if (example.linkedPrevious) {
            // Both names now refer to one file, so removing the previous name must leave the live
            // catalog intact.
            std::filesystem::create_hard_link(livePath(), previousPath());
        }
        // The first case ends without a previous file or a mark, so the second starts with this
        // mark alone.
        writeFile(markPath(), "");
        swapStore.recoverInterruptedCatalogSwap();
        EXPECT_EQ(catalogVersion(database()), "live");
        EXPECT_GT(collectionRows(), 0);
        EXPECT_TRUE(std::filesystem::exists(livePath()));
        EXPECT_FALSE(std::filesystem::exists(previousPath()));
        EXPECT_FALSE(std::filesystem::exists(markPath()));
    }
}

TEST_F(CatalogSwapTest, RestoreWithoutBackupLeavesEverythingAsItWas)
{
    try {
        swapStore.restorePreviousCatalogIfPresent();
        FAIL() << "expected repositoryReopenFailed";
    } catch (const CatalogSyncError& error) {
        EXPECT_EQ(error, CatalogSyncError::repositoryReopenFailed());
    }
    // The missing backup must be noticed before the connection is closed or a file is touched.
    EXPECT_TRUE(database().isConnectionOpen());
    EXPECT_EQ(catalogVersion(database()), "live");
    EXPECT_TRUE(steps.empty());
}

TEST_F(CatalogSwapTest, RestoreBringsThePreviousCatalogBackByRename)
{
    swapStore.replaceFileAtomically(preparedCatalog());
    // Drops the steps of the swap itself, so the comparison below covers the restore alone.
    steps.clear();
    swapStore.restorePreviousCatalogIfPresent();
    EXPECT_EQ(catalogVersion(database()), "live");
    EXPECT_FALSE(std::filesystem::exists(previousPath()));
    // The sidecars go before the move because SQLite would look for a -wal file beside the live
    // name and could pair it with the wrong database.
    EXPECT_EQ(steps, (std::vector<std::string>{"restore-remove-sidecars", "restore-move-previous", "restore-reopen"}));
}

} // namespace
} // namespace tessavane::testing
