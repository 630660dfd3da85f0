/*
 * Runs the release installer against a local HTTPS server and SQLite files in a temporary folder.
 * An offered catalog or package is downloaded, compared with its digest, moved into the current
 * slot and projected into the main database. Most tests prepare an offer, pass it to attempt() and
 * then check how it ended, which release the slot holds, what the main database recorded and that
 * no staging folder is left. Replaceable steps of the installer, such as its download or its swap,
 * let tests stop it at a chosen point.
 */
#include "data/catalog_distribution/catalog_installer.h"
#include "data/stores/catalog_distribution/catalog_projection_store.h"
#include "data/stores/evolution/evolution_store.h"
#include "data/support/vellor_catalog_file.h"
#include "foundation/checksum/checksum.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "models/catalog_distribution/catalog_release_failure.h"
#include "services/catalog_distribution/catalog_release_installer.h"
#include "support/captured_log.h"
#include "support/local_http_server.h"
#include "support/test_environment.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <zlib.h>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using testing::TemporaryDirectory;
using Kind = CatalogReleaseFailure::Kind;

// Writes the low byte first: 0x04034b50 in 4 bytes becomes 50 4b 03 04, and 20 in 2 bytes becomes
// 14 00. `bytes` may be at most 4, as the value has 32 bits and a shift by 32 or more is
// undefined.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index) {
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
}

// A package of stored entries, each behind its local file header; the names in `statingSizeZero` state an
// uncompressed size of 0 there, whatever they hold.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries,
                      const std::set<std::string>& statingSizeZero = {})
{
    std::string zip;
    for (const auto& [name, content] : entries) {
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
        appendLittleEndian(zip, 0x04034b50, 4);
        appendLittleEndian(zip, 20, 2); // version needed
        appendLittleEndian(zip, 0, 2);  // flags
        appendLittleEndian(zip, 0, 2);  // stored
        appendLittleEndian(zip, 0, 4);  // time and date
        appendLittleEndian(zip, static_cast<std::uint32_t>(crc), 4);
        // Stored entries are not compressed, so the compressed size is the size of the content.
        appendLittleEndian(zip, static_cast<std::uint32_t>(content.size()), 4);
        // Only this field is falsified. Checksum, compressed size and content stay right, so a
        // reader that trips over the entry does so because of the stated size.
        appendLittleEndian(zip, statingSizeZero.contains(name) ? 0 : static_cast<std::uint32_t>(content.size()), 4);
        appendLittleEndian(zip, static_cast<std::uint32_t>(name.size()), 2);
        // The length of the extra field; being 0, it lets the content follow directly after the
        // name.
        appendLittleEndian(zip, 0, 2);
        zip += name;
        zip += content;
    }
    // Ends after the last entry without a central directory, so an unpacker has to walk from one
    // local header to the next.
    return zip;
}

// The characters pass through unsigned char because std::toupper is undefined for negative values
// other than EOF.
std::string uppercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return text;
}

// Holds everything an installer needs, declared in order of dependence: the stores refer to the
// main database, and the client is made from the transport. Reordering the members would use one
// of them before it is initialised.
class CatalogReleaseInstallerTest : public ::testing::Test {
protected:
    CatalogReleaseInstallerTest()
    {
        // The database must be open and have its schema before an install, because the projection
        // writes into it.
        main.open();
        main.ensureSchema("1.0.0");
        server.start();
        // Counts how often the installer announces a replaced catalog: once for a success, not at
        // all when the projection fails.
        notifications.addObserver(NotificationName::catalogStoreDidReplace,
                                  [this](const Notification&) { ++replacedNotices; });
    }

    // Serves a catalog database for `release` at /<name> and offers it.
    CatalogReleaseOffer servedCatalog(std::string_view release, std::string_view rows = testing::vellorCatalogRows,
                                      std::string name = "catalog-r202405.sqlite")
    {
        // The file name follows the release, not the URL, so tests can read the served bytes
        // again, for example from served-r202405.sqlite. An older file of that name is removed so
        // that the catalog is written from scratch.
        const auto file = folder / ("served-" + std::string(release) + ".sqlite");
        std::filesystem::remove(file);
        testing::writeVellorCatalog(file, release, rows);
        const auto bytes = testing::readFile(file);
        server.route("GET", "/" + name, LocalHTTPResponse::text(bytes));
        CatalogReleaseOffer offer;
        offer.release = std::string(release);
        offer.schemaVersion = 1;
        // Size and digest come from the very bytes being served. The offer is thus consistent
        // until a test alters it on purpose.
        offer.sizeBytes = static_cast<std::int64_t>(bytes.size());
        offer.downloadURL = server.url("/" + name);
        offer.sha256 = Checksum::sha256(bytes);
        offer.contentType = "application/vnd.sqlite3";
        offer.minimumApplicationVersion = "1.0.0";
        return offer;
    }

