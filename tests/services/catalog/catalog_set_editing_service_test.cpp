/*
 * Tests the editing of a catalog set: metadata overrides, custom logos and the refresh of an
 * installed set. The service runs against a real store, image cache and local HTTP server, while
 * the sync is a recording stub and the cache sits behind a wrapper that can refuse writes. Tests
 * act through the service, then look at both the override row and the files on disk, because the
 * two have to agree after success and after failure.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_contents.h"
#include "foundation/localization/l10n.h"
#include "services/catalog/catalog_set_editing_service.h"
#include "services/catalog_distribution/catalog_sync_servicing.h"
#include "services/images/artwork_test_support.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/images/image_cache_manager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;
using Bytes = std::vector<std::uint8_t>;

// Encodes a picture of one flat value. Tests tell pictures apart by their bytes, so two that must
// differ are given another size or format.
Bytes setEditingPicture(int width, int height, bool png)
{
    // Four bytes per pixel; the cast comes first so that the whole product is computed as size_t.
    // For 3000 by 1000 that is 12,000,000 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 200);
    const ImageBitmap bitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
    return png ? *PlatformImageCodec::pngData(bitmap) : *PlatformImageCodec::jpegData(bitmap, 0.8);
}

// Stands in for the network sync: it reports no job and no progress, and records which sets it was
// asked to synchronize.
class SetEditingSync final : public CatalogSyncServicing {
public:
    std::optional<SyncProgress> currentProgress() override { return std::nullopt; }
    std::optional<CatalogUpdatePersistentJob> currentJob() override { return std::nullopt; }
    bool isRunning() override { return false; }
    void recoverInterruptedJobIfNeeded() override {}
    void cancel() override {}
    void synchronizeSet(const SetID& id) override
    {
        // Recorded before the possible throw, so a failing call is counted as well.
        synchronized.push_back(id.rawValue());
        if (fails) {
            throw AppError::notFound("set");
        }
    }
    std::vector<std::string> synchronized;
    bool fails = false;
};

// The real image cache, with a write failure that a test can switch on.
class FailingWritesCache final : public ImageCacheServicing {
public:
    explicit FailingWritesCache(std::shared_ptr<ImageCacheManager> cache)
        : m_cache(std::move(cache))
    {
    }
    Bytes imageData(const ImageRequest& request, const CancellationToken& cancellation) override
    {
        return m_cache->imageData(request, cancellation);
    }
    void promoteInFlight(const std::string& path, CatalogRequestPriority priority) override
    {
        m_cache->promoteInFlight(path, priority);
    }
    bool fileExists(const std::string& path) override { return m_cache->fileExists(path); }
    bool validImageExists(const std::string& path) override { return m_cache->validImageExists(path); }
    std::optional<Bytes> localImageData(const std::string& path) override { return m_cache->localImageData(path); }
    std::string storeLocal(const Bytes& data, const std::string& path) override
    {
        // Thrown before the real cache is reached, so a refused write leaves the disk untouched.
        // Reads and removals still go through, which lets a test notice an old file being deleted
        // too early.
        if (failWrites) {
            throw std::filesystem::filesystem_error("injected", std::make_error_code(std::errc::io_error));
        }
        return m_cache->storeLocal(data, path);
    }
    void removeLocal(const std::string& path) override { m_cache->removeLocal(path); }
    bool failWrites = false;

private:
    std::shared_ptr<ImageCacheManager> m_cache;
};

// Wires the service to its collaborators. The tests keep their own pointers to the sync and the
// cache, and so can switch failures on after the service has been built.
class CatalogSetEditingServiceTest : public ::testing::Test {
protected:
    std::optional<SetOverrideRecord> overrideRow() { return catalog->setOverride(baseSet); }
    bool exists(const std::string& relative) { return std::filesystem::exists(fixture.folder() / relative); }
    Bytes fileBytes(const std::string& relative)
    {
        // A file that cannot be read gives empty bytes, so comparing it with a real picture fails
        // instead of crashing.
        const auto text = readFileContents(fixture.folder() / relative).value_or("");
        return Bytes(text.begin(), text.end());
    }

    // Declared first because the store and the artwork host below are built from it. The service
    // comes after everything it is handed, so reordering these members would pass it unbuilt
    // objects.
    testing::CatalogFixture fixture;
    std::shared_ptr<CatalogStore> catalog = std::make_shared<CatalogStore>(fixture.database());
    std::shared_ptr<SetEditingSync> sync = std::make_shared<SetEditingSync>();
    testing::ArtworkHost host{fixture.folder()};
    std::shared_ptr<FailingWritesCache> cache = std::make_shared<FailingWritesCache>(host.cache);
    CatalogSetEditingService service{catalog, sync, cache, host.assets};
    const SetID baseSet{Keys::baseSet};
};

TEST_F(CatalogSetEditingServiceTest, ProviderEqualValuesWriteNoRow)
{
    const auto set = catalog->set(baseSet);
    ASSERT_TRUE(set);
    // Five hours later must still fall on the same calendar day for this to count as equal, so the
    // fixture's release time has to lie early enough in its day.
    const auto sameDayLater = set->providerReleaseDate
                                  ? std::optional<Timestamp>(*set->providerReleaseDate + std::chrono::hours(5))
                                  : std::nullopt;
    // Each argument equals the provider's value once the name is trimmed and the date is cut to
    // its day, so nothing is left to override.
    service.saveMetadata(baseSet, "  " + set->providerName + " ", set->providerSeriesID.value_or(set->seriesID),
                         sameDayLater, set->providerOfficialCardCount);
    EXPECT_FALSE(overrideRow());

    // Only the name and the count differ from the provider's values. The release date is passed
    // unchanged, so the row leaves it empty rather than storing a copy.
    service.saveMetadata(baseSet, "My Base", std::nullopt, set->providerReleaseDate, std::int64_t{99});
    auto row = overrideRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "My Base");
    EXPECT_EQ(row->officialCardCount, 99);
    EXPECT_FALSE(row->releaseDate);

    // A blank name is no override; restoring a row of metadata alone deletes it.
    service.restoreProviderMetadata(baseSet);
    EXPECT_FALSE(overrideRow());
    EXPECT_THROW(service.saveMetadata(SetID("set.none"), "x", std::nullopt, std::nullopt, std::nullopt), AppError);
}

TEST_F(CatalogSetEditingServiceTest, LogosAreScaledKeptOrReplacedByContent)
{
    // At 3000 pixels wide this is over the limit of 2048, so it is scaled down and encoded anew.
    // That is why a JPEG passed in as jpg ends up as logo.png.
    const auto wide = service.importLogo(baseSet, setEditingPicture(3000, 1000, false), "jpg");
    const std::string folder = "Images/CatalogArtwork/Sets/" + std::string(Keys::baseSet) + "/";
    EXPECT_EQ(wide, folder + "logo.png");
    const auto size = PlatformImageCodec::pixelSize(fileBytes(wide));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 2048);

    // Exactly at the limit, so the bytes are stored untouched. The file name follows the content:
    // a JPEG announced as png becomes logo.jpg, and the earlier logo.png has to go.
    const auto square = setEditingPicture(2048, 2048, false);
    const auto kept = service.importLogo(baseSet, square, "png");
    EXPECT_EQ(kept, folder + "logo.jpg");
    EXPECT_EQ(fileBytes(kept), square);
    EXPECT_FALSE(exists(wide));
    EXPECT_EQ(overrideRow()->localLogoRelativePath, kept);

    const auto png = service.importLogo(baseSet, setEditingPicture(40, 20, true), "png");
    EXPECT_EQ(png, folder + "logo.png");
    EXPECT_FALSE(exists(kept));

    // Not an image: refused, nothing written.
    try {
        service.importLogo(baseSet, Bytes{'n', 'o', 'p', 'e'}, "png");
        FAIL() << "accepted bytes that are no image";
    } catch (const AppError& error) {
        EXPECT_EQ(error.kind(), AppError::Kind::cache);
        EXPECT_EQ(error.detail(), L10n::text("sets.invalid_image"));
    }
    // The refused import came after a good one, whose row and file both have to survive.
    EXPECT_EQ(overrideRow()->localLogoRelativePath, png);
    EXPECT_TRUE(exists(png));

    // Restoring the metadata keeps the custom logo; removing it deletes the file and the now empty row.
    service.restoreProviderMetadata(baseSet);
    EXPECT_EQ(overrideRow()->localLogoRelativePath, png);
    service.removeLocalLogo(baseSet);
    EXPECT_FALSE(overrideRow());
    EXPECT_FALSE(exists(png));
}

TEST_F(CatalogSetEditingServiceTest, FailedWriteKeepsTheOldLogoAndRow)
{
    // A JPEG first and a PNG second give two different file names. The old file may be deleted and
    // the row changed only once the new file is written; any other order would fail the checks
    // below.
    const auto old = service.importLogo(baseSet, setEditingPicture(30, 30, false), "jpg");
    const auto before = overrideRow();
    cache->failWrites = true;
    EXPECT_THROW(service.importLogo(baseSet, setEditingPicture(30, 30, true), "png"),
                 std::filesystem::filesystem_error);
    EXPECT_TRUE(exists(old));
    EXPECT_EQ(overrideRow(), before);
}

TEST_F(CatalogSetEditingServiceTest, UnsafeSetIDsAndForeignLogoPathsAreRefused)
{
    // Joined to the logo folder, this ID would climb out of it: Images/CatalogArtwork/Sets/../x is
    // Images/CatalogArtwork/x.
    EXPECT_THROW(service.importLogo(SetID("../x"), setEditingPicture(10, 10, true), "png"), AppError);
    EXPECT_FALSE(exists("Images/CatalogArtwork/x"));

    // A row naming a file outside the set's logo folder never has that file deleted.
    const std::string foreign = "Images/Sets/" + std::string(Keys::jungleSet) + "/logo.png";
    cache->storeLocal(setEditingPicture(10, 10, true), foreign);
    SetOverrideRecord record;
    record.setID = baseSet;
    record.localLogoRelativePath = foreign;
    // Saved straight to the store, because an import through the service would only name a file in
    // the set's own folder.
    catalog->saveSetOverride(record);
    service.removeLocalLogo(baseSet);
    EXPECT_TRUE(exists(foreign));
    // The row held nothing but the logo path, so it goes even though the file stays.
    EXPECT_FALSE(overrideRow());
}

TEST_F(CatalogSetEditingServiceTest, ResyncFetchesTheProviderLogoOnlyWithoutACustomOne)
{
    const std::string remote = host.server.url("/sets/base1/logo");
    fixture.database().run("UPDATE sets SET logo_remote_url = ? WHERE id = ?;",
                           bindValues(remote, std::string(Keys::baseSet)));
    // The asset service may fetch from another address than the stored one. The route has to match
    // the address really requested, so it is asked for here and the server's base is cut off
    // below.
    const std::string served = host.assets->resolvedFetchURL(remote, CatalogArtworkKind::setLogo);
    const std::string servedPath = served.substr(host.server.baseURL().size());
    const std::string providerLogo = ImageCacheManager::relativePath(baseSet, ImageKind::setLogo);
    const auto original = setEditingPicture(20, 10, true);
    cache->storeLocal(original, providerLogo);

    // A download that does not decode leaves the provider logo as it was.
    host.server.route("GET", servedPath, testing::LocalHTTPResponse::text("not a picture"));
    service.refreshInstalledSet(baseSet);
    // One request proves that the download was tried and that its content was the reason for
    // keeping the old logo.
    EXPECT_EQ(host.server.requests().size(), 1U);
    EXPECT_EQ(fileBytes(providerLogo), original);

    const auto fresh = setEditingPicture(30, 10, true);
    host.server.route("GET", servedPath, testing::LocalHTTPResponse::text(testing::asText(fresh)));
    service.refreshInstalledSet(baseSet);
    EXPECT_EQ(fileBytes(providerLogo), fresh);

    // A custom logo always wins: the provider logo is not fetched.
    service.importLogo(baseSet, setEditingPicture(10, 10, true), "png");
    // Forgets the two earlier downloads, so the check below sees only the third refresh.
    host.server.clearRequests();
    service.refreshInstalledSet(baseSet);
    EXPECT_TRUE(host.server.requests().empty());
    // The custom logo skips the download but not the sync: all three refreshes reached it.
    EXPECT_EQ(sync->synchronized.size(), 3U);

    // A failed sync is passed on to the caller.
    sync->fails = true;
    EXPECT_THROW(service.refreshInstalledSet(baseSet), AppError);
}

TEST(CatalogSetEditingRulesTest, ExtensionsFromLeadingBytesAndCalendarDays)
{
    EXPECT_EQ(CatalogSetEditingService::inferredExtension({0x89, 0x50, 0x4E, 0x47, 0}), "png");
    EXPECT_EQ(CatalogSetEditingService::inferredExtension({0xFF, 0xD8, 0xFF, 0xE0}), "jpg");
    // The letters WEBP count from the ninth byte on; the eight bytes before them are not looked at
    // here.
    EXPECT_EQ(CatalogSetEditingService::inferredExtension({0, 0, 0, 0, 0, 0, 0, 0, 'W', 'E', 'B', 'P'}), "webp");
    // Bytes of no recognised format fall back to png.
    EXPECT_EQ(CatalogSetEditingService::inferredExtension({'G', 'I', 'F'}), "png");
    // Days are compared, not distances: 01:00 and 20:00 on one date match though 19 hours apart. A
    // missing date matches only another missing one.
    const auto day = ISO8601::date("2024-05-01T01:00:00Z");
    EXPECT_TRUE(CatalogSetEditingService::datesMatch(day, ISO8601::date("2024-05-01T20:00:00Z")));
    EXPECT_FALSE(CatalogSetEditingService::datesMatch(day, ISO8601::date("2024-05-02T01:00:00Z")));
    EXPECT_FALSE(CatalogSetEditingService::datesMatch(day, std::nullopt));
    EXPECT_TRUE(CatalogSetEditingService::datesMatch(std::nullopt, std::nullopt));
}

} // namespace
} // namespace tessavane
