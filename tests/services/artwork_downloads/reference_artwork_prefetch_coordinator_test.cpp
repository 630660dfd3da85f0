/*
 * Checks how logos and symbols of series and sets are fetched into their folders, and how the
 * outcome shows up in failure rows, per-kind counts and the worker status. SetUp gives the three
 * pictures three different fates on a local HTTP host, and tests override routes or database rows
 * where they need another. A coordinator is made with a provider of assets and a fixed answer
 * about the connection, is started through reconcile or downloadMissing, and is waited for before
 * its final status is read. Memory pressure is tested both with a run held in flight and with
 * none.
 */
#include "data/database/statement_values.h"
#include "foundation/network/http_transport.h"
#include "services/artwork_downloads/reference_artwork_prefetch_coordinator.h"
#include "services/images/artwork_test_support.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using WorkerStatus = ReferenceArtworkWorkerStatus;
using testing::LocalHTTPResponse;
using testing::VisualCatalogFixture;

// Answers every fetch with one failure.
class FailingAssets final : public CatalogAssetProvider {
public:
    // Accepts every address, so each picture reaches fetchData and fails there instead of being
    // turned away beforehand.
    bool canFetch(const std::string&) const override { return true; }
    // Counts the call before it throws, so the count includes failed fetches. The counter is
    // atomic because fetches may come from several workers.
    std::vector<std::uint8_t> fetchData(const std::string&, const std::optional<std::string>&,
                                        CatalogRequestPriority) override
    {
        ++calls;
        throw URLError(URLErrorCode::timedOut, "The request timed out.");
    }
    std::atomic_int calls = 0;
};

class ReferenceArtworkPrefetchTest : public ::testing::Test {
protected:
    // The default fates: the series logo is a real picture, the set logo is answered with HTML
    // instead of an image, and the set symbol is a 404.
    void SetUp() override
    {
        const auto png = VisualCatalogFixture::artworkPNG(1, 40, 20);
        host.serve("/series/sv/logo.png", png);
        host.server.route("GET", "/sets/sv01/logo.png", LocalHTTPResponse::text("<html>no</html>"));
        host.server.route("GET", "/sets/sv01/symbol.png", LocalHTTPResponse::text("", 404));
        // The stored addresses have no extension while the routes end in .png, so
        // "/series/sv/logo" only succeeds if the coordinator asks for "/series/sv/logo.png".
        fixture.database().run("UPDATE series SET logo_remote_url = ? WHERE id = 'series.test.sv';",
                               bindValues(host.server.url("/series/sv/logo")));
        fixture.database().run("UPDATE sets SET logo_remote_url = ?, symbol_remote_url = ? WHERE id = 'set.test.sv01';",
                               bindValues(host.server.url("/sets/sv01/logo"), host.server.url("/sets/sv01/symbol")));
    }

    // The connection answer is captured by value and stays the same for the coordinator's whole
    // life.
    std::unique_ptr<ReferenceArtworkPrefetchCoordinator> makeCoordinator(std::shared_ptr<CatalogAssetProvider> assets,
                                                                         bool connected = true)
    {
        return std::make_unique<ReferenceArtworkPrefetchCoordinator>(ReferenceArtworkPrefetchCoordinator::Collaborators{
            .database = database, .cache = host.cache, .assets = std::move(assets), .isConnected = [connected] {
                return connected;
            }});
    }

