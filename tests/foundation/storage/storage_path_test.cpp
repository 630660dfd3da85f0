#include "foundation/errors/app_error.h"
#include "foundation/storage/storage_path.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::string_view_literals;

const std::filesystem::path root = "/data/Tessavane";

TEST(StoragePathTest, AcceptedPathsStayInsideTheRoot)
{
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
    std::filesystem::create_symlink(outside / "missing.webp", storage / "Images" / "Dangling");
    std::filesystem::create_directory_symlink(storage / "Images" / "Cards", storage / "Images" / "Alias");
    std::filesystem::create_symlink(storage / "Images" / "Loop", storage / "Images" / "Loop");
    std::filesystem::create_directory_symlink(storage, folder / "StorageLink");

    for (const auto relative : {"Images/Escape"sv, "Images/Escape/card.webp"sv, "Images/Escape/New/card.webp"sv,
                                "Images/Dangling"sv, "Images/Dangling/card.webp"sv, "Images/Loop/card.webp"sv}) {
        EXPECT_FALSE(StoragePath::resolve(storage, relative).has_value()) << relative;
        EXPECT_THROW(StoragePath::resolveOrThrow(storage, relative), AppError) << relative;
    }

    // Links that stay inside, and a root reached through a link, keep the joined path as written.
    const struct {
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

TEST(StoragePathTest, IdentifiersMustBeOneVisibleAsciiName)
{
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
    EXPECT_TRUE(StoragePath::isSafeFileName(std::string(255, 'a')));
    EXPECT_FALSE(StoragePath::isSafeFileName(std::string(256, 'a')));
}

} // namespace
} // namespace tessavane
