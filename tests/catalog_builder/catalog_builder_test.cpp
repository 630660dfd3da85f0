/*
 * Runs whole catalog builds against a local fixture server and checks what they leave behind. The
 * tests take their options from one helper, build into a temporary folder, and judge the outcome
 * by the build's result or error, the folder's entries, the database inside the package or the
 * server's request log. The output folder links one build to the next: its cache keeps fetched
 * documents even after a build that failed, while the package and channel files appear only after
 * one that succeeded.
 */
#include "catalog_builder/catalog_builder.h"
#include "catalog_builder/tcgdex_fixture_server.h"
#include "data/catalog_distribution/catalog_package_validator.h"
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/files/file_uri.h"
#include "foundation/network/curl_http_transport.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/catalog_name_search.h"
#include "models/catalog_distribution/catalog_channel_decoder.h"
#include "services/catalog_distribution/catalog_distribution_service.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>

namespace tessavane {
namespace {

using testing::TCGdexFixtureServer;
using testing::TemporaryDirectory;

TCGdexConfiguration fixtureConfiguration(const TCGdexFixtureServer& server)
{
    // One attempt per request: a dropped connection fails its card at once.
    return TCGdexConfiguration(server.baseURL(), 5, 1, CatalogDuration(0), TCGdexThrottlePolicy::unthrottled(),
                               "Tessavane tests");
}

CatalogBuilderOptions fixtureOptions(const std::filesystem::path& out)
{
    CatalogBuilderOptions options;
    options.outputFolder = out;
    // A thousand a second comes to one start each millisecond, so pacing adds next to no time to a
    // test.
    options.maximumRequestsPerSecond = 1000;
    return options;
}

// Names of the top level only. A set is used because directory_iterator promises no order; a
// folder that does not exist makes it throw.
std::set<std::string> entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every row of the catalog's series, sets and cards as text, without the columns that record when rows were written.
std::vector<std::string> catalogRows(const std::filesystem::path& package, const std::filesystem::path& scratch)
{
    // Each package needs a scratch folder of its own, since both unpack to the same name,
    // catalog.sqlite.
    std::filesystem::create_directories(scratch);
    StoredZipExtractor::extract(package, scratch);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2((scratch / "catalog.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    // Ordering by id puts the rows of two builds side by side. The id is also part of the compared
    // text, so two builds match only if they gave their rows the same ids.
    for (const std::string table : {"series", "sets", "cards"}) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY id;").c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row = table;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const std::string name = sqlite3_column_name(statement, column);
                // Two builds write their rows at different moments, so these columns would differ
                // even when the catalog is the same.
                if (name.ends_with("_at")) {
                    continue;
                }
                // A null pointer stands for an SQL NULL and must not be appended as a string. The
                // text is valid only until the next step, so it is copied into the row at once.
                const auto* text = sqlite3_column_text(statement, column);
                row += "|" + name + "=" + (text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
        // Finalized before the connection closes: sqlite3_close refuses while a statement is still
        // open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

TEST(CatalogBuilderTest, BuildsAChannelTheApplicationValidatesInstallsAndSearches)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    const auto out = root.path() / "channel";
    std::vector<CatalogBuildProgress> progress;
    const auto result = CatalogBuilder(fixtureOptions(out), fixtureConfiguration(server))
                            .build(CancellationToken(), [&](const auto& step) { progress.push_back(step); });

    EXPECT_EQ(result.release, "r000001");
    EXPECT_EQ(result.cardCount, 30);
    EXPECT_EQ(result.setCount, 3);
    // The set without a series is filed under a series of its own.
    EXPECT_EQ(result.seriesCount, 3);
    EXPECT_EQ(entries(out),
              (std::set<std::string>{"cache", "stable.json", "SHA256SUMS", "tessavane-catalog-r000001.zip"}));
    // One report for each of the three sets. The assertion stops the test before back() could be
    // called on an empty list.
    ASSERT_EQ(progress.size(), 3u);
    // rfind with position 0 tests the start of the line only; what follows the last comma is left
    // open.
    EXPECT_EQ(progress.back().line().rfind("[3/3] mep Mega Evolution Promos: 8/8 cards, ", 0), 0u)
        << progress.back().line();

    // The application's own decoder and validator accept the channel and its package.
    const auto channelURL = fileURI(out / "stable.json");
    const auto releases = CatalogChannelDecoder::releases(testing::readFile(out / "stable.json"), channelURL);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases.front().release, "r000001");
    // The sum listed under the artifact's name has to be the hash the builder reported for its
    // package.
    EXPECT_EQ(
        CatalogDistributionService::packageHash(testing::readFile(out / "SHA256SUMS"), releases.front().artifactName),
        result.packageSHA256);
    EXPECT_NO_THROW(
        CatalogPackageValidator::validatePackage(result.packagePath, releases.front(), root.path() / "tmp"));

    // The distribution service installs it from the file URL into a new main database.
    SQLiteDatabase database(root.path() / "data" / "main.sqlite");
    // SQLite creates a missing database file but not a missing folder, so the folder has to exist
    // before open().
    std::filesystem::create_directories(root.path() / "data");
    database.open();
    database.ensureSchema("1.0.0");
    CatalogDistributionService service(database, root.path() / "data",
                                       CatalogDistributionTransport::live(std::make_shared<CurlHTTPTransport>()),
                                       channelURL);
    std::vector<std::string> stages;
    StagePipe stagePipe([&stages](const std::string& stage) { stages.push_back(stage); });
    service.refreshIfConfigured(&stagePipe);
    ASSERT_TRUE(service.lastOutcome());
    EXPECT_EQ(*service.lastOutcome(), CatalogRefreshOutcome::installed("r000001"));
    // The order matters as much as the names: the package is verified before it is installed.
    EXPECT_EQ(stages, (std::vector<std::string>{"downloading", "verifying", "installing", "finishing"}));

    CatalogStore store(database);
    for (const auto& card : server.cards()) {
        // A name search may also return other cards, so one hit with the exact name is enough. The
        // limit of 50 is above the catalog's 30 cards, so it cuts no hit off.
        const auto found = store.searchCardsByName(CatalogNameSearchQuery{.text = card.name, .limit = 50});
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto& hit) { return hit.name == card.name; }))
            << card.name;
    }
}

TEST(CatalogBuilderTest, AnInterruptedBuildResumesFromItsCacheWithTheSameRows)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    // The reference build runs undisturbed, before requests are dropped, and in another folder, so
    // that its cache cannot help the resumed one.
    const auto whole =
        CatalogBuilder(fixtureOptions(root.path() / "whole"), fixtureConfiguration(server)).build(CancellationToken());

