/*
 * Runs the catalog distribution service on temporary storage roots and checks its outcome together
 * with what it leaves on disk and in the main database. The first tests give it no channel, a
 * transport that throws, or a connection that never answers. The install tests go through
 * ChannelInstall: offer builds a package and publishes it in memory, refresh runs a new service
 * over the same root, and the release is then read back from the database metadata and from the
 * current and previous slots. Failures during an install are injected by replacing its file
 * operations.
 */
#include "data/catalog_distribution/catalog_installer.h"
#include "data/catalog_distribution/installed_catalog_identity_reader.h"
#include "data/catalog_distribution/zip_package_writer.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog_distribution/catalog_identity_store.h"
#include "data/support/vellor_catalog_file.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/curl_http_transport.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "services/catalog_distribution/catalog_distribution_service.h"
#include "support/scoped_environment_variable.h"
#include "support/silent_loopback_port.h"
#include "support/test_environment.h"
#include "support/wait_until.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tessavane {
namespace {

// A transport that records the URLs it is asked for and fails every fetch like a refused connection.
CatalogDistributionTransport failingTransport(std::vector<std::string>& requested)
{
    // The lambda holds a reference to the caller's vector, so the vector must outlive the
    // transport and every copy of it. The tests declare it before the service for that reason.
    return CatalogDistributionTransport{.fetch = [&requested](const std::string& url) -> std::string {
        requested.push_back(url);
        throw std::runtime_error("connection refused");
    }};
}

// The channel URL is absent and the callback passed after it returns none as well. The test never
// opens the database, so the refresh has to end before it needs either a fetch or a schema, and it
// leaves no outcome.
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
    // The transport throws a plain std::runtime_error; the service has to report it as this error
    // in both cases. Only the kind of outcome around it differs.
    const auto error = CatalogDistributionError::networkUnavailable();
    const std::vector<Case> cases = {{true, CatalogRefreshOutcome::preservedExistingCatalog(error)},
                                     {false, CatalogRefreshOutcome::waitingForCatalog(error)}};
    for (const auto& item : cases) {
        testing::TemporaryDirectory root;
        SQLiteDatabase database(root.path() / "main.sqlite");
        database.open();
        // Creates the database_metadata table that the insert below writes to.
        database.ensureSchema("1.0.0");
        if (item.withCatalog) {
            // These two rows are all that marks a catalog as present here: no catalog file is put
            // into a slot, so the choice between the two outcomes rests on the main database.
            database.execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES "
                             "('vellor_catalog_release', 'r000001'), ('vellor_catalog_schema_version', '1');");
        }
        std::vector<std::string> requested;
        CatalogDistributionService service(database, root.path(), failingTransport(requested),
                                           "https://catalog.example/channel/stable.json");
        service.refreshIfConfigured();
        ASSERT_TRUE(service.lastOutcome());
        EXPECT_EQ(*service.lastOutcome(), item.expected) << item.withCatalog;
        // Exactly one request: a failed fetch is not repeated within the same refresh.
        EXPECT_EQ(requested, (std::vector<std::string>{"https://catalog.example/channel/stable.json"}));
        // Nothing was read, so nothing was published.
        EXPECT_FALSE(service.lastCheck()) << item.withCatalog;
    }
}