    CatalogReleaseInstaller installer(CatalogReleaseInstaller::Options options = {})
    {
        // Version 1.2.0 meets the minimum of 1.0.0 that the offers state, so no test fails on the
        // application version. The installer is constructed directly in the caller's variable.
        return CatalogReleaseInstaller(projection, root, "1.2.0", client, notifications, std::move(options));
    }

    // Runs an install and gives the failure it ended with, or none.
    std::optional<CatalogReleaseFailure> attempt(CatalogReleaseInstaller& target, const CatalogReleaseOffer& offer)
    {
        // Both pipes append to fixture members, so values from several attempts in one test add
        // up.
        ProgressPipe progress([this](const CatalogDownloadProgress& value) { progressValues.push_back(value); });
        StagePipe stageNames([this](const std::string& stage) { stages.push_back(stage); });
        try {
            target.install(offer, progress, stageNames);
        } catch (const CatalogReleaseFailure& failure) {
            // The installer must close both pipes whichever way it ends, or a reader would go on
            // waiting. Exceptions of other types are not caught here and fail the test.
            EXPECT_TRUE(progress.isFinished() && stageNames.isFinished());
            return failure;
        }
        EXPECT_TRUE(progress.isFinished() && stageNames.isFinished());
        return std::nullopt;
    }

    // Gives nothing when the key is absent, which tests use to show that no projection was
    // committed.
    std::optional<std::string> mainMetadata(const std::string& key)
    {
        return main.queryOne(
            "SELECT value FROM database_metadata WHERE key = ?;",
            [&](SQLiteStatement& statement) { statement.bind(key, 1); },
            [](SQLiteStatement& row) { return row.string(0); });
    }

    std::optional<std::string> currentRelease()
    {
        // Reads the release from the file in the slot itself, not from what the main database says
        // about it. The two can differ after an install that was cut short. The check for the file
        // comes first because an empty slot is a valid answer here, not an error.
        const auto current = CatalogDistributionPaths::currentCatalog(root);
        if (!std::filesystem::exists(current)) {
            return std::nullopt;
        }
        SQLiteDatabase catalog(current);
        catalog.openReadOnly();
        return catalog.queryOne("SELECT value FROM database_metadata WHERE key = 'release';", {},
                                [](SQLiteStatement& row) { return row.string(0); });
    }

    // Expected to be false after an install has ended, with or without success, and true only
    // while one is running.
    bool stagingExists() const { return std::filesystem::exists(CatalogDistributionPaths::stagingDirectory(root)); }

    TemporaryDirectory folder;
    // A subfolder, so the served files beside it stay out of the tree the installer works in.
    std::filesystem::path root = folder / "Tessavane";
    SQLiteDatabase main{root / "catalog.sqlite"};
    EvolutionStore evolution{main};
    CatalogProjectionStore projection{main, evolution};
    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    // The local server's certificate is verified against this authority file, so the transport
    // runs with normal certificate checks.
    std::shared_ptr<HTTPTransport> transport = std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
    CatalogArtifactClient client = CatalogArtifactClient::live(transport);
    NotificationCenter notifications;
    int replacedNotices = 0;
    std::vector<CatalogDownloadProgress> progressValues;
    std::vector<std::string> stages;
};

// The digest is compared without regard to letter case, but recorded as the offer spelled it.
TEST_F(CatalogReleaseInstallerTest, InstallsAnOfferedCatalogWhoseDigestDiffersOnlyInLetterCase)
{
    auto offer = servedCatalog("r202405");
    offer.sha256 = uppercased(offer.sha256);
    auto target = installer();

    EXPECT_EQ(attempt(target, offer), std::nullopt);

    EXPECT_EQ(currentRelease(), "r202405");
    EXPECT_EQ(mainMetadata("vellor_catalog_release"), "r202405");
    EXPECT_EQ(mainMetadata("vellor_catalog_sha256"), offer.sha256);
    EXPECT_EQ(replacedNotices, 1);
    // The download has no stage name of its own; it shows through the progress values, the last of
    // which reaches the full size.
    EXPECT_EQ(stages, (std::vector<std::string>{"verifying", "preparing", "installing"}));
    ASSERT_FALSE(progressValues.empty());
    EXPECT_EQ(progressValues.back().received, offer.sizeBytes);
    EXPECT_FALSE(stagingExists());
}

