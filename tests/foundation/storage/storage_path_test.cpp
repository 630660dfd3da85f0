/*
 * Checks how relative paths are joined to a storage root without letting them lead out of it. The
 * first tests work on the text of the path, later ones build real folders and symbolic links in a
 * temporary directory. Both entry points apply the same rules: resolve() returns an empty result
 * on refusal and resolveOrThrow() throws. An accepted path is the plain join of root and relative
 * path, with links left unresolved. The last test covers the stricter check for single file names.
 */
#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::string_view_literals;

const std::filesystem::path root = "/data/Tessavane";

TEST(StoragePathTest, AcceptedPathsStayInsideTheRoot)
{
    // Only a component that is exactly "." or ".." is special. Names such as "..hidden", "a..b"
    // and "..." are ordinary, so searching the text for ".." would refuse too much.
    const struct {
        std::string_view relative;
        std::filesystem::path expected;
    } cases[] = {
        {"catalog.sqlite", root / "catalog.sqlite"},
        {"Images/Cards/sv03.5-001/small.webp", root / "Images" / "Cards" / "sv03.5-001" / "small.webp"},
        {"..hidden/a..b/...", root / "..hidden" / "a..b" / "..."},
        {"Scans/café 1.jpg", root / "Scans" / "café 1.jpg"},
    };
    for (const auto& testCase : cases) {
        const auto resolved = StoragePath::resolve(root, testCase.relative);
        ASSERT_TRUE(resolved.has_value()) << testCase.relative;
        EXPECT_EQ(*resolved, testCase.expected);
        EXPECT_EQ(StoragePath::resolveOrThrow(root, testCase.relative), testCase.expected);
    }
}

TEST(StoragePathTest, PathsThatCouldLeaveTheRootAreRefused)
{
    // The sv suffix keeps the full length of a literal. Without it, the entry with a zero byte
    // would be cut to "Images/card", which is a valid path. "Images/.." is refused although it
    // only leads back to the root, because dot components are not permitted at all.
    const std::string_view cases[] = {
        ""sv,
        "/etc/passwd"sv,
        "../catalog.sqlite"sv,
        "Images/../../etc"sv,
        "Images/.."sv,
        "./catalog.sqlite"sv,
        "Images/./Cards"sv,
        "Images//Cards"sv,
        "Images/"sv,
        "/"sv,
        "Images\\..\\catalog.sqlite"sv,
        "Images/card\0.webp"sv,
        "."sv,
        ".."sv,
    };
    for (const auto relative : cases) {
        EXPECT_FALSE(StoragePath::resolve(root, relative).has_value()) << relative;
        EXPECT_THROW(StoragePath::resolveOrThrow(root, relative), AppError) << relative;
    }
}

TEST(StoragePathTest, RefusalIsAnInvalidPathCacheError)
{
    // The error is caught by hand because its value is compared too, not just its type.
    try {
        StoragePath::resolveOrThrow(root, "../x");
        FAIL() << "expected an error";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::cache("Invalid storage path"));
    }
}

TEST(StoragePathTest, SymbolicLinksThatLeadOutsideTheRootAreRefused)
{
    const testing::TemporaryDirectory folder;
    const auto storage = folder / "Tessavane";
    const auto outside = folder / "Outside";
    std::filesystem::create_directories(storage / "Images" / "Cards");
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, storage / "Images" / "Escape");
    // The target does not exist, so a check that only followed existing targets would miss that
    // this link points outside.
    std::filesystem::create_symlink(outside / "missing.webp", storage / "Images" / "Dangling");
    std::filesystem::create_directory_symlink(storage / "Images" / "Cards", storage / "Images" / "Alias");
    // A link to itself can never be resolved, and has to end in a refusal instead of an endless
    // walk.
    std::filesystem::create_symlink(storage / "Images" / "Loop", storage / "Images" / "Loop");
    std::filesystem::create_directory_symlink(storage, folder / "StorageLink");

    // Some of these continue past the link into names that do not exist. The part that does exist
    // already leads outside, and that decides.
    for (const auto relative : {"Images/Escape"sv, "Images/Escape/card.webp"sv, "Images/Escape/New/card.webp"sv,
                                "Images/Dangling"sv, "Images/Dangling/card.webp"sv, "Images/Loop/card.webp"sv}) {
        EXPECT_FALSE(StoragePath::resolve(storage, relative).has_value()) << relative;
        EXPECT_THROW(StoragePath::resolveOrThrow(storage, relative), AppError) << relative;
    }

    // Links that stay inside, and a root reached through a link, keep the joined path as written.
    const struct {
        // Folders not created yet are accepted, even a missing root, so paths can be resolved
        // before the first write. "Alias" stays in the result instead of being replaced by
        // "Cards".
        std::filesystem::path root;
        std::string_view relative;
    } accepted[] = {
        {storage, "Images/Alias/card.webp"},      {storage, "Images/Cards/New/card.webp"},
        {storage, "Scans/New/scan.jpg"},          {folder / "StorageLink", "Images/Cards/card.webp"},
        {folder / "Missing", "Images/card.webp"},
    };
    for (const auto& testCase : accepted) {
        const auto resolved = StoragePath::resolve(testCase.root, testCase.relative);
        ASSERT_TRUE(resolved.has_value()) << testCase.root << " " << testCase.relative;
        EXPECT_EQ(*resolved, testCase.root / testCase.relative);
    }
}