TEST(CatalogDistributionServiceTest, ACancelledRefreshEndsItsFetchInsteadOfWaitingOutItsTimeOuts)
{
    testing::TemporaryDirectory root;
    SQLiteDatabase database(root.path() / "main.sqlite");
    database.open();
    database.ensureSchema("1.0.0");
    const testing::SilentLoopbackPort silent;
    // Time-outs no run of the test reaches: only the cancellation can end the fetch.
    CatalogDistributionTransport::Limits limits;
    limits.connectTimeout = std::chrono::hours(1);
    limits.idleTimeout = std::chrono::hours(1);
    limits.totalTimeout = std::chrono::hours(1);
    // The transport receives this token before the refresh starts, so cancelling it later from the
    // test's thread reaches a fetch that is already running on the other one.
    const CancellationToken cancellation;
    CatalogDistributionService service(
        database, root.path(),
        CatalogDistributionTransport::live(std::make_shared<CurlHTTPTransport>(), limits, cancellation),
        "http://127.0.0.1:" + std::to_string(silent.port()) + "/channel/stable.json");
    // refreshIfConfigured blocks until its fetch ends, so it needs a thread of its own for the
    // test to be able to cancel it.
    std::thread refresh([&] { service.refreshIfConfigured(); });
    // Waits for the connection before cancelling. Cancelling earlier could stop the fetch before
    // it began and would show nothing about ending one in progress. The result is kept and
    // asserted later.
    const bool waiting = testing::waitUntil([&] { return silent.connectionWaiting(); });
    cancellation.cancel();
    // The join must come before the assertion on `waiting`: a failed ASSERT returns from the test,
    // and destroying a thread that is still joinable terminates the process.
    refresh.join();

    ASSERT_TRUE(waiting);
    // A cancelled fetch is reported like any other network failure, and with no catalog metadata
    // in the database the outcome is the waiting one.
    EXPECT_EQ(service.lastOutcome(),
              CatalogRefreshOutcome::waitingForCatalog(CatalogDistributionError::networkUnavailable()));
    EXPECT_TRUE(silent.firstConnectionClosed());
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
        // The catalog and its package are built beside the storage root, not below it, so they
        // never mix with what an install writes there.
        const auto catalog = m_folder / ("catalog-" + release + ".sqlite");
        testing::writeVellorCatalog(catalog, release);
        const auto artifact = "tessavane-catalog-" + release + ".zip";
        const auto package = m_folder / artifact;
        // This is the manifest as it goes into the package. It carries the catalog's hash but not
        // the package's own, which cannot be known until the archive is complete.
        nlohmann::json manifest = {{"schemaVersion", 1}, {"catalogId", "tessavane-kit"},
                                   {"release", release}, {"artifact", artifact},
                                   {"kind", "full"},     {"catalogSHA256", Checksum::sha256File(catalog)}};
        {
            // The inner scope finishes the archive and ends the writer before the file is hashed
            // and read below.
            ZipPackageWriter writer(package);
            writer.addFile("catalog.sqlite", catalog);
            writer.addBytes("manifest.json", manifest.dump());
            writer.finish();
        }
        // Only the copy published on the channel gets the package hash. Adding it before the
        // archive is written would put a wrong value inside the package.
        manifest["packageSHA256"] = Checksum::sha256File(package);
        m_served[channelURL] = manifest.dump();
        // The manifest names the artifact by file name alone, so the package is served from the
        // manifest's own folder. Packages offered earlier stay in the map, but the manifest URL
        // now leads to the newest one.
        m_served["https://catalog.example/channel/" + artifact] = testing::readFile(package);
    }

    // Each call creates a new service over the same database and root, so nothing held in a
    // service's memory carries over; the next refresh sees only what the last one stored, as after
    // a restart. `files` lets a test break single file operations.
    CatalogRefreshOutcome refresh(CatalogFileOperations files = CatalogFileOperations::standard())
    {
        const CatalogDistributionTransport transport{.fetch = [this](const std::string& url) {
            const auto found = m_served.find(url);
            if (found == m_served.end()) {
                // An unknown URL fails like a broken fetch, so a wrongly built artifact URL shows
                // up as a failed refresh.
                throw std::runtime_error("not served: " + url);
            }
            return found->second;
        }};
        CatalogDistributionService service(database, root, transport, channelURL, {}, std::move(files));
        service.refreshIfConfigured();
        // Overwrites the earlier value even when this refresh read nothing, so lastCheck describes
        // the latest call only.
        lastCheck = service.lastCheck();
        return service.lastOutcome().value_or(CatalogRefreshOutcome::alreadyCurrent("no refresh ran"));
    }

    std::optional<std::string> projectedRelease()
    {
        // Comes from the main database, so it tells which release was last projected there. The
        // slot readers below look at the catalog files, and after an interrupted install the two
        // may differ.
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
        // Packs each row into one string, with NULL notes as empty text:
        // "copy-1|card.tcgdex.base1-4|2|binder 1" and "copy-2|card.tcgdex.base1-2|1|". The fixed
        // order lets two reads be compared directly.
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
    // Gives none both when no identity can be had from the slot and when the identity names no
    // release.
    static std::optional<std::string> slotRelease(const std::filesystem::path& slot)
    {
        const auto identity = InstalledCatalogIdentityReader::readIfPresent(slot);
        return identity ? identity->release : std::nullopt;
    }

    // Must stay the first member. Members are initialised in the order of their declaration, and
    // root is built from this folder and the database from root; in reverse, the database is
    // destroyed before the folder.
    testing::TemporaryDirectory m_folder;
    std::map<std::string, std::string> m_served;

public:
    std::optional<CatalogChannelCheck> lastCheck;
    std::filesystem::path root = m_folder / "Tessavane";
    SQLiteDatabase database{root / "catalog.sqlite"};
};