TEST_F(CatalogReleaseInstallerTest, UnpacksAPackageAndChecksItsCatalogAgainstItsManifest)
{
    // Called only for the catalog file it leaves behind; its offer is not used.
    servedCatalog("r202405");
    const auto catalog = testing::readFile(folder / "served-r202405.sqlite");
    const auto manifest = [](const std::string& digest) {
        return R"({"schemaVersion": 1, "release": "r202405", "catalogSHA256": ")" + digest + R"("})";
    };
    struct PackageCase {
        std::string name;
        std::string package;
        // The failure's case name, or "installed".
        std::string expected;
    };
    // A missing manifest and an empty digest in it are both accepted, and the catalog is then
    // installed without that comparison. A digest that is present has to match. The last case has
    // intact content and a matching digest but is still refused, because the header states size 0.
    const PackageCase cases[] = {
        {"manifest agrees",
         storedZip({{"catalog.sqlite", catalog}, {"manifest.json", manifest(Checksum::sha256(catalog))}}), "installed"},
        {"no manifest", storedZip({{"catalog.sqlite", catalog}}), "installed"},
        {"empty manifest digest", storedZip({{"catalog.sqlite", catalog}, {"manifest.json", manifest("")}}),
         "installed"},
        {"manifest disagrees",
         storedZip({{"catalog.sqlite", catalog}, {"manifest.json", manifest(std::string(64, 'a'))}}),
         "checksumMismatch"},
        {"no catalog", storedZip({{"manifest.json", manifest(Checksum::sha256(catalog))}}), "missingDatabase"},
        {"not an archive", "plain bytes", "corruptArchive"},
        {"a catalog whose header states size 0",
         storedZip({{"catalog.sqlite", catalog}, {"manifest.json", manifest(Checksum::sha256(catalog))}},
                   {"catalog.sqlite"}),
         "corruptArchive"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        server.route("GET", "/catalog-r202405.zip", LocalHTTPResponse::text(item.package));
        CatalogReleaseOffer offer;
        offer.release = "r202405";
        offer.schemaVersion = 1;
        offer.sizeBytes = static_cast<std::int64_t>(item.package.size());
        offer.downloadURL = server.url("/catalog-r202405.zip");
        // Covers the package as served, so the outer digest check passes in all cases and the
        // result depends on the contents alone.
        offer.sha256 = Checksum::sha256(item.package);
        offer.contentType = "application/zip";
        offer.minimumApplicationVersion = "1.0.0";
        auto target = installer();
        const auto failure = attempt(target, offer);
        EXPECT_EQ(failure ? failure->text() : "installed", item.expected);
        EXPECT_FALSE(stagingExists());
    }
    // The failing cases come last, so this also shows that they left the installed catalog in
    // place.
    EXPECT_EQ(currentRelease(), "r202405");
}

// The sum is 9 × 100,000,000 for the download, 50,000,000 for the current catalog and 67,108,864
// (64 MiB) in reserve, together 1,017,108,864 bytes.
TEST_F(CatalogReleaseInstallerTest, RequiresNineTimesTheDownloadPlusTheCurrentCatalogPlusAReserve)
{
    const auto current = CatalogDistributionPaths::currentCatalog(root);
    std::filesystem::create_directories(current.parent_path());
    testing::writeFile(current, "");
    // Gives the file its size without writing 50 MB of content. Only the size matters here, as the
    // installs end before the file would be replaced.
    std::filesystem::resize_file(current, 50'000'000);
    CatalogReleaseOffer offer;
    offer.release = "r202405";
    offer.schemaVersion = 1;
    offer.sizeBytes = 100'000'000;
    offer.downloadURL = server.url("/absent.sqlite");
    offer.sha256 = std::string(64, 'a');
    offer.contentType = "application/vnd.sqlite3";
    offer.minimumApplicationVersion = "1.0.0";

    struct SpaceCase {
        std::optional<std::int64_t> available;
        Kind expected;
    };
    // Past the space check the download of the missing file answers 404.
    const SpaceCase cases[] = {
        {1'017'108'863, Kind::insufficientDisk}, {1'017'108'864, Kind::http}, {std::nullopt, Kind::http}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.available.value_or(-1));
        testing::CapturedLog log;
        auto target = installer({.availableBytes = [&](const std::filesystem::path&) { return item.available; }});
        const auto failure = attempt(target, offer);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), item.expected);
        const auto messages = log.messages();
        const bool logged =
            std::find(messages.begin(), messages.end(),
                      "trust.catalog.disk.insufficient available=1017108863 required=1017108864") != messages.end();
        EXPECT_EQ(logged, item.expected == Kind::insufficientDisk);
        EXPECT_FALSE(stagingExists());
    }
}