    // Of the 30 cards, 12 are answered and 18 dropped. With a single attempt per request, each
    // dropped card is missing from this run.
    server.dropCardRequestsAfter(12);
    const auto out = root.path() / "resumed";
    EXPECT_THROW(CatalogBuilder(fixtureOptions(out), fixtureConfiguration(server)).build(CancellationToken()),
                 CatalogBuildError);
    // The failed build leaves no package and no channel file, only the documents it did fetch.
    EXPECT_EQ(entries(out), std::set<std::string>{"cache"});

    server.dropCardRequestsAfter(std::nullopt);
    const auto resumed = CatalogBuilder(fixtureOptions(out), fixtureConfiguration(server)).build(CancellationToken());
    // Only what the first run could not fetch is fetched again: the 18 dropped cards and nothing else.
    EXPECT_EQ(server.cardRequests(), 18u);
    // This counts the build's requests of every kind, so 18 also shows that the lists and the set
    // documents came from the cache.
    EXPECT_EQ(resumed.requests, 18);
    EXPECT_EQ(catalogRows(resumed.packagePath, root.path() / "rows-resumed"),
              catalogRows(whole.packagePath, root.path() / "rows-whole"));
}

TEST(CatalogBuilderTest, ARateLimitedAnswerSlowsTheBuildForItsRetryAfterAndLosesNoCard)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    // One card request is refused with a Retry-After of one second.
    server.rateLimitCardRequest(3, 1);
    // Retried, as the builder's own configuration retries.
    const TCGdexConfiguration retrying(server.baseURL(), 5, 3, CatalogDuration(0), TCGdexThrottlePolicy::unthrottled(),
                                       "Tessavane tests");

    const auto result = CatalogBuilder(fixtureOptions(root.path() / "out"), retrying).build(CancellationToken());

    EXPECT_EQ(result.cardCount, static_cast<std::int64_t>(server.cards().size()));
    const auto limited = server.rateLimitedCard();
    ASSERT_TRUE(limited);
    const auto times = server.cardRequestTimes(*limited);
    // The refused request and its one successful repeat.
    ASSERT_EQ(times.size(), 2u);
    // The wait asked for is 1000 ms; 50 ms are allowed for the server noting its times at other
    // moments than the client starts and ends its wait.
    EXPECT_GE(times[1] - times[0], std::chrono::milliseconds(950)) << "the retry came before the server's Retry-After";
}