// Where an install stops as if the process were killed there: the file operations of the slot swap and of the
// restore after a failed projection, counted from the first. The projection's own steps run in one transaction, so a
// kill anywhere inside it leaves what a kill right after the swap leaves.
struct InterruptionPoint {
    const char* label;
    // Counted from 1 across copies, replacements and removals together, within one refresh.
    int operation;
    // False throws in place of the operation; true lets it finish and throws right after it.
    bool afterIt = false;
    // The swapped-in catalog turns out unreadable, so the projection fails and the restore runs.
    bool damageSwappedCatalog = false;
};

struct Interrupted : std::runtime_error {
    Interrupted()
        : std::runtime_error("interrupted")
    {
    }
};

// Wraps the standard file operations so that the one with the chosen number throws. Later
// operations run normally, so whatever the service does in response to the failure really happens.
// The counter is shared because three separate lambdas, and any copies of them, must number their
// calls in one sequence.
CatalogFileOperations interruptedAt(const InterruptionPoint& point, std::shared_ptr<int> count,
                                    const std::filesystem::path& current)
{
    const auto standard = CatalogFileOperations::standard();
    const auto step = [point, count](const std::function<void()>& perform) {
        // Counts before deciding, so the first operation is number 1. For operation 5 with afterIt
        // set, calls 1 to 4 pass, the fifth is carried out and then throws.
        const int number = ++*count;
        if (number == point.operation && !point.afterIt) {
            throw Interrupted();
        }
        perform();
        if (number == point.operation && point.afterIt) {
            throw Interrupted();
        }
    };
    // The outer lambdas capture by value, since they are used after this function has returned;
    // `current` is copied along with them. Only the inner ones, which run at once, capture by
    // reference.
    return {
        .copy = [=](const auto& from, const auto& to) { step([&] { standard.copy(from, to); }); },
        .replace =
            [=](const auto& replacement, const auto& target) {
                step([&] {
                    standard.replace(replacement, target);
                    if (point.damageSwappedCatalog) {
                        // Overwrites the catalog just swapped in with 4096 bytes of 'x'. That is
                        // no SQLite header, so reading it as a database fails although the swap
                        // itself succeeded.
                        testing::writeFile(current, std::string(4096, 'x'));
                    }
                });
            },
        .removeIfPresent = [=](const auto& item) { step([&] { standard.removeIfPresent(item); }); },
    };
}

TEST(CatalogDistributionInstallTest, AnInstallInterruptedAtAnyStepKeepsTheLastProjectedCatalogAndTheCopies)
{
    // The numbers follow the order of the installer's file operations: remove, copy, remove, copy,
    // replace, and then those of the restore. Adding or moving an operation there shifts the
    // numbers, and the labels here would no longer describe what is interrupted.
    const std::vector<InterruptionPoint> points = {
        {"before a stale incoming copy is removed", 1},
        {"before the new catalog is copied in", 2},
        {"before the previous slot is cleared", 3},
        {"before the current catalog is copied to the previous slot", 4},
        {"before the swap", 5},
        {"after the swap, while the projection runs", 5, true},
        {"a failed projection, before the restore empties the current slot", 6, false, true},
        {"a failed projection, before the restore copies the previous catalog back", 7, false, true},
        {"a failed projection, after the restore", 8, false, true},
    };
    for (const auto& point : points) {
        SCOPED_TRACE(point.label);
        ChannelInstall channel;
        channel.offer("r000001");
        // The first release has to be fully installed, or there would be nothing to preserve when
        // the second is interrupted.
        ASSERT_EQ(channel.refresh(), CatalogRefreshOutcome::installed("r000001"));
        channel.addCopies();
        const auto copies = channel.copies();
        channel.offer("r000002");

        // The counter starts at zero for this refresh alone, so the operations of the first
        // install are not counted.
        const auto outcome = channel.refresh(
            interruptedAt(point, std::make_shared<int>(0), CatalogDistributionPaths::currentCatalog(channel.root)));

        EXPECT_EQ(outcome.kind(), CatalogRefreshOutcome::Kind::preservedExistingCatalog);
        EXPECT_EQ(channel.projectedRelease(), "r000001");
        // Which slot holds the old release depends on the point: the current one before the swap,
        // the previous one after it. At least one must still have it, matching what the database
        // has projected.
        EXPECT_TRUE(channel.currentRelease() == "r000001" || channel.previousRelease() == "r000001");
        EXPECT_EQ(channel.copies(), copies);

        // Runs with the standard operations on whatever the interruption left behind, which must
        // not stop the same release from installing.
        EXPECT_EQ(channel.refresh(), CatalogRefreshOutcome::installed("r000002"));
        EXPECT_EQ(channel.projectedRelease(), "r000002");
        EXPECT_EQ(channel.currentRelease(), "r000002");
        // The previous slot must hold the last release that was projected, not a leftover of the
        // interrupted attempt at r000002.
        EXPECT_EQ(channel.previousRelease(), "r000001");
        EXPECT_EQ(channel.copies(), copies);
        EXPECT_FALSE(channel.extractionRemains());
    }
}

