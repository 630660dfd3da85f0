#include "data/catalog_distribution/catalog_installer.h"
#include "data/support/vellor_catalog_file.h"
#include "domain/models/catalog_distribution/catalog_distribution_paths.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

using testing::readFile;
using testing::TemporaryDirectory;
using testing::writeFile;

class CatalogInstallerTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(CatalogInstaller::installReference(validated("first"), root), std::nullopt);
    EXPECT_EQ(readFile(current), "first");
    EXPECT_FALSE(std::filesystem::exists(previous));

    writeFile(current.string() + "-wal", "log");
    writeFile(current.string() + "-shm", "shared");
    EXPECT_EQ(CatalogInstaller::installReference(validated("second"), root), previous);
    EXPECT_EQ(readFile(current), "second");
    EXPECT_EQ(readFile(previous), "first");
    EXPECT_FALSE(std::filesystem::exists(current.string() + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(current.string() + "-shm"));
    EXPECT_FALSE(std::filesystem::exists(current.parent_path() / "catalog.sqlite.incoming"));
}

TEST_F(CatalogInstallerTest, RestorePutsThePreviousCatalogBackOrLeavesTheSlotEmpty)
{
    CatalogInstaller::installReference(validated("first"), root);
    const auto kept = CatalogInstaller::installReference(validated("second"), root);

    CatalogInstaller::restoreReference(kept, root);
    EXPECT_EQ(readFile(current), "first");
    EXPECT_EQ(readFile(previous), "first");

    CatalogInstaller::restoreReference(std::nullopt, root);
    EXPECT_FALSE(std::filesystem::exists(current));
}

TEST_F(CatalogInstallerTest, AFailureDuringTheSwapLeavesAUsableCurrentCatalog)
{
    const auto former = folder / "former.sqlite";
    testing::writeVellorCatalog(former, "r202401");
    CatalogInstaller::installReference(former, root);
    const auto incoming = folder / "incoming.sqlite";
    testing::writeVellorCatalog(incoming, "r202405");

    for (const std::string step : {"copy", "replace"}) {
        SCOPED_TRACE(step);
        auto files = CatalogFileOperations::standard();
        auto& failing = step == "copy" ? files.copy : files.replace;
        failing = [](const std::filesystem::path&, const std::filesystem::path&) {
            throw std::filesystem::filesystem_error("injected", std::make_error_code(std::errc::io_error));
        };
        EXPECT_THROW(CatalogInstaller::installReference(incoming, root, files), std::filesystem::filesystem_error);

        SQLiteDatabase reopened(current);
        reopened.openReadOnly();
        EXPECT_EQ(reopened.queryOne("SELECT value FROM database_metadata WHERE key = 'release';", {},
                                    [](SQLiteStatement& row) { return row.string(0); }),
                  "r202401");
        EXPECT_GT(reopened.scalarInt("SELECT COUNT(*) FROM cards;"), 0);
    }

    // The leftover incoming copy does not stand in the way of the next install.
    CatalogInstaller::installReference(incoming, root);
    EXPECT_EQ(readFile(current), readFile(incoming));
}

} // namespace
} // namespace tessavane