TEST(CatalogBuilderTest, AMalformedCardFailsTheBuildByItsIdUnlessAllowedMissing)
{
    // The allowance is inclusive: with one unreadable card, 0 fails the build and 1 lets it pass.
    struct Case {
        std::int64_t allowed;
        bool builds;
    };
    for (const auto& item : {Case{0, false}, Case{1, true}}) {
        TCGdexFixtureServer server;
        server.serveMalformedCard("ex13-4");
        TemporaryDirectory root;
        auto options = fixtureOptions(root.path());
        options.allowedMissingCards = item.allowed;
        CatalogBuilder builder(options, fixtureConfiguration(server));
        if (!item.builds) {
            // Caught by hand because the message and the list of missing cards are examined as
            // well as the type. A build that does not throw reaches ADD_FAILURE.
            try {
                builder.build(CancellationToken());
                ADD_FAILURE() << "the build passed";
            } catch (const CatalogBuildError& error) {
                // The card arrived: the failure says so, with where its document went wrong.
                EXPECT_NE(std::string(error.what()).find("ex13-4: fetched but not readable: keyNotFound path=.name"),
                          std::string::npos)
                    << error.what();
                EXPECT_EQ(std::string(error.what()).find("could not be fetched:"), std::string::npos) << error.what();
                ASSERT_EQ(error.missingCards().size(), 1u);
                EXPECT_EQ(error.missingCards().front().cardID, "ex13-4");
                EXPECT_EQ(error.missingCards().front().cause, CatalogMissingCard::Cause::notReadable);
            }
            EXPECT_EQ(entries(root.path()), std::set<std::string>{"cache"});
            continue;
        }
        const auto result = builder.build(CancellationToken());
        // 30 cards less the malformed one. The result still names the card that was left out.
        EXPECT_EQ(result.cardCount, 29);
        ASSERT_EQ(result.missingCards.size(), 1u);
        EXPECT_EQ(result.missingCards.front().cardID, "ex13-4");
    }
}

TEST(CatalogBuilderTest, AttacksAndAbilitiesWithoutANameKeepTheirCardInTheCatalog)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    const auto result =
        CatalogBuilder(fixtureOptions(root.path()), fixtureConfiguration(server)).build(CancellationToken());
    EXPECT_TRUE(result.missingCards.empty());

    const auto scratch = root.path() / "rows";
    std::filesystem::create_directories(scratch);
    StoredZipExtractor::extract(result.packagePath, scratch);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((scratch / "catalog.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The rows of the card ex13-3, each as "|column|column".
    const auto rows = [db](const std::string& sql) {
        std::vector<std::string> found;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, "ex13-3", -1, SQLITE_STATIC);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string line;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                line += "|" + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            found.push_back(line);
        }
        sqlite3_finalize(statement);
        return found;
    };
    // An attack without a name is stored as empty text: "||10" is an empty name followed by the
    // damage. An SQL NULL would have read "|NULL|10". The display order keeps Tackle first.
    EXPECT_EQ(rows("SELECT a.name, a.damage FROM card_attacks a JOIN cards c ON c.id = a.card_id "
                   "WHERE c.provider_card_id = ? ORDER BY a.display_order;"),
              (std::vector<std::string>{"|Tackle|20", "||10"}));
    // The ability is held to the same rule: an empty name, with its type kept.
    EXPECT_EQ(rows("SELECT b.name, b.type FROM card_abilities b JOIN cards c ON c.id = b.card_id "
                   "WHERE c.provider_card_id = ?;"),
              (std::vector<std::string>{"||Poke-BODY"}));
    sqlite3_close(db);
}

