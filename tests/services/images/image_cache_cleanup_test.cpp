/*
 * Runs the deletion side of ImageCacheManager against a temporary directory tree: clearing catalog
 * images, purging personal data and removing scan folders. Two static path checks are tested on
 * plain strings first, one for which relative paths count as personal and one for which catalog
 * entries are protected. The remaining tests create files, call the manager and then look at what
 * is left on disk, along with returned counts and log records. A second temporary directory stands
 * for data outside the root that deletion must not reach.
 */
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "image_cache_test_support.h"
#include "services/images/image_cache_manager.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ImageCacheCleanupTest : public ::testing::Test {
protected:
    // The default content is a single byte, which the byte totals below rely on.
    void make(const std::string& relativePath, std::string_view contents = "x")
    {
        fs::create_directories((root / relativePath).parent_path());
        testing::writeFile(root / relativePath, contents);
    }
    bool exists(const std::string& relativePath) const { return fs::exists(root / relativePath); }

    // Declared before the cache, whose initialiser reads its path; destruction runs the other way
    // round, so the fixture lets go of the cache before the directory.
    testing::TemporaryDirectory root;
    testing::TemporaryDirectory outside;
    std::shared_ptr<ImageCacheManager> cache = ImageCacheManager::create(
        {.rootURL = root.path(), .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), 0ms)});
};

TEST(ImageCacheCleanupPathsTest, SafePersonalPaths)
{
    // Personal folders such as Images/Scans may be named whole, while the shared Cards, Sets and
    // Series folders need an entry below them. Matching respects path components, so
    // Images/CollectionX does not pass as Images/Collection.
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"Images/Cards", false},
        {"Images/Cards/", false},
        {"Images/Sets", false},
        {"Images/Series/", false},
        {"a/../b", false},
        {"Images/Scans/../Cards", false},
        {"/x", false},
        {"~x", false},
        {"Images/CollectionX", false},
        {"Images", false},
        {"Images/Scans/abc", true},
        {"Images/Scans", true},
        {"Images/Collection", true},
        {"Images/Condition/front.jpg", true},
        {"Images/Cards/card.tcgdex.sv1-1", true},
        {"Images/Sets/set.user.1/logo.png", true},
    };
    for (const auto& [path, safe] : cases) {
        EXPECT_EQ(ImageCacheManager::isSafePersonalRelativePath(path), safe) << path;
    }
    // The explicit length of 16 keeps the embedded null character in the view. Built from the
    // pointer alone, it would end there and test Images/Scans/a instead.
    EXPECT_FALSE(ImageCacheManager::isSafePersonalRelativePath(std::string_view("Images/Scans/a\0b", 16)));
}

TEST(ImageCacheCleanupPathsTest, ProtectedCatalogPaths)
{
    // The three lists hold card, set and series identifiers in that order.
    const PersonalDataFileProtection protection{{"card.user.kept"}, {"set.kept"}, {"series.kept"}};
    // A card whose identifier lacks the user prefix is protected without being listed, as
    // card.tcgdex.sv1-1 shows. User cards and sets depend on the list, and doubled slashes do not
    // hide a match.
    const std::pair<const char*, bool> cases[] = {
        {"Images/Cards/card.tcgdex.sv1-1", true},
        {"Images/Cards/card.tcgdex.sv1-1/large.webp", true},
        {"Images/Cards/card.user.kept/large.webp", true},
        {"Images/Cards/card.user.gone", false},
        {"Images/Sets/set.kept/logo.png", true},
        {"Images/Sets/set.gone", false},
        {"Images/Series//series.kept", true},
        {"Images/Collection/photo.jpg", false},
    };
    for (const auto& [path, protectedPath] : cases) {
        EXPECT_EQ(ImageCacheManager::isProtectedCatalogPath(path, protection), protectedPath) << path;
    }
    EXPECT_FALSE(ImageCacheManager::isProtectedCatalogPath("Images/Sets/set.kept", PersonalDataFileProtection::none()));
    // The identifier is the first non-empty component after the prefix; when nothing follows the
    // prefix there is none.
    EXPECT_EQ(ImageCacheManager::identifier("Images/Cards//a/b", "Images/Cards/"), "a");
    EXPECT_FALSE(ImageCacheManager::identifier("Images/Cards/", "Images/Cards/"));
}