    // Reads each failure as "key kind message", sorted by key so that whole lists can be compared.
    // COALESCE is needed because joining NULL to a string gives NULL in SQLite, which would lose
    // the key and kind too.
    std::vector<std::string> failureRows()
    {
        return fixture.database().query(
            "SELECT asset_key || ' ' || failure_kind || ' ' || COALESCE(message, '') FROM reference_artwork_failures "
            "ORDER BY asset_key;",
            {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    }

    VisualCatalogFixture fixture;
    testing::ArtworkHost host{fixture.root()};
    // The fixture keeps ownership of the database, hence the deleter that does nothing.
    std::shared_ptr<SQLiteDatabase> database{&fixture.database(), [](SQLiteDatabase*) {}};
};

TEST_F(ReferenceArtworkPrefetchTest, DownloadsWhatIsMissingAndRecordsWhatCannotBeHad)
{
    testing::CapturedLog log;
    const auto coordinator = makeCoordinator(host.assets);
    coordinator->reconcile(true, true);
    coordinator->waitUntilFinished();

    EXPECT_TRUE(fs::exists(fixture.root() / "Images/Series/series.test.sv/logo.png"));
    // The HTML body arrived but was not accepted as an image, so no file may be left under the
    // logo's name.
    EXPECT_FALSE(fs::exists(fixture.root() / "Images/Sets/set.test.sv01/logo.png"));
    EXPECT_EQ(failureRows(), (std::vector<std::string>{
                                 "setLogo:set.test.sv01 invalidImage Invalid image body",
                                 "setSymbol:set.test.sv01 permanentUnavailable notFound",
                             }));
    const auto status = coordinator->currentStatus();
    EXPECT_EQ(status.seriesLogos, (ReferenceArtworkBucketProgress{1, 1, 0, 0}));
    // An unavailable picture is taken out of the total and not counted as missing. Of three known
    // addresses only the series logo remains, which is why the log line reads cached=1/1 with
    // unavailable=2.
    EXPECT_EQ(status.setLogos, (ReferenceArtworkBucketProgress{0, 0, 1, 0}));
    EXPECT_EQ(status.setSymbols, (ReferenceArtworkBucketProgress{0, 0, 1, 0}));
    EXPECT_EQ(status.permanentFailures, 2);
    // Only the one stored picture takes up space, so the size is exactly that of its PNG.
    EXPECT_EQ(status.storageBytes, static_cast<std::int64_t>(VisualCatalogFixture::artworkPNG(1, 40, 20).size()));
    EXPECT_EQ(status.workerStatus, WorkerStatus::completed);
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "reference_artwork_prefetch_finished cached=1/1 missing=0 unavailable=2"),
              messages.end());

    // Later runs skip what was recorded and what is on disk.
    host.server.clearRequests();
    coordinator->downloadMissing();
    coordinator->waitUntilFinished();
    EXPECT_TRUE(host.server.requests().empty());
    EXPECT_EQ(coordinator->currentStatus().workerStatus, WorkerStatus::completed);
}

TEST_F(ReferenceArtworkPrefetchTest, SeriesLogosSetLogosAndSetSymbolsAreStoredInTheirFolders)
{
    const auto png = VisualCatalogFixture::artworkPNG(3, 30, 30);
    // Registered after SetUp's failing routes for the same paths, and these later answers are the
    // ones that apply.
    host.serve("/sets/sv01/logo.png", png);
    host.serve("/sets/sv01/symbol.png", png);
    const auto coordinator = makeCoordinator(host.assets);
    coordinator->downloadMissing();
    coordinator->waitUntilFinished();
    for (const char* path : {"Images/Series/series.test.sv/logo.png", "Images/Sets/set.test.sv01/logo.png",
                             "Images/Sets/set.test.sv01/symbol.png"}) {
        // The path is added to the message because the loop would otherwise not tell which picture
        // is absent.
        EXPECT_TRUE(fs::exists(fixture.root() / path)) << path;
    }
    EXPECT_TRUE(failureRows().empty());
    const auto status = coordinator->currentStatus();
    EXPECT_EQ(status.setSymbols, (ReferenceArtworkBucketProgress{1, 1, 0, 0}));
    EXPECT_EQ(status.workerStatus, WorkerStatus::completed);
}