TEST(CatalogBuilderTest, TheChannelFilesAreReadableByEveryoneWhateverTheUmask)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    // The mask belongs to the whole process, so the earlier one is kept and put back after the
    // build. Under 077 a file created with 0666 ends up as 0600, so the expected 0644 cannot come
    // from creation alone.
    const auto previous = ::umask(077);
    const auto result =
        CatalogBuilder(fixtureOptions(root.path()), fixtureConfiguration(server)).build(CancellationToken());
    ::umask(previous);
    using std::filesystem::perms;
    for (const auto& file : {result.packagePath, result.channelPath, root.path() / "SHA256SUMS"}) {
        // The mask limits the comparison to the nine read, write and execute bits, leaving out
        // set-id and sticky bits.
        EXPECT_EQ(std::filesystem::status(file).permissions() & perms::all,
                  perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)
            << file;
    }
}

TEST(CatalogBuilderTest, ACancelledBuildLeavesOnlyTheCache)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    CancellationToken cancellation;
    std::size_t sets = 0;
    EXPECT_THROW(CatalogBuilder(fixtureOptions(root.path()), fixtureConfiguration(server))
                     .build(cancellation,
                            [&](const CatalogBuildProgress&) {
                                // The first report raises the count to 1 and the second to 2,
                                // which cancels. The build is then stopped from inside its own
                                // callback with one of the three sets still to come.
                                if (++sets == 2) {
                                    cancellation.cancel();
                                }
                            }),
                 CancellationError);
    // What was fetched before the cancellation stays, but nothing is there that a reader could
    // take for a finished channel.
    EXPECT_EQ(entries(root.path()), std::set<std::string>{"cache"});
}

TEST(CatalogBuilderTest, TheNextBuildInAFolderTakesTheNextReleaseFromTheCache)
{
    TCGdexFixtureServer server;
    TemporaryDirectory root;
    CatalogBuilder(fixtureOptions(root.path()), fixtureConfiguration(server)).build(CancellationToken());
    // Taken from the server's own log, so that the builder's count of zero requests below is
    // confirmed from the other side.
    const auto requestsBefore = server.http().requests().size();

    // New objects on the same folder: what the second build knows of the first it can only have
    // read from disk.
    const auto second =
        CatalogBuilder(fixtureOptions(root.path()), fixtureConfiguration(server)).build(CancellationToken());
    EXPECT_EQ(second.release, "r000002");
    EXPECT_EQ(second.requests, 0);
    EXPECT_EQ(server.http().requests().size(), requestsBefore);
    // front() is the first release the channel lists, which has to be the new one and not the
    // r000001 built before it.
    EXPECT_EQ(CatalogChannelDecoder::releases(testing::readFile(root.path() / "stable.json"),
                                              fileURI(root.path() / "stable.json"))
                  .front()
                  .release,
              "r000002");

    auto refresh = fixtureOptions(root.path());
    // With refresh the filled cache no longer spares the requests: 1 + 1 + 3 + 30 = 35.
    refresh.refresh = true;
    const auto third = CatalogBuilder(refresh, fixtureConfiguration(server)).build(CancellationToken());
    // Series list, set list, three set documents and every card.
    EXPECT_EQ(third.requests, 35);
}

} // namespace
} // namespace tessavane
