/*
 * Checks how a new catalog file takes the current slot, what ends up in the previous slot, and how
 * a restore brings the former catalog back. The path returned by an install is what a restore
 * takes, and an empty one means there is nothing to go back to. The tests also inject failures
 * into the file operations and run through the states an interrupted install or restore can leave.
 * The third argument of an install names the release last projected, which decides whether the
 * current file is worth keeping.
 */
#include "data/catalog_distribution/catalog_installer.h"
#include "data/support/vellor_catalog_file.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

using testing::readFile;
using testing::TemporaryDirectory;
using testing::writeFile;

// Gives each test its own root with the two slot paths. The members depend on each other in
// declaration order: the root needs the folder, and both slots need the root.
class CatalogInstallerTest : public ::testing::Test {
protected:
    // Writes the bytes to a new file on each call. The running number keeps a second file from
    // overwriting the first, which an install may still be using as its source.
    std::filesystem::path validated(std::string_view bytes)
    {
        const auto file = folder / ("validated-" + std::to_string(++made) + ".sqlite");
        writeFile(file, bytes);
        return file;
    }

    TemporaryDirectory folder;
    std::filesystem::path root = folder / "root";
    std::filesystem::path current = CatalogDistributionPaths::currentCatalog(root);
    std::filesystem::path previous = CatalogDistributionPaths::previousCatalog(root);
    int made = 0;
};