// A redirect from HTTPS to plain HTTP is refused even though its target would deliver the right
// catalog.
TEST_F(CatalogReleaseInstallerTest, RefusesNotFoundAndARedirectToPlainHTTP)
{
    auto offer = servedCatalog("r202405");
    LocalHTTPServer plain;
    // Serves exactly the offered bytes, so size and digest would not stop the install if the
    // redirect were followed.
    plain.route("GET", "/catalog.sqlite", LocalHTTPResponse::text(testing::readFile(folder / "served-r202405.sqlite")));
    plain.start();
    server.route("GET", "/moved.sqlite", LocalHTTPResponse::redirect(plain.url("/catalog.sqlite")));

    struct DownloadCase {
        std::string path;
        CatalogReleaseFailure expected;
    };
    const DownloadCase cases[] = {{"/missing.sqlite", CatalogReleaseFailure::http(404)},
                                  {"/moved.sqlite", CatalogReleaseFailure(Kind::network)}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        offer.downloadURL = server.url(item.path);
        auto target = installer();
        EXPECT_EQ(attempt(target, offer), item.expected);
        EXPECT_FALSE(stagingExists());
    }
    // The count shows that the refusal comes before any request to the plain server, not after the
    // download.
    EXPECT_EQ(plain.requestCount("/catalog.sqlite"), 0u);
    EXPECT_EQ(currentRelease(), std::nullopt);
}

// Two promises fix the order of events: `entered` reports that the first install has reached its
// download, and `release` keeps it there until the second attempt has been answered.
TEST_F(CatalogReleaseInstallerTest, ASecondInstallWhileOneRunsIsBusy)
{
    const auto offer = servedCatalog("r202405");
    std::promise<void> entered;
    std::promise<void> release;
    auto blockingClient = client;
    blockingClient.download = [&, live = client](const std::string& url, const std::filesystem::path& destination,
                                                 ProgressPipe& progress, DownloadHandle& handle) {
        // A promise can be set only once, so a second install that got as far as the download
        // would throw here. It has to be turned away earlier.
        entered.set_value();
        release.get_future().wait();
        live.download(url, destination, progress, handle);
    };
    // Built by hand because installer() passes the fixture's client. Both threads use this one
    // object.
    CatalogReleaseInstaller target(projection, root, "1.2.0", blockingClient, notifications, {.availableBytes = {}});
    std::optional<CatalogReleaseFailure> first;
    std::thread running([&] { first = attempt(target, offer); });
    entered.get_future().wait();

    EXPECT_EQ(attempt(target, offer), CatalogReleaseFailure(Kind::busy));
    // The refused attempt must leave the staging folder alone, as it belongs to the install still
    // running.
    EXPECT_TRUE(stagingExists());

    release.set_value();
    // Joining first makes sure that `first` is written before it is read.
    running.join();
    EXPECT_EQ(first, std::nullopt);
    EXPECT_EQ(currentRelease(), "r202405");
}

// Cancels from within the progress callback, that is, while the transfer is under way.
TEST_F(CatalogReleaseInstallerTest, CancellingTheDownloadEndsInCancelled)
{
    auto offer = servedCatalog("r202405");
    // 256 KiB in chunks of 16 KiB makes 16 chunks, 20 ms apart, so roughly 0.3 seconds remain for
    // the cancellation to take hold. The body does not match the offer's digest, so a missed
    // cancellation would not pass for a success.
    auto slow = LocalHTTPResponse::text(std::string(256 * 1024, 'x'));
    slow.chunkBytes = 16 * 1024;
    slow.chunkInterval = std::chrono::milliseconds(20);
    server.route("GET", "/slow.sqlite", slow);
    offer.downloadURL = server.url("/slow.sqlite");
    auto target = installer();

    ProgressPipe progress([&](const CatalogDownloadProgress&) { target.cancelDownload(); });
    StagePipe stageNames;
    try {
        target.install(offer, progress, stageNames);
        FAIL() << "the install passed";
    } catch (const CatalogReleaseFailure& failure) {
        EXPECT_EQ(failure, CatalogReleaseFailure(Kind::cancelled));
    }
    EXPECT_FALSE(stagingExists());
}

