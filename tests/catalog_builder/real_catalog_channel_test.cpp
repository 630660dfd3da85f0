/*
 * Compares the catalog builder, the mirror program and an installed profile with a recorded real
 * catalog. One test builds three sets from an in-process mirror, one starts the mirror as its own
 * program and talks to it over HTTP, and one opens copies of a database that already has the
 * catalog installed. Each test skips itself when the real catalog's data is absent.
 */
#include "catalog_builder/catalog_builder.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "foundation/network/curl_http_transport.h"
#include "models/catalog/catalog_name_search.h"
#include "support/child_process.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/real_catalog/real_catalog_documents.h"
#include "support/real_catalog/real_catalog_mirror.h"
#include "support/real_catalog_fixture.h"
#include "support/test_environment.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::InstalledRealCatalog;
using testing::RealCatalogDocuments;
using testing::RealCatalogMirror;
using testing::TemporaryDirectory;

// The static local reads the documents once, on the first call, and later calls share the result.
// It is empty when there is nothing to read, so callers test it before dereferencing.
std::optional<RealCatalogDocuments>& documents()
{
    static auto read = RealCatalogDocuments::read();
    return read;
}

TEST(RealCatalogChannelTest, TheMirrorServesSetsTheBuilderTakesWhole)
{
    if (!documents()) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    RealCatalogMirror mirror(*documents());
    TemporaryDirectory root;
    CatalogBuilderOptions options;
    options.outputFolder = root.path() / "channel";
    options.maximumRequestsPerSecond = 1000;
    // Unown's set names two cards by punctuation ("exu-!", "exu-%3F"); the Pocket set is digital-only.
    options.setIDs = {"exu", "sv01", "A1"};
    const auto result =
        CatalogBuilder(options, TCGdexConfiguration(mirror.baseURL(), 5, 1, CatalogDuration(0),
                                                    TCGdexThrottlePolicy::unthrottled(), "Tessavane tests"))
            .build(CancellationToken());

    // The expected number comes from the recorded fixture and not from the builder's own result,
    // so a card the builder silently loses shows up as a difference.
    const auto fixture = testing::readRealCatalogFixture();
    ASSERT_TRUE(fixture);
    const auto inSets = std::count_if(fixture->at("cards").begin(), fixture->at("cards").end(), [&](const auto& card) {
        return std::find(options.setIDs.begin(), options.setIDs.end(), card.at("set").at("id")) != options.setIDs.end();
    });
    EXPECT_TRUE(result.missingCards.empty());
    EXPECT_EQ(result.cardCount, inSets);
    // One request for each of the three sets and each card, plus a single one beside them. A retry
    // or a document fetched twice would raise the count.
    EXPECT_EQ(result.requests, 1 + 3 + inSets);
    // The question mark in the card's id has to travel as "%3F"; sent bare it would start a query
    // and ask for "exu-" instead.
    EXPECT_EQ(mirror.http().requestCount("/v2/en/cards/exu-%3F"), 1u);
}

TEST(RealCatalogChannelTest, TheMirrorProgramServesUntilTerminated)
{
    if (!documents()) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    testing::ChildProcess mirror(TESSAVANE_CATALOG_MIRROR_PATH, {}, {});
    const auto serving = mirror.waitForLineStartingWith("serving ", std::chrono::seconds(60));
    ASSERT_TRUE(serving);
    // The program prints its base address after the prefix, so the port need not be known
    // beforehand.
    const auto base = serving->substr(std::string("serving ").size());
    const auto answer = CurlHTTPTransport().send({.url = base + "/en/cards/sv01-257"});
    EXPECT_EQ(answer.status, 200);
    const auto card = nlohmann::json::parse(answer.body);
    EXPECT_EQ(card.at("name"), "Basic Lightning Energy");
    EXPECT_EQ(card.at("energyType"), "Normal");
    EXPECT_EQ(card.at("variants").at("holo"), true);
    EXPECT_FALSE(card.contains("hp"));
    // An unknown card has to be answered with a 404, not with a dropped connection or an empty
    // document.
    EXPECT_EQ(CurlHTTPTransport().send({.url = base + "/en/cards/none-1"}).status, 404);

    // Termination has to be handled by the program: a process killed by the signal's default
    // action would not report a normal exit with status 0.
    mirror.signal(SIGTERM);
    EXPECT_EQ(mirror.wait(std::chrono::seconds(30)), 0);
}

TEST(RealCatalogChannelTest, AFreshProfileHoldsTheWholeCatalogOfItsChannel)
{
    const auto* catalog = InstalledRealCatalog::shared();
    if (catalog == nullptr) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    EXPECT_TRUE(std::filesystem::exists(catalog->channelFolder() / "stable.json"));
    TemporaryDirectory folder;
    const auto database = catalog->openDatabaseCopy(folder.path());
    CatalogStore store(*database);
    // These totals belong to the recorded catalog and change together with it; the card total is
    // checked again below.
    EXPECT_EQ(store.catalogCounts(), (CatalogCounts{.cards = 23'546, .sets = 218, .series = 21}));
    EXPECT_EQ(catalog->cardCount(), 23'546);
    EXPECT_EQ(CatalogIdentityStore(*database).installedCatalogIdentity().release, catalog->release());
    // The name is written with a typographic apostrophe, which has to survive import, storage and
    // search unchanged.
    const auto found = store.searchCardsByName(CatalogNameSearchQuery{.text = "Farfetch’d", .limit = 50});
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const auto& hit) { return hit.name == "Farfetch’d"; }));

    // A copy is the test's own: what it changes, the next copy does not see.
    database->execute("DELETE FROM cards WHERE id IN (SELECT id FROM cards LIMIT 10);");
    // The second copy goes into a subfolder, so it cannot simply reopen the file just changed.
    const auto again = catalog->openDatabaseCopy(folder.path() / "again");
    EXPECT_EQ(CatalogStore(*again).catalogCounts().cards, 23'546);
}

} // namespace
} // namespace tessavane