// A collector who moved the pictures to a bigger disk left a link in their place: that is their storage.
TEST(StoragePathTest, PictureFoldersTheUserLinkedElsewhereAreFollowed)
{
    const testing::TemporaryDirectory folder;
    const auto storage = folder / "Tessavane";
    const auto disk = folder / "BigDisk";
    std::filesystem::create_directories(storage);
    std::filesystem::create_directories(disk / "Pictures" / "Cards" / "card.a");
    std::filesystem::create_directories(disk / "Scans");
    std::filesystem::create_directories(folder / "Elsewhere");
    // This link leaves the storage folder and is still followed, because the picture folder as a
    // whole may live elsewhere.
    std::filesystem::create_directory_symlink(disk / "Pictures", storage / "Images");
    // A kind folder linked on its own, from inside the linked picture folder.
    std::filesystem::create_directory_symlink(disk / "Scans", disk / "Pictures" / "Scans");
    // A link below the user's folders that leads away from them is not the user's folder.
    std::filesystem::create_directory_symlink(folder / "Elsewhere", disk / "Pictures" / "Cards" / "card.b");

    for (const auto relative : {"Images"sv, "Images/Cards/card.a/large.webp"sv, "Images/Cards/card.new/large.webp"sv,
                                "Images/Scans/scan-1/original.jpg"sv}) {
        const auto resolved = StoragePath::resolve(storage, relative);
        ASSERT_TRUE(resolved.has_value()) << relative;
        EXPECT_EQ(*resolved, storage / relative);
    }
    for (const auto relative : {"Images/Cards/card.b/large.webp"sv, "Images/Cards/card.b"sv}) {
        EXPECT_FALSE(StoragePath::resolve(storage, relative).has_value()) << relative;
    }
}

TEST(StoragePathTest, RefusalsThroughALinkAreCountedAndSaidOncePerLink)
{
    const testing::TemporaryDirectory folder;
    const auto storage = folder / "Tessavane";
    std::filesystem::create_directories(storage / "Images" / "Cards");
    std::filesystem::create_directories(folder / "Outside");
    std::filesystem::create_directory_symlink(folder / "Outside", storage / "Images" / "Cards" / "card.x");
    // The user's picture folder on a disk that is not there.
    const auto unreachable = folder / "Other";
    std::filesystem::create_directories(unreachable);
    std::filesystem::create_directory_symlink(folder / "Unmounted", unreachable / "Images");

    const testing::CapturedLog log;
    // The counter is shared by the whole process and other tests raise it, so only the difference
    // means anything.
    const auto before = StoragePath::refusedOutsideCount();
    EXPECT_FALSE(StoragePath::resolve(storage, "Images/Cards/card.x/large.webp"));
    // The second refusal goes through the same link as the first. It raises the count but adds no
    // message, which is why three refusals give two messages.
    EXPECT_FALSE(StoragePath::resolve(storage, "Images/Cards/card.x/small.webp"));
    // The link's target is missing, so the message says that it cannot be followed instead of
    // naming where it leads.
    EXPECT_FALSE(StoragePath::resolve(unreachable, "Images/Cards/card.y/large.webp"));
    EXPECT_EQ(StoragePath::refusedOutsideCount() - before, 3U);

    const auto messages = log.messages(AppLogCategory::cache);
    ASSERT_EQ(messages.size(), 2U);
    // The expected target goes through canonical() because the temporary folder's own path may
    // contain links, and the message shows the resolved location.
    EXPECT_NE(messages[0].find("[Storage] refused a path outside the storage folder: " +
                               (storage / "Images" / "Cards" / "card.x").string() + " leads to " +
                               std::filesystem::canonical(folder / "Outside").string()),
              std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find((unreachable / "Images").string() + " cannot be followed"), std::string::npos)
        << messages[1];
}

TEST(StoragePathTest, IdentifiersMustBeOneVisibleAsciiName)
{
    // A name may use visible ASCII characters other than the two slashes, so "ex5-?" passes while
    // a space, a tab, a zero byte or an accented letter does not. This is stricter than resolve(),
    // which accepts "café 1.jpg".
    const struct {
        std::string_view identifier;
        bool safe;
    } cases[] = {
        {"swsh3-136", true}, {"sv03.5", true}, {"ex5-?", true},      {"6F1D2E3A-0B4C-4D5E-8F90-123456789ABC", true},
        {"", false},         {".", false},     {"..", false},        {"a/b", false},
        {"a\\b", false},     {"a b", false},   {"tab\there", false}, {"nul\0"sv, false},
        {"café", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(StoragePath::isSafeFileName(testCase.identifier), testCase.safe) << testCase.identifier;
    }
    // 255 characters is the longest name accepted; one more is refused.
    EXPECT_TRUE(StoragePath::isSafeFileName(std::string(255, 'a')));
    EXPECT_FALSE(StoragePath::isSafeFileName(std::string(256, 'a')));
}

} // namespace
} // namespace tessavane