TEST_F(CatalogReleaseInstallerTest, AFailedProjectionPutsTheFormerCatalogBack)
{
    // The former catalog sits in the current slot; the main database holds no official card, so a catalog of the
    // user's rows only fails the projection's proof.
    testing::writeVellorCatalog(CatalogDistributionPaths::currentCatalog(root), "r202401");
    // The swap succeeds with this catalog and the failure comes only in the projection, so the
    // installer has to undo a swap already made.
    const auto offer = servedCatalog("r202405", R"SQL(
INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series.user.a', 'user', 'a', 'A');
INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES ('set.user.a', 'user', 'a', 'series.user.a', 'A');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, updated_at) VALUES
    ('card.user.a-1', 'user', 'a-1', 'set.user.a', 'Mine', 'c', 'u');
)SQL");
    testing::CapturedLog log;
    auto target = installer();

    EXPECT_EQ(attempt(target, offer), CatalogReleaseFailure(Kind::reopenFailed));

    EXPECT_EQ(currentRelease(), "r202401");
    // The former catalog was written straight into the slot and not projected, so the main
    // database has no release on record before or after.
    EXPECT_EQ(mainMetadata("vellor_catalog_release"), std::nullopt);
    EXPECT_EQ(replacedNotices, 0);
    EXPECT_FALSE(stagingExists());
    const auto messages = log.messages();
    // Only the start of the line is compared, leaving the details after it free.
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [](const std::string& line) { return line.rfind("trust.catalog.reopen.failed", 0) == 0; }),
              messages.end());
}

// After the interruption the slot holds r202405 while the main database still reflects r202401.
// The retry must not let the unprojected catalog push r202401 out of the previous slot.
TEST_F(CatalogReleaseInstallerTest, ARetryAfterAnInstallCutShortAfterItsSwapKeepsTheLastProjectedCatalog)
{
    auto target = installer();
    ASSERT_EQ(attempt(target, servedCatalog("r202401", testing::vellorCatalogRows, "catalog-r202401.sqlite")),
              std::nullopt);
    const auto offer = servedCatalog("r202405");
    // The process dies once the swap is done, before the projection commits.
    auto cutShort =
        installer({.promote = [](const std::filesystem::path& validated, const std::filesystem::path& at,
                                 const std::optional<std::string>& projected) -> std::optional<std::filesystem::path> {
            // Makes the swap with the regular function and then throws, so the files are left as
            // they would be if the process had stopped at this point.
            CatalogInstaller::installReference(validated, at, projected);
            throw std::runtime_error("killed");
        }});
    // The exception surfaces as swapFailed, and the new catalog stays in the slot; the next two
    // checks establish the mismatch that the retry starts from.
    ASSERT_EQ(attempt(cutShort, offer), CatalogReleaseFailure(Kind::swapFailed));
    ASSERT_EQ(currentRelease(), "r202405");
    ASSERT_EQ(mainMetadata("vellor_catalog_release"), "r202401");

    EXPECT_EQ(attempt(target, offer), std::nullopt);

    EXPECT_EQ(mainMetadata("vellor_catalog_release"), "r202405");
    EXPECT_EQ(currentRelease(), "r202405");
    // Opens the previous slot directly: it must hold the last projected release, r202401, and not
    // a second copy of r202405.
    SQLiteDatabase previous(CatalogDistributionPaths::previousCatalog(root));
    previous.openReadOnly();
    EXPECT_EQ(previous.queryOne("SELECT value FROM database_metadata WHERE key = 'release';", {},
                                [](SQLiteStatement& row) { return row.string(0); }),
              "r202401");
}

TEST_F(CatalogReleaseInstallerTest, DiscardsStagingAndALeftoverIncomingCatalog)
{
    const auto staging = CatalogDistributionPaths::stagingDirectory(root);
    // Lies next to the current catalog and not in the staging folder, so removing that folder
    // alone would leave it behind.
    const auto incoming = CatalogDistributionPaths::currentCatalog(root).parent_path() / "catalog.sqlite.incoming";
    testing::writeFile(staging / "extract/catalog.sqlite", "partial");
    testing::writeFile(incoming, "partial");

    // Works without an offer or a running install, on nothing but the files found under the root.
    installer().discardIncompleteStaging();

    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_FALSE(std::filesystem::exists(incoming));
}

} // namespace
} // namespace tessavane