// Holds the series logo's response open so that the pressure events meet a run that cannot finish
// by itself.
TEST_F(ReferenceArtworkPrefetchTest, MemoryPressureHoldsARunningPrefetchAndReleasesIt)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool received = false;
    bool released = false;
    // Takes the place of the route from SetUp. The handler uses locals of this test, so the run
    // must be over before they go out of scope.
    host.server.route("GET", "/series/sv/logo.png", [&](const testing::LocalHTTPRequest&) {
        std::unique_lock lock(mutex);
        received = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return LocalHTTPResponse::text(testing::asText(VisualCatalogFixture::artworkPNG(1, 40, 20)));
    });
    const auto coordinator = makeCoordinator(host.assets);
    coordinator->downloadMissing();
    {
        std::unique_lock lock(mutex);
        // Returns once the request has reached the server. Sending the event earlier could find no
        // download under way.
        changed.wait(lock, [&] { return received; });
    }
    MemoryPressureEvent event;
    event.level = MemoryPressureLevel::critical;
    event.policy = MemoryConcurrencyPolicy::initial();
    event.policy.imagePrefetchEnabled = false;
    event.policy.prefetchDownloadWorkers = 1;
    EXPECT_EQ(coordinator->handleMemoryPressure(event).detail, "paused");
    // The run is already held, so a repeated critical event only reports the worker count.
    EXPECT_EQ(coordinator->handleMemoryPressure(event).detail, "workers=1");
    EXPECT_EQ(coordinator->currentStatus().workerStatus, WorkerStatus::paused);
    event.level = MemoryPressureLevel::normal;
    event.policy = MemoryConcurrencyPolicy::initial();
    // Recovering raises the workers to 2 but keeps the hold. It takes a normal event with the flag
    // cleared to resume.
    event.isRecovering = true;
    EXPECT_EQ(coordinator->handleMemoryPressure(event).detail, "workers=2");
    event.isRecovering = false;
    EXPECT_EQ(coordinator->handleMemoryPressure(event).detail, "resumed");
    EXPECT_EQ(coordinator->currentStatus().workerStatus, WorkerStatus::downloading);
    {
        // Changed under the mutex so that the handler cannot check the old value and then sleep
        // through the notification.
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    coordinator->waitUntilFinished();
    EXPECT_TRUE(fs::exists(fixture.root() / "Images/Series/series.test.sv/logo.png"));
}

// A time-out says nothing lasting about a picture, so it is treated unlike a 404: no row is
// written and the picture counts as missing, not unavailable.
TEST_F(ReferenceArtworkPrefetchTest, ATimeOutWritesNoRowAndLeavesThePictureMissing)
{
    const auto assets = std::make_shared<FailingAssets>();
    const auto coordinator = makeCoordinator(assets);
    coordinator->downloadMissing();
    coordinator->waitUntilFinished();
    // One call each for the series logo, the set logo and the set symbol, so a timed-out picture
    // is not tried again within the run.
    EXPECT_EQ(assets->calls, 3);
    EXPECT_TRUE(failureRows().empty());
    const auto status = coordinator->currentStatus();
    // Added over the three buckets, since each holds one of the pictures.
    EXPECT_EQ(status.seriesLogos.missing + status.setLogos.missing + status.setSymbols.missing, 3);
    // The run ends as idle and not as completed because pictures are still missing.
    EXPECT_EQ(status.workerStatus, WorkerStatus::idle);
}

