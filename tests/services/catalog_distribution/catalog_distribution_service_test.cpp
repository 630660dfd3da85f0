#include "data/database/sqlite_database.h"
#include "domain/services/catalog_distribution/catalog_distribution_service.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace tessavane
