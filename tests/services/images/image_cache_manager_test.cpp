/*
 * Exercises ImageCacheManager end to end against a local HTTPS server and a temporary root. A
 * request is answered from memory or from a valid file where there is one, and otherwise by a
 * download that is validated, written to the suggested path and kept in memory. Tests about
 * concurrency use a route that holds its answer until release(), and wait for the server's request
 * count before acting, so that the download is known to be under way. The later tests store and
 * remove files directly and look at what the memory tier tracks.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "foundation/text/byte_count_format.h"
#include "image_cache_test_support.h"
#include "services/images/image_cache_manager.h"
#include "support/captured_log.h"
#include "support/caught_failure.h"
#include "support/local_http_server.h"
#include "support/test_environment.h"
#include "support/wait_until.h"

#include <algorithm>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace tessavane {
namespace {

using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using testing::pngBytes;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char imageCacheManagerCardPath[] = "Images/Cards/card.tcgdex.sv1-1/large.webp";

std::string text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

class ImageCacheManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("GET", "/image.png", LocalHTTPResponse::text(text(image)));
        // The answer is held until release(), or for 10 s at most, so a test that stops early
        // can't block the server for good. heldResponse is read only after the wait, which lets a
        // test replace it beforehand. Once released, later requests to this route are answered at
        // once.
        server.route("GET", "/held.png", [this](const LocalHTTPRequest&) {
            released.wait_for(10s);
            return heldResponse;
        });
        server.route("GET", "/page.html", LocalHTTPResponse::text("<html><body>Not found</body></html>"));
        server.start();
    }

    ImageRequest request(std::string path, std::string url,
                         CatalogRequestPriority priority = CatalogRequestPriority::background) const
    {
        ImageRequest made;
        made.remoteURL = server.url(url);
        // The path, not the address, is what callers share a download by and where the file ends
        // up.
        made.suggestedPath = std::move(path);
        made.kind = ImageKind::cardLarge;
        made.priority = priority;
        return made;
    }

    // Can be called once per test: setting the promise a second time throws std::future_error.
    void release() { releaser.set_value(); }

    const std::vector<std::uint8_t> image = pngBytes();
    std::promise<void> releaser;
    std::shared_future<void> released = releaser.get_future().share();
    LocalHTTPResponse heldResponse = LocalHTTPResponse::text(text(image));

    testing::TemporaryDirectory root;
    // Declared after the image, the future and the held response, which its handler uses, so it is
    // destroyed before them.
    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    // The server's certificate comes from a test authority, so curl has to be given that
    // authority's file to accept the connection.
    std::shared_ptr<HTTPTransport> transport = std::make_shared<CurlHTTPTransport>(
        CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
    std::shared_ptr<ImageCacheManager> cache =
        ImageCacheManager::create({.rootURL = root.path(), .client = std::make_shared<HTTPClient>(transport, 0ms)});
};

TEST_F(ImageCacheManagerTest, CallersOfOnePathShareOneDownloadAtTheHighestPriority)
{
    auto background = std::async(std::launch::async,
                                 [&] { return cache->imageData(request(imageCacheManagerCardPath, "/held.png")); });
    // The second caller starts only once the first request has reached the server; it then has a
    // running download to join.
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount("/held.png") == 1; }));
    auto interactive = std::async(std::launch::async, [&] {
        return cache->imageData(request(imageCacheManagerCardPath, "/held.png", CatalogRequestPriority::interactive));
    });
    // Waits for the raised priority before releasing, as proof that the second caller has joined.
    // EXPECT rather than ASSERT lets a failure still reach release(); otherwise the futures'
    // destructors would sit out the held answer.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return cache->inFlightPriority(imageCacheManagerCardPath) == CatalogRequestPriority::interactive; }));
    release();

    EXPECT_EQ(background.get(), image);
    EXPECT_EQ(interactive.get(), image);
    EXPECT_EQ(server.requestCount("/held.png"), 1u);
    EXPECT_EQ(testing::readFile(root / imageCacheManagerCardPath), text(image));
    EXPECT_FALSE(cache->inFlightPriority(imageCacheManagerCardPath));
}

TEST_F(ImageCacheManagerTest, AFailureReachesEveryCallerAsItsOwnErrorAndTheNextRequestDownloadsAgain)
{
    // Has to be set before the release, as the handler copies it when it answers.
    heldResponse = LocalHTTPResponse::text("gone", 404);
    // Each caller keeps the error it caught, so two callers holding one shared error object would compare equal.
    const auto caughtBy = [&](CatalogRequestPriority priority) {
        return testing::caughtFailure(
            [&] { cache->imageData(request(imageCacheManagerCardPath, "/held.png", priority)); });
    };
    auto first = std::async(std::launch::async, caughtBy, CatalogRequestPriority::background);
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount("/held.png") == 1; }));
    auto second = std::async(std::launch::async, caughtBy, CatalogRequestPriority::interactive);
    ASSERT_TRUE(testing::waitUntil(
        [&] { return cache->inFlightPriority(imageCacheManagerCardPath) == CatalogRequestPriority::interactive; }));
    release();

    const auto firstError = first.get();
    const auto secondError = second.get();
    EXPECT_NE(firstError, secondError);
    for (const auto& failure : {firstError, secondError}) {
        try {
            // Checked before the rethrow, because std::rethrow_exception must not be given a null
            // pointer.
            ASSERT_TRUE(failure) << "the failure did not reach a caller";
            std::rethrow_exception(failure);
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), AppError::Kind::syncFailed);
            EXPECT_NE(error.detail().find("HTTP 404"), std::string::npos) << error.detail();
        }
    }
    EXPECT_EQ(server.requestCount("/held.png"), 1u);
    // The route is already released, so this answers immediately; the count of 2 shows that the
    // failure was not remembered in place of a new download.
    EXPECT_THROW(cache->imageData(request(imageCacheManagerCardPath, "/held.png")), AppError);
    EXPECT_EQ(server.requestCount("/held.png"), 2u);
    EXPECT_FALSE(fs::exists(root / imageCacheManagerCardPath));
}

TEST_F(ImageCacheManagerTest, ACancelledCallerLeavesTheSharedDownloadToFinishAndStore)
{
    CancellationToken cancellation;
    auto waiting = std::async(std::launch::async, [&] {
        return cache->imageData(request(imageCacheManagerCardPath, "/held.png"), cancellation);
    });
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount("/held.png") == 1; }));
    cancellation.cancel();
    // The caller gets its error while the answer is still held, so cancelling ends its wait and
    // not the transfer. The download then completes with nobody waiting, and the next request
    // finds the stored file without asking the server again.
    EXPECT_THROW(waiting.get(), CancellationError);

    release();
    ASSERT_TRUE(testing::waitUntil([&] { return cache->validImageExists(imageCacheManagerCardPath); }));
    EXPECT_EQ(cache->imageData(request(imageCacheManagerCardPath, "/held.png")), image);
    EXPECT_EQ(server.requestCount("/held.png"), 1u);
}

TEST_F(ImageCacheManagerTest, FinishingTheDownloadsEndsTheOneInFlightAndRefusesTheNext)
{
    auto waiting = std::async(std::launch::async,
                              [&] { return cache->imageData(request(imageCacheManagerCardPath, "/held.png")); });
    ASSERT_TRUE(testing::waitUntil([&] { return server.requestCount("/held.png") == 1; }));

    // The held answer comes in 10 s, or when released: the transfer is ended long before.
    cache->finishDownloads();

    EXPECT_ANY_THROW(waiting.get());
    EXPECT_FALSE(fs::exists(root / imageCacheManagerCardPath));
    // A new request is turned away before it reaches the network, even though this route would
    // answer at once.
    EXPECT_THROW(cache->imageData(request(imageCacheManagerCardPath, "/image.png")), CancellationError);
    EXPECT_EQ(server.requestCount("/image.png"), 0u);
    // Frees the server's handler, which would otherwise stay in its wait for the rest of the 10 s.
    release();
}

TEST_F(ImageCacheManagerTest, AnHtmlPageWithStatus200FailsValidationAndWritesNothing)
{
    try {
        cache->imageData(request(imageCacheManagerCardPath, "/page.html"));
        ADD_FAILURE() << "an HTML page was accepted as an image";
    } catch (const AppError& error) {
        // Comparing whole errors pins the message, including the path, and not just the kind.
        EXPECT_EQ(error,
                  AppError::cache(std::string("Downloaded image failed validation for ") + imageCacheManagerCardPath));
    }
    EXPECT_FALSE(fs::exists(root / imageCacheManagerCardPath));
    EXPECT_EQ(cache->trackedMemoryCount(), 0);
}

TEST_F(ImageCacheManagerTest, ATruncatedFileIsLeftByLocalReadsButReplacedByADownload)
{
    // Ten bytes keep the eight-byte PNG signature and two more, so a check of the signature alone
    // would accept this file. A local read reports it as absent but leaves it in place; a request
    // treats it as a miss and overwrites it.
    testing::writeFile(root / imageCacheManagerCardPath, text(image).substr(0, 10));
    EXPECT_FALSE(cache->localImageData(imageCacheManagerCardPath));
    EXPECT_TRUE(fs::exists(root / imageCacheManagerCardPath));

    EXPECT_EQ(cache->imageData(request(imageCacheManagerCardPath, "/image.png")), image);
    EXPECT_EQ(server.requestCount("/image.png"), 1u);
    EXPECT_EQ(testing::readFile(root / imageCacheManagerCardPath), text(image));
}

TEST_F(ImageCacheManagerTest, AFailedPictureIsLoggedOnceUntilItDownloadsAgain)
{
    testing::CapturedLog log;
    const auto linesFor = [&](const std::string& path) {
        const auto messages = log.messages();
        return std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
            // The space after the path keeps a path that merely begins with this one from being
            // counted.
            return message.starts_with("[Artwork] download failed path=" + path + " ");
        });
    };
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"refused plain http", "http://127.0.0.1:" + std::to_string(server.port()) + "/image.png"},
        {"missing", server.url("/missing.png")},
        {"not an image", server.url("/page.html")},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto& failing = cases[index];
        // Each case has its own path, because repeats are suppressed per path. The address is
        // replaced afterwards, since request() can only build addresses on the server's own
        // scheme.
        auto asked = request("Images/Sets/set.tcgdex.case" + std::to_string(index) + "/logo.png", "/");
        asked.remoteURL = failing.url;
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_ANY_THROW(cache->imageData(asked)) << failing.name;
        }
        EXPECT_EQ(linesFor(asked.suggestedPath), 1) << failing.name;
    }

    server.route("GET", "/flaky.png", LocalHTTPResponse::text("gone", 404));
    EXPECT_ANY_THROW(cache->imageData(request(imageCacheManagerCardPath, "/flaky.png")));
    server.route("GET", "/flaky.png", LocalHTTPResponse::text(text(image)));
    EXPECT_EQ(cache->imageData(request(imageCacheManagerCardPath, "/flaky.png")), image);
    // Without the removal the next request would be served from the cache and never reach the
    // failing route. The sequence is failure, success, failure: the success in between is what
    // allows the second line.
    cache->removeLocal(imageCacheManagerCardPath);
    server.route("GET", "/flaky.png", LocalHTTPResponse::text("gone", 404));
    EXPECT_ANY_THROW(cache->imageData(request(imageCacheManagerCardPath, "/flaky.png")));
    EXPECT_EQ(linesFor(imageCacheManagerCardPath), 2);
}

TEST_F(ImageCacheManagerTest, TheFileTierServesAValidFileAndRefreshesItsAccessTime)
{
    testing::writeFile(root / imageCacheManagerCardPath, text(image));
    // Both dates start at 1,000,000 s after the epoch. Serving the file moves the access time,
    // which the disk budget orders evictions by, while the modification time has to stay as it
    // was.
    const timespec old[2] = {{1'000'000, 0}, {1'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root / imageCacheManagerCardPath).c_str(), old, 0), 0);

    EXPECT_EQ(cache->imageData(request(imageCacheManagerCardPath, "/image.png")), image);
    EXPECT_EQ(server.requestCount("/image.png"), 0u);
    struct stat status {};
    ASSERT_EQ(::stat((root / imageCacheManagerCardPath).c_str(), &status), 0);
    EXPECT_GT(status.st_atim.tv_sec, 1'000'000);
    EXPECT_EQ(status.st_mtim.tv_sec, 1'000'000);
    EXPECT_EQ(cache->trackedMemoryCount(), 1);
}

TEST_F(ImageCacheManagerTest, StoreLocalWritesAnyBytesAndScanImagesNeverEnterMemory)
{
    const std::vector<std::uint8_t> notAnImage = {'a', 'b', 'c'};
    // Storing does not validate: three arbitrary bytes are written as they are. The result is
    // their SHA-256 in lowercase hex, 32 bytes as 64 characters.
    const auto digest = cache->storeLocal(notAnImage, imageCacheManagerCardPath);
    EXPECT_EQ(digest, Checksum::sha256("abc"));
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(testing::readFile(root / imageCacheManagerCardPath), "abc");
    // Bytes that are no image are invalid in both tiers: a request downloads.
    EXPECT_EQ(cache->imageData(request(imageCacheManagerCardPath, "/image.png")), image);
    EXPECT_EQ(server.requestCount("/image.png"), 1u);

    // The card downloaded above may already be tracked, so the scan is judged by the count not
    // changing rather than by zero.
    const auto before = cache->trackedMemoryCount();
    cache->storeLocal(image, "Images/Scans/scan-1/original.jpg");
    EXPECT_TRUE(fs::exists(root / "Images/Scans/scan-1/original.jpg"));
    EXPECT_EQ(cache->trackedMemoryCount(), before);
    EXPECT_EQ(cache->purgeScanCompressedMemory(), 0);
}

TEST_F(ImageCacheManagerTest, FinishedFilesAreStoredTogetherOrNotAtAll)
{
    const auto finished = [&](const std::string& name, const std::string& relativePath) {
        testing::writeFile(root / name, text(image));
        // Names the staged file, its destination and the bytes already at hand, which go into the
        // memory tier once the file is stored.
        return ImageCacheManager::FinishedLocalFile{root / name, relativePath,
                                                    std::make_shared<const std::vector<std::uint8_t>>(image)};
    };
    std::vector<ImageCacheManager::FinishedLocalFile> files{finished("staged-1", "Images/Collection/item-1/front.jpg"),
                                                            finished("staged-2", "Images/Cards/card.user.x/large.png")};

    auto leaving = files;
    // The bad destination comes last, so the two good files ahead of it would already have moved
    // if each were stored as it was reached. Working on a copy leaves `files` valid, and its
    // staged files must still be there for the second call.
    leaving.push_back(finished("staged-3", "../outside.jpg"));
    EXPECT_THROW(cache->storeLocalFiles(leaving), AppError);
    EXPECT_FALSE(fs::exists(root / "Images/Collection/item-1/front.jpg"));
    EXPECT_TRUE(fs::exists(root / "staged-1"));
    EXPECT_FALSE(fs::exists(root.path().parent_path() / "outside.jpg"));

    cache->storeLocalFiles(files);
    for (const auto& file : files) {
        EXPECT_EQ(testing::readFile(root / file.relativePath), text(image)) << file.relativePath;
        EXPECT_FALSE(fs::exists(file.file)) << file.relativePath;
        EXPECT_TRUE(cache->holdsInMemory(file.relativePath)) << file.relativePath;
    }
}

TEST_F(ImageCacheManagerTest, RemoveLocalDeletesOneRegularFileAndNeverAFolder)
{
    cache->storeLocal(image, "Images/Collection/photo-1.jpg");
    cache->storeLocal(image, "Images/Collection/photo-2.jpg");

    // A folder is passed over without an error, and what it holds stays.
    cache->removeLocal("Images/Collection");
    EXPECT_TRUE(fs::exists(root / "Images/Collection/photo-1.jpg"));
    EXPECT_TRUE(fs::exists(root / "Images/Collection/photo-2.jpg"));

    cache->removeLocal("Images/Collection/photo-1.jpg");
    EXPECT_FALSE(fs::exists(root / "Images/Collection/photo-1.jpg"));
    EXPECT_FALSE(cache->localImageData("Images/Collection/photo-1.jpg"));
    EXPECT_EQ(cache->trackedMemoryCount(), 1);

    // An empty path, an absolute path and anything that climbs out of the root are refused with an
    // error. In the last one the first `..` returns from Images to the root and the second leaves
    // it.
    for (const char* refused : {"", "../outside.jpg", "/etc/hosts", "Images/../../x"}) {
        EXPECT_THROW(cache->removeLocal(refused), AppError) << refused;
    }
}

TEST_F(ImageCacheManagerTest, MemoryPressureReportsWhatLeftTheMemoryTier)
{
    cache->storeLocal(image, "Images/Collection/a.png");
    cache->storeLocal(image, "Images/Collection/b.png");
    const auto held = cache->trackedMemoryBytes();
    ASSERT_EQ(held, 2 * static_cast<std::int64_t>(image.size()));

    MemoryPressureEvent warning{.level = MemoryPressureLevel::warning, .policy = ImageCacheManager::initialPolicy()};
    // The limit equals what is held, and reaching it exactly releases nothing. The event's policy
    // still becomes the cache's own.
    warning.policy.compressedImageCacheBytes = held;
    const auto kept = cache->handleMemoryPressure(warning);
    EXPECT_EQ(kept.participantID, "compressed-image-cache");
    EXPECT_EQ(kept.itemsReleased, 0);
    EXPECT_EQ(kept.estimatedBytesReleased, 0);
    EXPECT_EQ(cache->trackedMemoryCount(), 2);
    EXPECT_EQ(cache->cachePolicy(), warning.policy);

    const auto critical = cache->handleMemoryPressure(
        {.level = MemoryPressureLevel::critical, .policy = ImageCacheManager::initialPolicy()});
    // Critical pressure empties the tier. The detail gives count and size before and after, so two
    // pictures become 0/Zero KB.
    EXPECT_EQ(critical.itemsReleased, 2);
    EXPECT_EQ(critical.estimatedBytesReleased, held);
    EXPECT_EQ(critical.detail, "compressed 2/" + ByteCountFormat::memory(held) + " \u2192 0/Zero KB");
    EXPECT_EQ(cache->trackedMemoryBytes(), 0);
}

TEST_F(ImageCacheManagerTest, ReplacingTheBytesOfAKeyKeepsItsNewSizeTracked)
{
    const auto larger = pngBytes(64, 48);
    cache->storeLocal(image, "Images/Collection/a.png");
    // The second store replaces the entry, so the total must be the larger size alone; adding it
    // to the old size would overstate what memory holds.
    cache->storeLocal(larger, "Images/Collection/a.png");
    EXPECT_EQ(cache->trackedMemoryCount(), 1);
    EXPECT_EQ(cache->trackedMemoryBytes(), static_cast<std::int64_t>(larger.size()));
}

} // namespace
} // namespace tessavane