TEST(CatalogDistributionInstallTest, InstallsRemoveTheirExtractionAndWriteNothingOutsideTheStorageRoot)
{
    testing::TemporaryDirectory temporary;
    ChannelInstall channel;
    // Set only after ChannelInstall has made its own folder. Set earlier, it could place that
    // folder inside the directory that must be empty at the end.
    const testing::ScopedEnvironmentVariable temporaryFolder("TMPDIR", temporary.path().string());

    channel.offer("r000001");
    EXPECT_EQ(channel.refresh(), CatalogRefreshOutcome::installed("r000001"));
    EXPECT_FALSE(channel.extractionRemains());

    // The swap fails after the package was extracted and validated.
    channel.offer("r000002");
    // Only copying is replaced; removing and replacing keep their standard behaviour, so the
    // install gets as far as its first copy.
    auto failingSwap = CatalogFileOperations::standard();
    failingSwap.copy = [](const std::filesystem::path&, const std::filesystem::path&) {
        throw std::filesystem::filesystem_error("injected", std::make_error_code(std::errc::io_error));
    };
    // The file system error thrown by the copy surfaces as corruptArchive, and since r000001 is
    // already projected the outcome is the preserving one.
    EXPECT_EQ(channel.refresh(failingSwap),
              CatalogRefreshOutcome::preservedExistingCatalog(CatalogDistributionError::corruptArchive()));
    EXPECT_FALSE(channel.extractionRemains());
    EXPECT_EQ(channel.currentRelease(), "r000001");

    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST(CatalogDistributionInstallTest, ARefreshThatReadTheChannelTellsItsLatestReleaseAndWhenItWasRead)
{
    ChannelInstall channel;
    channel.offer("r000001");
    // Taken before the refresh as a lower bound for checkedAt. Equal times are accepted, because
    // both readings may fall on the same clock tick.
    const auto before = std::chrono::system_clock::now();
    EXPECT_EQ(channel.refresh(), CatalogRefreshOutcome::installed("r000001"));
    ASSERT_TRUE(channel.lastCheck);
    EXPECT_EQ(channel.lastCheck->latestRelease, "r000001");
    EXPECT_GE(channel.lastCheck->checkedAt, before);

    // Read again with nothing to do, and read while its install fails: the channel was read either way.
    EXPECT_EQ(channel.refresh(), CatalogRefreshOutcome::alreadyCurrent("r000001"));
    EXPECT_EQ(channel.lastCheck->latestRelease, "r000001");
    channel.offer("r000002");
    auto failingSwap = CatalogFileOperations::standard();
    failingSwap.copy = [](const std::filesystem::path&, const std::filesystem::path&) {
        throw std::filesystem::filesystem_error("injected", std::make_error_code(std::errc::io_error));
    };
    // The outcome is left aside here; what counts is that lastCheck names r000002, the release the
    // channel offers, although r000001 is still the installed one.
    channel.refresh(failingSwap);
    ASSERT_TRUE(channel.lastCheck);
    EXPECT_EQ(channel.lastCheck->latestRelease, "r000002");
}

} // namespace
} // namespace tessavane