TEST_F(ReferenceArtworkPrefetchTest, UnsafeIdentifiersAndForeignAddressesFetchNothing)
{
    // The id doubles as a folder name: "Images/Sets/../x" would come out as "Images/x", outside
    // the folder for sets. That is the path checked below.
    fixture.database().execute(
        "INSERT INTO sets (id, provider, provider_set_id, series_id, name, symbol_remote_url) VALUES "
        "('../x', 'test', 'x', 'series.test.sv', 'Escape', '" +
        host.server.url("/sets/x/symbol.png") + "');");
    // The picture is really there to be had, so zero requests can only come from the identifier
    // being refused before the fetch.
    host.serve("/sets/x/symbol.png", VisualCatalogFixture::artworkPNG(2, 10, 10));
    // Moves the series logo to a host other than the local one. It ends up unavailable, as the
    // last check shows, without counting as missing.
    fixture.database().run("UPDATE series SET logo_remote_url = ? WHERE id = 'series.test.sv';",
                           bindValues(std::string("https://elsewhere.example/series/sv/logo.png")));
    const auto coordinator = makeCoordinator(host.assets);
    coordinator->downloadMissing();
    coordinator->waitUntilFinished();
    EXPECT_FALSE(fs::exists(fixture.root() / "Images/x"));
    EXPECT_EQ(host.server.requestCount("/sets/x/symbol.png"), 0U);
    const auto rows = failureRows();
    // Looks for one row and not the whole list, because the set logo and symbol from SetUp add
    // failure rows of their own.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "setSymbol:../x permanentUnavailable Invalid identifier"),
              rows.end());
    EXPECT_EQ(coordinator->currentStatus().seriesLogos, (ReferenceArtworkBucketProgress{0, 0, 1, 0}));
}

TEST_F(ReferenceArtworkPrefetchTest, AnOverriddenSetLogoIsNeitherFetchedNorCounted)
{
    // The override names a local logo, so the remote one is no longer wanted and its bucket stays
    // all zero.
    fixture.database().execute("INSERT INTO set_overrides (set_id, local_logo_relative_path, updated_at) VALUES "
                               "('set.test.sv01', 'Images/CatalogArtwork/mine.png', '2025-01-01T00:00:00.000Z');");
    const auto coordinator = makeCoordinator(host.assets);
    EXPECT_EQ(coordinator->currentStatus().setLogos, ReferenceArtworkBucketProgress{});
    coordinator->downloadMissing();
    coordinator->waitUntilFinished();
    EXPECT_EQ(host.server.requestCount("/sets/sv01/logo.png"), 0U);
    // The override covers the logo only; the symbol of the same set is still requested once.
    EXPECT_EQ(host.server.requestCount("/sets/sv01/symbol.png"), 1U);
}

TEST_F(ReferenceArtworkPrefetchTest, OfflineAtTheStartBuildsNoQueue)
{
    const auto coordinator = makeCoordinator(host.assets, false);
    coordinator->reconcile(true, true);
    coordinator->waitUntilFinished();
    EXPECT_TRUE(host.server.requests().empty());
    // Being offline is a status of its own: nothing is requested and the run does not pass for
    // completed.
    EXPECT_EQ(coordinator->currentStatus().workerStatus, WorkerStatus::offline);
    // With the first argument false the status goes back to idle, even though the connection still
    // reports being down.
    coordinator->reconcile(false, true);
    EXPECT_EQ(coordinator->currentStatus().workerStatus, WorkerStatus::idle);
}

// Without a run the critical event reports workers=1, not "paused", and the normal one reports
// workers=2, not "resumed". Neither event starts a run.
TEST_F(ReferenceArtworkPrefetchTest, MemoryPressureReportsItsWorkersAndHoldsNothingWithoutARun)
{
    const auto coordinator = makeCoordinator(host.assets);
    MemoryPressureEvent event;
    event.level = MemoryPressureLevel::critical;
    event.policy = MemoryConcurrencyPolicy::initial();
    event.policy.imagePrefetchEnabled = false;
    event.policy.prefetchDownloadWorkers = 1;
    const auto report = coordinator->handleMemoryPressure(event);
    EXPECT_EQ(report.participantID, "reference-artwork-prefetch");
    EXPECT_EQ(report.detail, "workers=1");
    event.level = MemoryPressureLevel::normal;
    event.policy = MemoryConcurrencyPolicy::initial();
    EXPECT_EQ(coordinator->handleMemoryPressure(event).detail, "workers=2");
    EXPECT_FALSE(coordinator->isRunning());
}

} // namespace
} // namespace tessavane
