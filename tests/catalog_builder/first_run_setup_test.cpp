/*
 * Runs the real start script against a local mirror of the card API, then installs the channel it
 * built the way the application does and searches it. The helper runs the script in a given home
 * and returns the channel it reports. The test calls it twice with the same home and mirror: the
 * first run has to build the catalog, the second has to name the same channel without a single new
 * request. The mirror's request count ties the two runs together.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/storage/product_brand.h"
#include "models/catalog/catalog_name_search.h"
#include "services/catalog_distribution/catalog_distribution_service.h"
#include "support/child_process.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/real_catalog/real_catalog_documents.h"
#include "support/real_catalog/real_catalog_mirror.h"
#include "support/test_environment.h"
#include "tessavane/build_config.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::InstalledRealCatalog;
using testing::RealCatalogDocuments;
using testing::RealCatalogMirror;
using testing::TemporaryDirectory;

constexpr char channelPrefix[] = "catalog channel ";

// The start script's set-up on a fresh home, stopped before the window opens: the line naming the channel it chose.
std::optional<std::string> prepareFirstRun(const TemporaryDirectory& home, RealCatalogMirror& mirror)
{
    // Home, data and configuration folders all point into the temporary directory, so a run finds
    // only what an earlier run with the same home left there.
    testing::ChildProcess script("/bin/bash", {TESSAVANE_START_SCRIPT},
                                 {{"HOME", home.path().string()},
                                  {"XDG_DATA_HOME", (home / "data").string()},
                                  {"XDG_CONFIG_HOME", (home / "config").string()},
                                  {"TESSAVANE_BUILD_DIR", TESSAVANE_BUILD_ROOT},
                                  {"TESSAVANE_CATALOG_MANIFEST_URL", ""},
                                  {"TESSAVANE_TCGDEX_API_URL", mirror.baseURL()},
                                  {"TESSAVANE_TCGDEX_ASSETS_URL", mirror.http().url("/assets")},
                                  {"TESSAVANE_CATALOG_BUILDER_OPTIONS", "--max-requests-per-second 1000"},
                                  {"TESSAVANE_RUN_PREPARE_ONLY", "1"}});
    // Building the whole catalog happens before this line is printed, hence the minutes; after it
    // the script only has to exit.
    const auto line = script.waitForLineStartingWith(channelPrefix, std::chrono::minutes(4));
    // The exit is awaited even when the line never came, and a non-zero exit status counts as a
    // failure even when it did.
    if (script.wait(std::chrono::seconds(30)) != 0 || !line) {
        return std::nullopt;
    }
    return line->substr(std::string(channelPrefix).size());
}

TEST(FirstRunSetupTest, AFreshHomeGetsASearchableCatalogFromTheCardAPIOnceAndStartsAtOnceAfter)
{
    const auto documents = RealCatalogDocuments::read();
    if (!documents) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    RealCatalogMirror mirror(*documents);
    TemporaryDirectory home;
    const auto channel = prepareFirstRun(home, mirror);
    ASSERT_TRUE(channel);
    // Kept for the comparison after the second run. One request per card plus those for the lists
    // and sets makes the count larger than the number of cards.
    const auto fetched = mirror.http().requests().size();
    EXPECT_GT(fetched, documents->cardCount());

    // The application's first start installs the channel's release into the data folder.
    const auto root = home / "data" / "Tessavane";
    // The order matters: the file is opened and given its schema before the service, which works
    // on the same database, installs into it.
    SQLiteDatabase database(root / ProductBrand::sqliteFileName);
    database.open();
    database.ensureSchema(build::applicationVersion);
    CatalogDistributionService service(
        database, root, CatalogDistributionTransport::live(std::make_shared<CurlHTTPTransport>()), *channel);
    service.refreshIfConfigured();
    ASSERT_TRUE(service.lastOutcome());
    EXPECT_EQ(*service.lastOutcome(), CatalogRefreshOutcome::installed("r000001"));
    // Up to 20 hits may carry longer names, so the check looks for an exact "Pikachu" anywhere
    // among them instead of relying on the ranking.
    const auto found = CatalogStore(database).searchCardsByName(CatalogNameSearchQuery{.text = "Pikachu", .limit = 20});
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const auto& hit) { return hit.name == "Pikachu"; }));
    database.close();

    // A later run builds nothing and asks the API for nothing.
    EXPECT_EQ(prepareFirstRun(home, mirror), channel);
    EXPECT_EQ(mirror.http().requests().size(), fetched);
}

} // namespace
} // namespace tessavane