TEST_F(ImageCacheCleanupTest, ClearCatalogCacheKeepsPersonalFoldersAndUserCards)
{
    const std::vector<std::string> kept = {
        "Images/Collection/photo.jpg",           "Images/Condition/front.jpg",
        "Images/CatalogArtwork/Sets/s/logo.png", "Images/Scans/scan-1/original.jpg",
        "Images/Cards/card.user.1/large.webp",
    };
    const std::vector<std::string> cleared = {"Images/Cards/card.tcgdex.sv1-1/large.webp", "Images/Sets/sv1/logo.png",
                                              "Images/Series/sv/logo.png", "Images/Legacy/old.png"};
    for (const auto& path : kept) {
        make(path);
    }
    for (const auto& path : cleared) {
        make(path);
    }
    // Stored through the manager rather than written directly, so that it is also tracked in
    // memory and the clearing of that tracking can be observed.
    cache->storeLocal(testing::pngBytes(), "Images/Sets/sv1/symbol.png");
    ASSERT_EQ(cache->trackedMemoryCount(), 1);

    cache->clearCatalogCache();
    for (const auto& path : kept) {
        EXPECT_TRUE(exists(path)) << path;
    }
    for (const auto& path : cleared) {
        EXPECT_FALSE(exists(path)) << path;
    }
    // The Cards folder survives because a user card is still inside it, whereas Sets is removed as
    // a whole. Images/Legacy shows that unrecognised folders are cleared as well.
    EXPECT_TRUE(exists("Images/Cards"));
    EXPECT_FALSE(exists("Images/Sets"));
    EXPECT_EQ(cache->trackedMemoryCount(), 0);
}

TEST_F(ImageCacheCleanupTest, PersonalDataPurgeRemovesPlannedFoldersAndSkipsProtectedOnes)
{
    for (const char* path : {"Images/Collection/a.jpg", "Images/Collection/b/c.jpg", "Images/Scans/s1/original.jpg",
                             "Images/Scans/s1/.hidden", "Images/Cards/card.user.gone/large.webp",
                             "Images/Cards/card.user.kept/large.webp", "Images/Cards/card.tcgdex.sv1-1/large.webp"}) {
        make(path);
    }
    // The plan deliberately names two protected cards and a set that does not exist, next to one
    // card that may go.
    PersonalDataPurgeFilePlan plan{
        true, true, true, {"card.tcgdex.sv1-1", "card.user.kept", "card.user.gone"}, {"set.user.missing"}, {}};
    PersonalDataFileProtection protection;
    protection.cardIDs = {"card.user.kept"};

    testing::CapturedLog log;
    const auto result = cache->removePersonalDataFiles(plan, protection);
    // Files are counted, not folders: two in Collection, two in Scans including the hidden one,
    // and one for card.user.gone. The missing set adds neither a removal nor a failure.
    EXPECT_EQ(result.removedCount, 5);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.ignoredProtected,
              (std::vector<std::string>{"Images/Cards/card.tcgdex.sv1-1", "Images/Cards/card.user.kept"}));
    EXPECT_FALSE(exists("Images/Collection"));
    EXPECT_FALSE(exists("Images/Scans"));
    EXPECT_FALSE(exists("Images/Cards/card.user.gone"));
    EXPECT_TRUE(exists("Images/Cards/card.user.kept/large.webp"));
    EXPECT_TRUE(exists("Images/Cards/card.tcgdex.sv1-1/large.webp"));
    ASSERT_EQ(log.records.size(), 1u);
    // Ignoring protected entries raises the record to error level even though nothing failed; the
    // second run below, with nothing ignored, logs at info level and omits that field.
    EXPECT_EQ(log.records[0].level, AppLogLevel::error);
    EXPECT_EQ(log.records[0].message, "personal_data_file_cleanup removed=5 failed=0 ignored_protected=2");

    // Collection is already gone, so repeating the purge yields an empty result instead of a
    // failure.
    const auto again = cache->removePersonalDataFiles({true, false, false, {}, {}, {}}, protection);
    EXPECT_EQ(again, PersonalDataFileCleanupResult{});
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[1].level, AppLogLevel::info);
    EXPECT_EQ(log.records[1].message, "personal_data_file_cleanup removed=0 failed=0");
}