TEST_F(CatalogInstallerTest, KeepsTheFormerCatalogInThePreviousSlotAndDropsCompanions)
{
    // Plain words serve as catalogs here: with no projected release, the installer keeps the
    // former file whatever it contains. On an empty root there is no former file, so nothing is
    // returned.
    EXPECT_EQ(CatalogInstaller::installReference(validated("first"), root, std::nullopt), std::nullopt);
    EXPECT_EQ(readFile(current), "first");
    EXPECT_FALSE(std::filesystem::exists(previous));

    // Companion files belong to the catalog being replaced. Left beside the new one, SQLite could
    // take the old log for the new file's own.
    writeFile(current.string() + "-wal", "log");
    writeFile(current.string() + "-shm", "shared");
    EXPECT_EQ(CatalogInstaller::installReference(validated("second"), root, std::nullopt), previous);
    EXPECT_EQ(readFile(current), "second");
    EXPECT_EQ(readFile(previous), "first");
    EXPECT_FALSE(std::filesystem::exists(current.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(current.string() + "-shm"));
    EXPECT_FALSE(std::filesystem::exists(current.parent_path() / "catalog.sqlite.incoming"));
}

TEST_F(CatalogInstallerTest, RestorePutsThePreviousCatalogBackOrLeavesTheSlotEmpty)
{
    CatalogInstaller::installReference(validated("first"), root, std::nullopt);
    const auto kept = CatalogInstaller::installReference(validated("second"), root, std::nullopt);

    // The restored catalog is in both slots afterwards, so the previous slot is not used up by
    // restoring from it.
    CatalogInstaller::restoreReference(kept, root);
    EXPECT_EQ(readFile(current), "first");
    EXPECT_EQ(readFile(previous), "first");

    // Nothing to restore means that the current slot is emptied; the rejected catalog must not
    // stay in place.
    CatalogInstaller::restoreReference(std::nullopt, root);
    EXPECT_FALSE(std::filesystem::exists(current));
}

TEST_F(CatalogInstallerTest, AFailureDuringTheSwapLeavesAUsableCurrentCatalog)
{
    const auto former = folder / "former.sqlite";
    testing::writeVellorCatalog(former, "r202401");
    CatalogInstaller::installReference(former, root, std::nullopt);
    const auto incoming = folder / "incoming.sqlite";
    testing::writeVellorCatalog(incoming, "r202405");

    // The second round starts from whatever the first failure left behind, so both the copy and
    // the replace are tried against a root that has already seen an install.
    for (const std::string step : {"copy", "replace"}) {
        SCOPED_TRACE(step);
        auto files = CatalogFileOperations::standard();
        // The reference points into the local set of operations, so the assignment below swaps out
        // just one of them and the other still does its real work.
        auto& failing = step == "copy" ? files.copy : files.replace;
        failing = [](const std::filesystem::path&, const std::filesystem::path&) {
            throw std::filesystem::filesystem_error("injected", std::make_error_code(std::errc::io_error));
        };
        EXPECT_THROW(CatalogInstaller::installReference(incoming, root, "r202401", files),
                     std::filesystem::filesystem_error);

        // Opening the file and reading rows proves more than its existence: a half-copied catalog
        // would fail here.
        SQLiteDatabase reopened(current);
        reopened.openReadOnly();
        EXPECT_EQ(reopened.queryOne("SELECT value FROM database_metadata WHERE key = 'release';", {},
                                    [](SQLiteStatement& row) { return row.string(0); }),
                  "r202401");
        EXPECT_GT(reopened.scalarInt("SELECT COUNT(*) FROM cards;"), 0);
    }

    // The leftover incoming copy does not stand in the way of the next install.
    CatalogInstaller::installReference(incoming, root, "r202401");
    // Equal bytes show that the complete new catalog arrived, not the remains of an interrupted
    // copy.
    EXPECT_EQ(readFile(current), readFile(incoming));
}

TEST_F(CatalogInstallerTest, ThePreviousSlotKeepsTheLastProjectedCatalogWhenTheCurrentOneWasNeverProjected)
{
    // The first three values describe the state before the install. For the current slot, no value
    // means no file, and an empty text means a file that is not a database.
    struct Case {
        const char* label;
        std::optional<std::string> current;
        std::optional<std::string> previous;
        std::optional<std::string> projected;
        // The release the previous slot holds afterwards, and whether it is returned for a restore.
        std::optional<std::string> previousAfter;
        bool returned;
    };
    // The current catalog moves to the previous slot when it is the projected release or nothing
    // was projected yet; otherwise the previous slot stays as it is. With r202403 current and
    // r202402 projected, r202402 is kept, because the database still matches that one. When the
    // previous slot is empty too, there is nothing to return.
    const std::vector<Case> cases = {
        {"the current catalog is the projected one", "r202402", "r202401", "r202402", "r202402", true},
        {"the swap ran, the projection did not", "r202403", "r202402", "r202402", "r202402", true},
        {"an unreadable current catalog", "", "r202402", "r202402", "r202402", true},
        {"a restore cut short after emptying the current slot", std::nullopt, "r202402", "r202402", "r202402", true},
        {"an unprojected current catalog and no previous one", "r202403", std::nullopt, "r202402", std::nullopt, false},
        {"no projection yet", "r202401", std::nullopt, std::nullopt, "r202401", true},
    };
    // Tests for the file first, so an empty slot gives no value instead of an error from opening
    // it.
    const auto releaseIn = [](const std::filesystem::path& file) -> std::optional<std::string> {
        if (!std::filesystem::exists(file)) {
            return std::nullopt;
        }
        SQLiteDatabase catalog(file);
        catalog.openReadOnly();
        return catalog.queryOne("SELECT value FROM database_metadata WHERE key = 'release';", {},
                                [](SQLiteStatement& row) { return row.string(0); });
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Each case builds its slots from nothing; a file left by the case before would change the
        // outcome.
        std::filesystem::remove_all(root);
        if (testCase.current && testCase.current->empty()) {
            writeFile(current, "not a database");
        } else if (testCase.current) {
            testing::writeVellorCatalog(current, *testCase.current);
        }
        if (testCase.previous) {
            testing::writeVellorCatalog(previous, *testCase.previous);
        }
        const auto incoming = folder / "incoming.sqlite";
        std::filesystem::remove(incoming);
        testing::writeVellorCatalog(incoming, "r202404");

        const auto kept = CatalogInstaller::installReference(incoming, root, testCase.projected);

        EXPECT_EQ(kept, testCase.returned ? std::optional(previous) : std::nullopt);
        EXPECT_EQ(releaseIn(previous), testCase.previousAfter);
        // Whatever the slots held before, the new release has to be the current one.
        EXPECT_EQ(releaseIn(current), "r202404");
    }
}

} // namespace
} // namespace tessavane
