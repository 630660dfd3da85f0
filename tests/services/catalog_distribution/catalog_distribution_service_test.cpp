#include "data/catalog_distribution/catalog_installer.h"
#include "data/catalog_distribution/installed_catalog_identity_reader.h"
#include "data/catalog_distribution/zip_package_writer.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "data/support/vellor_catalog_file.h"
#include "domain/models/catalog_distribution/catalog_distribution_paths.h"
#include "domain/services/catalog_distribution/catalog_distribution_service.h"
#include "foundation/checksum/checksum.h"
#include "support/scoped_environment_variable.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// A transport that records the URLs it is asked for and fails every fetch like a refused connection.
CatalogDistributionTransport failingTransport(std::vector<std::string>& requested)
{
    return CatalogDistributionTransport{.fetch = [&requested](const std::string& url) -> std::string {
        requested.push_back(url);
        throw std::runtime_error("connection refused");
    }};
}

TEST(CatalogDistributionServiceTest, DoesNothingWithoutAChannel)
{
    testing::TemporaryDirectory root;
    SQLiteDatabase database(root.path() / "main.sqlite");
    std::vector<std::string> requested;
    CatalogDistributionService service(database, root.path(), failingTransport(requested), std::nullopt,
                                       [] { return std::optional<std::string>(); });
    service.refreshIfConfigured();
    EXPECT_FALSE(service.lastOutcome());
    EXPECT_TRUE(requested.empty());
}

TEST(CatalogDistributionServiceTest, AFailedChannelFetchKeepsAPresentCatalogOrWaitsForOne)
{
    struct Case {
        bool withCatalog;
        CatalogRefreshOutcome expected;
    };
    const auto error = CatalogDistributionError::networkUnavailable();
    const std::vector<Case> cases = {{true, CatalogRefreshOutcome::preservedExistingCatalog(error)},
                                     {false, CatalogRefreshOutcome::waitingForCatalog(error)}};
    for (const auto& item : cases) {
        testing::TemporaryDirectory root;
        SQLiteDatabase database(root.path() / "main.sqlite");
        database.open();
        database.ensureSchema("1.0.0");
        if (item.withCatalog) {
            database.execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES "
                             "('vellor_catalog_release', 'r000001'), ('vellor_catalog_schema_version', '1');");
        }
        std::vector<std::string> requested;
        CatalogDistributionService service(database, root.path(), failingTransport(requested),
                                           "https://catalog.example/channel/stable.json");
        service.refreshIfConfigured();
        ASSERT_TRUE(service.lastOutcome());
        EXPECT_EQ(*service.lastOutcome(), item.expected) << item.withCatalog;
        EXPECT_EQ(requested, (std::vector<std::string>{"https://catalog.example/channel/stable.json"}));
    }
}

// A storage root with its main database, and a channel whose transport serves from memory the one release it
// offers at the moment.
class ChannelInstall {
public:
    static constexpr const char* channelURL = "https://catalog.example/channel/stable.json";

    ChannelInstall()
    {
        database.open();
        database.ensureSchema("1.0.0");
    }

    // Builds the package of a catalog for `release` and makes it the channel's only release.
    void offer(const std::string& release)
    {
        const auto catalog = m_folder / ("catalog-" + release + ".sqlite");
        testing::writeVellorCatalog(catalog, release);
        const auto artifact = "tessavane-catalog-" + release + ".zip";
        const auto package = m_folder / artifact;
        nlohmann::json manifest = {{"schemaVersion", 1}, {"catalogId", "tessavane-kit"},
                                   {"release", release}, {"artifact", artifact},
                                   {"kind", "full"},     {"catalogSHA256", Checksum::sha256File(catalog)}};
        {
            ZipPackageWriter writer(package);
            writer.addFile("catalog.sqlite", catalog);
            writer.addBytes("manifest.json", manifest.dump());
            writer.finish();
        }
        manifest["packageSHA256"] = Checksum::sha256File(package);
        m_served[channelURL] = manifest.dump();
        m_served["https://catalog.example/channel/" + artifact] = testing::readFile(package);
    }

    CatalogRefreshOutcome refresh(CatalogFileOperations files = CatalogFileOperations::standard())
    {
        const CatalogDistributionTransport transport{.fetch = [this](const std::string& url) {
            const auto found = m_served.find(url);
            if (found == m_served.end()) {
                throw std::runtime_error("not served: " + url);
            }
            return found->second;
        }};
        CatalogDistributionService service(database, root, transport, channelURL, {}, std::move(files));
        service.refreshIfConfigured();
        return service.lastOutcome().value_or(CatalogRefreshOutcome::alreadyCurrent("no refresh ran"));
    }

    std::optional<std::string> projectedRelease()
    {
        return CatalogIdentityStore(database).metadata("vellor_catalog_release");
    }

    std::optional<std::string> currentRelease() { return slotRelease(CatalogDistributionPaths::currentCatalog(root)); }
    std::optional<std::string> previousRelease()
    {
        return slotRelease(CatalogDistributionPaths::previousCatalog(root));
    }

    // Two copies of the catalog's cards in the user's collection.
    void addCopies()
    {
        database.execute("INSERT INTO collection_items (id, card_id, quantity, notes, created_at, updated_at) VALUES "
                         "('copy-1', 'card.tcgdex.base1-4', 2, 'binder 1', 'c', 'u'), "
                         "('copy-2', 'card.tcgdex.base1-2', 1, NULL, 'c', 'u');");
    }

    std::vector<std::string> copies()
    {
        return database.query(
            "SELECT id || '|' || card_id || '|' || quantity || '|' || IFNULL(notes, '') FROM collection_items "
            "ORDER BY id;",
            {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // Whether a package's extraction folder is left anywhere below the storage root.
    bool extractionRemains() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().filename().string().starts_with("vellor-catalog-")) {
                return true;
            }
        }
        return false;
    }

private:
    static std::optional<std::string> slotRelease(const std::filesystem::path& slot)
    {
        const auto identity = InstalledCatalogIdentityReader::readIfPresent(slot);
        return identity ? identity->release : std::nullopt;
    }

    testing::TemporaryDirectory m_folder;
    std::map<std::string, std::string> m_served;

public:
    std::filesystem::path root = m_folder / "Tessavane";
    SQLiteDatabase database{root / "catalog.sqlite"};
};

TEST(CatalogDistributionInstallTest, InstallsRemoveTheirExtractionAndWriteNothingOutsideTheStorageRoot)
{
    testing::TemporaryDirectory temporary;
    ChannelInstall channel;
    const testing::ScopedEnvironmentVariable temporaryFolder("TMPDIR", temporary.path().string());

    channel.offer("r000001");
    EXPECT_EQ(channel.refresh(), CatalogRefreshOutcome::installed("r000001"));
    EXPECT_FALSE(channel.extractionRemains());

    // The swap fails after the package was extracted and validated.
    channel.offer("r000002");
    auto failingSwap = CatalogFileOperations::standard();
    failingSwap.copy = [](const std::filesystem::path&, const std::filesystem::path&) {
        throw std::filesystem::filesystem_error("injected", std::make_error_code(std::errc::io_error));
    };
    EXPECT_EQ(channel.refresh(failingSwap),
              CatalogRefreshOutcome::preservedExistingCatalog(CatalogDistributionError::corruptArchive()));
    EXPECT_FALSE(channel.extractionRemains());
    EXPECT_EQ(channel.currentRelease(), "r000001");

    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

} // namespace
} // namespace tessavane