TEST_F(ImageCacheCleanupTest, DeletionNeverFollowsLinksOutOfTheRoot)
{
    make("Images/Collection/own.jpg");
    testing::writeFile(outside / "precious.jpg", "keep");
    // One link sits inside a folder to be purged and the other poses as a scan folder, so both
    // ways of reaching outside are covered.
    fs::create_directory_symlink(outside.path(), root / "Images/Collection/linked");
    fs::create_directories(root / "Images/Scans");
    fs::create_directory_symlink(outside.path(), root / "Images/Scans/scan-link");

    // A scan folder that is itself a link is refused with an error instead of being deleted.
    EXPECT_THROW(cache->removeScanDirectory(ScanID("scan-link")), AppError);
    const auto result = cache->removePersonalDataFiles({true, false, false, {}, {}, {}}, {});
    // Just own.jpg is counted. The link disappears with its folder but adds nothing to the count,
    // and its target keeps its contents.
    EXPECT_EQ(result.removedCount, 1);
    EXPECT_FALSE(exists("Images/Collection"));
    EXPECT_EQ(testing::readFile(outside / "precious.jpg"), "keep");
}

TEST_F(ImageCacheCleanupTest, ScanFolderOperations)
{
    make("Images/Scans/debug-only/recognition-debug.jpg");
    make("Images/Scans/unrelated/notes.txt");
    make("Images/Scans/.hidden-scan/.secret", "12345");
    make("Images/Scans/loose-file.jpg", "123");

    auto identifiers = cache->scanDirectoryIDs();
    // Sorted before comparing, because directory iteration has no specified order.
    std::sort(identifiers.begin(), identifiers.end(),
              [](const ScanID& lhs, const ScanID& rhs) { return lhs.rawValue() < rhs.rawValue(); });
    // Hidden folders and loose files are not scans, yet the accounting below includes them: 4
    // files and 10 bytes.
    EXPECT_EQ(identifiers, (std::vector<ScanID>{ScanID("debug-only"), ScanID("unrelated")}));
    const auto accounting = cache->scanWorkspaceAccounting();
    EXPECT_EQ(accounting.fileCount, 4);
    EXPECT_EQ(accounting.byteCount, 1 + 1 + 5 + 3);

    // The recognition debug image counts as a required file and keeps its folder, while a folder
    // holding nothing but notes.txt is treated as empty and removed with its contents.
    cache->removeScanDirectoryIfEmptyOfRequiredFiles(ScanID("debug-only"));
    cache->removeScanDirectoryIfEmptyOfRequiredFiles(ScanID("unrelated"));
    EXPECT_TRUE(exists("Images/Scans/debug-only/recognition-debug.jpg"));
    EXPECT_FALSE(exists("Images/Scans/unrelated"));

    // An identifier must name one direct child of the scans folder; accepting .. would address
    // Images itself, and a nested path a single file.
    for (const char* refused : {"", "..", ".", "debug-only/recognition-debug.jpg"}) {
        EXPECT_THROW(cache->removeScanDirectory(ScanID(refused)), AppError) << refused;
        EXPECT_THROW(cache->removeScanDirectoryIfEmptyOfRequiredFiles(ScanID(refused)), AppError) << refused;
    }
    EXPECT_TRUE(exists("Images/Scans/debug-only/recognition-debug.jpg"));
    // Unlike the conditional variant, this removes the folder even though it holds a required
    // file.
    cache->removeScanDirectory(ScanID("debug-only"));
    EXPECT_FALSE(exists("Images/Scans/debug-only"));
    EXPECT_TRUE(exists("Images/Scans/loose-file.jpg"));
}

TEST_F(ImageCacheCleanupTest, DirectoryByteCountIncludesHiddenFiles)
{
    make("Images/Sets/a/logo.png", "1234");
    make("Images/Sets/.b/.thumb", "12");
    // Hidden folders and files count too, 4 + 2 = 6 bytes, and a missing folder counts as 0 rather
    // than an error.
    EXPECT_EQ(ImageCacheManager::directoryByteCount(root / "Images/Sets"), 6);
    EXPECT_EQ(ImageCacheManager::directoryByteCount(root / "Images/Missing"), 0);
}

} // namespace
} // namespace tessavane
