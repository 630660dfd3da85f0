/*
 * Takes the artwork loader through its sources: the caller's own bytes, the decoded cache, a
 * stored file or its bytes in memory, the other size of the picture, a download and a user photo.
 * The fixture sets a real image cache over a temporary folder and adds a local HTTPS server, a
 * recording artwork service and hooks that catch background work and trace lines. load() sends a
 * request through these and returns a report of where the picture came from. Registration and
 * follow-up downloads wait in a queue until a test calls runBackgroundTasks().
 */
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/images/catalog_artwork_image_loader.h"
#include "services/images/catalog_artwork_service.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "support/local_http_server.h"
#include "support/test_environment.h"
#include "test_pictures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace tessavane {
namespace {

using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using catalogArtworkImageLoaderKind = CatalogArtworkImageLoadResult::Kind;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Relative to the storage root. The folder under Cards bears the card id that a registration is
// expected to report.
constexpr char cardPath[] = "Images/Cards/card.tcgdex.sv1-1/large.webp";
// The same card in the other size, which can stand in while the large file is missing.
constexpr char siblingPath[] = "Images/Cards/card.tcgdex.sv1-1/small.webp";
constexpr char photoPath[] = "Images/Collection/photo.jpg";

SharedImageBytes shared(testing::PictureBytes bytes)
{
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    // Without its folder the stream would fail to open and, as streams do not throw by default,
    // the test would go on without its file.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readFile(const fs::path& file)
{
    // A missing file reads as an empty vector, which no comparison with the picture can take for a
    // match.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Stands in for the artwork index: registerArtwork notes what it was told, and the other methods
// do nothing or return empty or unavailable results. The mutex allows registrations from a thread
// other than the test's.
class RecordingArtworkService final : public CatalogArtworkService {
public:
    CatalogArtworkEnsureResult ensureCatalogArtworkAvailable(const CardID&, CatalogRequestPriority) override
    {
        return CatalogArtworkEnsureResult::unavailable;
    }
    ArtworkValidationResult registerArtwork(const std::string& relativePath, const CardID& cardID,
                                            ImageKind kind) override
    {
        std::lock_guard lock(mutex);
        // Path, card id and kind in one string with blanks between them, so a test can compare the
        // calls with a plain list.
        registered.push_back(relativePath + " " + cardID.rawValue() + " " + std::string(toString(kind)));
        return {};
    }
    void registerLocalArtworkIfPresent(const CardID&) override {}
    ArtworkReconciliationResult reconcile() override { return {}; }
    ArtworkIndexStatus status(std::string_view, std::int64_t) override { return {}; }
    std::mutex mutex;
    std::vector<std::string> registered;
};

class CatalogArtworkImageLoaderTest : public ::testing::Test {
protected:
    // Both hooks are static and so outlive the fixture whose this they capture; TearDown has to
    // take them out again.
    void SetUp() override
    {
        // Tasks are kept instead of run, so a test can look at the state between the end of a load
        // and its background work.
        CatalogArtworkImageLoader::setBackgroundRunner(
            [this](std::function<void()> task) { backgroundTasks.push_back(std::move(task)); });
        CatalogArtworkImageLoader::setTraceSink([this](const std::string& line) {
            std::lock_guard lock(traceMutex);
            traces.push_back(line);
        });
        // The string is built from a range, so zero bytes inside the PNG do not cut the body
        // short.
        server.route("GET", "/card.png", LocalHTTPResponse::text(std::string(picture.begin(), picture.end())));
        server.start();
    }

    void TearDown() override
    {
        // Left in place, the hooks would point to a destroyed fixture during later loads.
        CatalogArtworkImageLoader::setBackgroundRunner(nullptr);
        CatalogArtworkImageLoader::setTraceSink(nullptr);
    }

    // The common starting point: the large card picture with its longer side at no more than 32
    // pixels. Tests take a copy and add an address, a sibling or a fallback as they need.
    CatalogArtworkImageLoadRequest request() const
    {
        CatalogArtworkImageLoadRequest made;
        made.relativePath = cardPath;
        made.kind = ImageKind::cardLarge;
        made.maxPixel = 32;
        made.debugScreen = "Test";
        return made;
    }

    // With an empty remoteFetch a download goes to the request's own address, which is how the
    // local server gets its requests. A test that passes a function decides for itself which bytes
    // or which exception come back.
    CatalogArtworkImageLoadReport load(const CatalogArtworkImageLoadRequest& request,
                                       const CatalogArtworkImageLoader::RemoteFetch& remoteFetch = {},
                                       const CancellationToken& cancellation = {})
    {
        return CatalogArtworkImageLoader::loadReported(request, cache, decoded, service, remoteFetch, cancellation);
    }

    // Gives an empty string when nothing was traced, as back() on an empty vector is undefined.
    std::string lastTrace()
    {
        std::lock_guard lock(traceMutex);
        return traces.empty() ? std::string() : traces.back();
    }

    void runBackgroundTasks()
    {
        // The queue is taken out first, because a task may queue another one, and growing the
        // vector during the walk would invalidate its iterators. Whatever is queued meanwhile
        // waits for the next call.
        auto tasks = std::move(backgroundTasks);
        for (auto& task : tasks) {
            task();
        }
    }

    // At 64 x 48 it is larger than the 32 pixels requests ask for, so a decode has to shrink it.
    const testing::PictureBytes picture = testing::pngPicture(64, 48);
    // Declared before the cache built over it, so the folder is destroyed after the fixture has
    // let go of the cache.
    testing::TemporaryDirectory root;
    LocalHTTPServer server{LocalHTTPServer::Scheme::https};
    std::shared_ptr<ImageCacheManager> cache =
        ImageCacheManager::create({.rootURL = root.path(),
                                   .client = std::make_shared<HTTPClient>(
                                       std::make_shared<CurlHTTPTransport>(CurlHTTPTransport::Options{
                                           .certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()}),
                                       0ms)});
    std::shared_ptr<DecodedImageMemoryCache> decoded = std::make_shared<DecodedImageMemoryCache>();
    std::shared_ptr<RecordingArtworkService> service = std::make_shared<RecordingArtworkService>();
    std::vector<std::function<void()>> backgroundTasks;
    std::mutex traceMutex;
    std::vector<std::string> traces;
};

TEST_F(CatalogArtworkImageLoaderTest, WithoutACacheOnlyAPathOrPhotoBytesAreWorthAskingAgain)
{
    struct Case {
        std::string path;
        SharedImageBytes photoBytes;
        std::optional<std::string> photoPath;
        catalogArtworkImageLoaderKind kind;
        std::string reason;
    };
    // A catalog path or photo bytes could still give a picture once there is a cache, so they end
    // as notReady. A photo path alone does not count: the last row ends just like the empty
    // request above it.
    const Case cases[] = {
        {cardPath, nullptr, std::nullopt, catalogArtworkImageLoaderKind::notReady, "not-ready"},
        {"", shared(testing::pngPicture(8, 8)), std::nullopt, catalogArtworkImageLoaderKind::notReady, "not-ready"},
        {"", nullptr, std::nullopt, catalogArtworkImageLoaderKind::unavailable, "no-cache-no-path"},
        {"", nullptr, std::string(photoPath), catalogArtworkImageLoaderKind::unavailable, "no-cache-no-path"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.reason + " " + entry.path);
        auto made = request();
        made.relativePath = entry.path;
        made.fallbackLocalData = entry.photoBytes;
        made.fallbackRelativePath = entry.photoPath;
        // Called directly, since load() would pass the fixture's cache and this test needs a null
        // one.
        const auto report = CatalogArtworkImageLoader::loadReported(made, nullptr, decoded, service);
        EXPECT_EQ(report.result.kind, entry.kind);
        // The decoded cache is still asked and misses; the dashes stand for steps that were not
        // reached.
        EXPECT_TRUE(lastTrace().ends_with("decodedCache=MISS compressedCache=- disk=- decode=- lruInsert=- "
                                          "render=FAILED reason=" +
                                          entry.reason))
            << lastTrace();
    }
}

TEST_F(CatalogArtworkImageLoaderTest, DownloadFailuresAreClassedAndOnlyCancellationStopsTheWalk)
{
    struct Case {
        std::string name;
        std::function<std::exception_ptr()> error;
        catalogArtworkImageLoaderKind kind;
        std::optional<std::string> reason;
    };
    // A time-out may pass, so it counts as transient. A notFound ends as unavailable, with the
    // reason that the walk as a whole leaves behind, decode-failed. Cancellation has no reason, as
    // it writes no trace.
    const Case cases[] = {
        {"transient", [] { return std::make_exception_ptr(URLError(URLErrorCode::timedOut, "timed out")); },
         catalogArtworkImageLoaderKind::transientFailure, "transient-failure"},
        {"permanent", [] { return std::make_exception_ptr(AppError::notFound("gone")); },
         catalogArtworkImageLoaderKind::unavailable, "decode-failed"},
        {"cancelled", [] { return std::make_exception_ptr(CancellationError()); },
         catalogArtworkImageLoaderKind::cancelled, std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Drops the lines of the rows before, which would otherwise break the check that the
        // cancelled row leaves none.
        traces.clear();
        auto made = request();
        made.remoteURL = "https://assets.example/card";
        made.allowsRemoteFetch = true;
        // A user photo path that names no file: only cancellation stops before it is tried.
        made.fallbackPolicy = CardArtworkFallbackPolicy::catalogThenUser;
        made.fallbackRelativePath = photoPath;
        int fetches = 0;
        const auto report = load(made, [&](const ImageRequest& download) -> std::vector<std::uint8_t> {
            ++fetches;
            // The download has to be asked for under the catalog path, not under the photo path
            // that is also in the request.
            EXPECT_EQ(download.suggestedPath, cardPath);
            // The lambda leaves by throwing and has no return statement, so its return type is
            // spelled out; deduced, it would be void and would not fit RemoteFetch.
            std::rethrow_exception(entry.error());
        });
        EXPECT_EQ(report.result.kind, entry.kind);
        EXPECT_TRUE(report.networkAttempted);
        // One fetch: a failed download is not tried again within the same load.
        EXPECT_EQ(fetches, 1);
        if (entry.reason) {
            EXPECT_TRUE(lastTrace().ends_with("reason=" + *entry.reason)) << lastTrace();
        } else {
            EXPECT_TRUE(traces.empty());
        }
    }
}

TEST_F(CatalogArtworkImageLoaderTest, AnEmptyPlanIsUnavailableAndACancelledTokenStopsAtOnce)
{
    // The request has a path but no file behind it, and no address or fallback, so there is
    // nothing to try.
    auto report = load(request());
    EXPECT_EQ(report.result.kind, catalogArtworkImageLoaderKind::unavailable);
    EXPECT_TRUE(lastTrace().ends_with("reason=no-artwork-available")) << lastTrace();

    CancellationToken cancelled;
    cancelled.cancel();
    // The file is in place and could be loaded, so the token alone keeps the picture from coming
    // out.
    writeFile(root.path() / cardPath, picture);
    report = load(request(), {}, cancelled);
    EXPECT_EQ(report.result.kind, catalogArtworkImageLoaderKind::cancelled);
}

TEST_F(CatalogArtworkImageLoaderTest, AFileIsDecodedAtTheSizeAskedStoredAndServedFromTheDecodedCacheNextTime)
{
    writeFile(root.path() / cardPath, picture);
    auto report = load(request());
    ASSERT_EQ(report.result.kind, catalogArtworkImageLoaderKind::image);
    EXPECT_EQ(report.result.origin, CatalogArtworkImageOrigin::catalog);
    EXPECT_EQ(report.source, CatalogArtworkImageSource::disk);
    EXPECT_TRUE(report.diskHit);
    // The longer side goes from 64 to 32.
    EXPECT_EQ(std::max(report.result.image->width(), report.result.image->height()), 32);
    // The key is built from path, size and domain. The entry under it must be the very bitmap the
    // report returned, which the pointer comparison shows.
    const auto key = DecodedImageMemoryCache::cacheKey(cardPath, 32, MemoryImageDomain::catalogArtwork);
    EXPECT_EQ(decoded->image(key), report.result.image);
    // The service hears of the file in the background, so its list is read after the queue has
    // run.
    runBackgroundTasks();
    EXPECT_EQ(service->registered, std::vector<std::string>{std::string(cardPath) + " card.tcgdex.sv1-1 cardLarge"});

    report = load(request());
    EXPECT_EQ(report.source, CatalogArtworkImageSource::decoded);
    EXPECT_TRUE(report.decodedCacheHit);

    // The caller's own bytes win even over the decoded cache, which they leave alone.
    auto withBytes = request();
    // These 16 x 16 pixels are under the limit of 32 and are not enlarged, so the width of 16
    // tells them apart from the cached picture, which is 32 wide.
    withBytes.localData = shared(testing::pngPicture(16, 16));
    report = load(withBytes);
    EXPECT_EQ(report.source, CatalogArtworkImageSource::local);
    EXPECT_EQ(report.result.image->width(), 16);
    // Stored under this key, the caller's bytes would be served to later loads of the same path.
    EXPECT_NE(decoded->image(key), report.result.image);
}

TEST_F(CatalogArtworkImageLoaderTest, BytesHeldInTheCachesMemoryAreDecodedFromThere)
{
    ImageRequest download;
    download.remoteURL = server.url("/card.png");
    download.suggestedPath = cardPath;
    download.kind = ImageKind::cardLarge;
    // A real download fills the cache's memory, which the next line confirms. Without that the
    // load would have to read the file, and the test would say nothing about bytes held in memory.
    ASSERT_EQ(cache->imageData(download), picture);
    ASSERT_TRUE(cache->holdsInMemory(cardPath));

    const auto report = load(request());
    ASSERT_EQ(report.result.kind, catalogArtworkImageLoaderKind::image);
    EXPECT_TRUE(report.compressedCacheHit);
    // Bytes found in memory count as a disk hit too, and the source reads disk as well;
    // compressedCacheHit is what tells the two apart.
    EXPECT_TRUE(report.diskHit);
    EXPECT_EQ(report.source, CatalogArtworkImageSource::disk);
    EXPECT_TRUE(lastTrace().find("compressedCache=HIT disk=HIT decode=SUCCESS lruInsert=SUCCESS") != std::string::npos)
        << lastTrace();
}

TEST_F(CatalogArtworkImageLoaderTest, TheOtherSizeStandsInUnderTheWantedKeyAndTheWantedFileIsFetchedAfterwards)
{
    // Just the small size is on disk; the large one is missing but has an address.
    writeFile(root.path() / siblingPath, picture);
    auto made = request();
    made.siblingRelativePath = siblingPath;
    made.remoteURL = server.url("/card.png");
    made.allowsRemoteFetch = true;
    const auto report = load(made, {});
    ASSERT_EQ(report.result.kind, catalogArtworkImageLoaderKind::image);
    EXPECT_EQ(report.source, CatalogArtworkImageSource::disk);
    EXPECT_FALSE(report.networkAttempted);
    // The small file's picture lies under the key of the large one, where a repeated load of the
    // large path will look.
    EXPECT_EQ(decoded->image(DecodedImageMemoryCache::cacheKey(cardPath, 32, MemoryImageDomain::catalogArtwork)),
              report.result.image);
    EXPECT_FALSE(fs::exists(root.path() / cardPath));

    // The sibling's registration and the canonical upgrade.
    ASSERT_EQ(backgroundTasks.size(), 2U);
    // Run twice, because work queued by the first round stays in the queue until the second.
    runBackgroundTasks();
    runBackgroundTasks();
    EXPECT_EQ(readFile(root.path() / cardPath), picture);
    // The wanted file is downloaded once over both rounds.
    EXPECT_EQ(server.requestCount("/card.png"), 1U);
}

TEST_F(CatalogArtworkImageLoaderTest, ATruncatedFileIsDownloadedAgainInsteadOfFailingEveryLoad)
{
    // The header declares a size, the pixels are cut off.
    const std::vector<std::uint8_t> truncated(picture.begin(), picture.begin() + 40);
    writeFile(root.path() / cardPath, truncated);
    // The cache's own check accepts the file because its header is whole; the damage shows when
    // the pixels are decoded. If this check refused the file, the load below would take another
    // path than the one under test.
    ASSERT_TRUE(cache->validImageExists(cardPath));
    auto made = request();
    made.remoteURL = server.url("/card.png");
    made.allowsRemoteFetch = true;

    const auto report = load(made);
    ASSERT_EQ(report.result.kind, catalogArtworkImageLoaderKind::image);
    EXPECT_EQ(report.source, CatalogArtworkImageSource::network);
    // Both flags hold in one report: the file was found but gave no picture, and the download then
    // took its place.
    EXPECT_TRUE(report.diskHit);
    EXPECT_TRUE(report.networkAttempted);
    // The whole picture has replaced the cut one on disk, so the next load need not download it
    // again.
    EXPECT_EQ(readFile(root.path() / cardPath), picture);
    EXPECT_EQ(server.requestCount("/card.png"), 1U);
}

TEST_F(CatalogArtworkImageLoaderTest, AFileThatIsNoImageIsDeletedAndTheWalkGoesOn)
{
    // Unlike the truncated picture, this text has no image header at all.
    writeFile(root.path() / cardPath, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    fs::create_directories(root.path() / "Images/Cards/folder");
    auto made = request();
    made.remoteURL = "https://assets.example/card";
    made.allowsRemoteFetch = true;
    // The function hands back bytes without writing a file, so the missing file below shows that
    // the text was deleted and not merely replaced.
    const auto report = load(made, [&](const ImageRequest&) { return picture; });
    EXPECT_EQ(report.source, CatalogArtworkImageSource::network);
    EXPECT_FALSE(fs::exists(root.path() / cardPath));

    // A folder under the wanted path is no picture either, but the clean-up must leave it alone.
    made.relativePath = "Images/Cards/folder";
    load(made, [&](const ImageRequest&) { return picture; });
    EXPECT_TRUE(fs::is_directory(root.path() / "Images/Cards/folder"));
}

TEST_F(CatalogArtworkImageLoaderTest, AUserPhotoStandingInIsNeverReportedOrCachedAsCatalogArtwork)
{
    auto made = request();
    made.fallbackPolicy = CardArtworkFallbackPolicy::catalogThenUser;
    // With no catalog file and no address, these photo bytes are the one thing left to show.
    made.fallbackLocalData = shared(testing::pngPicture(20, 20));
    // Two rounds, since a photo wrongly kept in the decoded cache would show up as a hit in the
    // second.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto report = load(made);
        ASSERT_EQ(report.result.kind, catalogArtworkImageLoaderKind::image);
        EXPECT_EQ(report.result.origin, CatalogArtworkImageOrigin::userPhoto);
        // The origin alone names the user photo; the report gives no source for it.
        EXPECT_EQ(report.source, std::nullopt);
        EXPECT_FALSE(report.decodedCacheHit);
    }
    EXPECT_EQ(decoded->statistics().itemCount, 0);

    // The photo file too, and never with the catalog-only policy.
    writeFile(root.path() / photoPath, testing::jpegPicture(20, 20));
    made.fallbackLocalData = nullptr;
    made.fallbackRelativePath = photoPath;
    EXPECT_EQ(load(made).result.origin, CatalogArtworkImageOrigin::userPhoto);
    // Nothing else in the request changes and the photo file is still there, so the policy alone
    // turns the picture into unavailable.
    made.fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    EXPECT_EQ(load(made).result.kind, catalogArtworkImageLoaderKind::unavailable);
    runBackgroundTasks();
    // Checked after the queue has run, so a registration still waiting there would show. One would
    // enter the user's photo as the card's catalog artwork.
    EXPECT_TRUE(service->registered.empty());
}

TEST(CatalogArtworkImageLoaderDomainTest, ThePrefetchScreenAndPhotoFoldersComeBeforeTheKind)
{
    struct Case {
        std::optional<std::string> screen;
        std::string path;
        ImageKind kind;
        MemoryImageDomain domain;
    };
    // In the first row the prefetch screen wins over both the photo folder and the kind. In the
    // second the screen has no say, and the folder wins over cardSmall. The card, set and series
    // rows go by the kind: species counts as catalog artwork, and setSymbol shares the domain of
    // set logos.
    const Case cases[] = {
        {"ScanArtworkPrefetch", "Images/Collection/a.jpg", ImageKind::setLogo, MemoryImageDomain::recognitionCandidate},
        {"Other", "Images/Collection/a.jpg", ImageKind::cardSmall, MemoryImageDomain::personalPhoto},
        {std::nullopt, cardPath, ImageKind::cardSmall, MemoryImageDomain::catalogArtwork},
        {std::nullopt, cardPath, ImageKind::species, MemoryImageDomain::catalogArtwork},
        {std::nullopt, "Images/Sets/s/symbol.png", ImageKind::setSymbol, MemoryImageDomain::setLogo},
        {std::nullopt, "Images/Series/s/logo.png", ImageKind::seriesLogo, MemoryImageDomain::seriesLogo},
        {std::nullopt, "Images/Scans/x/original.jpg", ImageKind::scanRecognition, MemoryImageDomain::scannerReview},
        {std::nullopt, "Images/Condition/a.jpg", ImageKind::collectionPhoto, MemoryImageDomain::personalPhoto},
    };
    for (const auto& entry : cases) {
        CatalogArtworkImageLoadRequest request;
        request.debugScreen = entry.screen;
        request.relativePath = entry.path;
        request.kind = entry.kind;
        EXPECT_EQ(CatalogArtworkImageLoader::memoryDomain(request), entry.domain) << entry.path;
    }
}

} // namespace
} // namespace tessavane
