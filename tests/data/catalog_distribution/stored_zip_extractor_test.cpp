#include "data/catalog_distribution/raw_deflate.h"
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/support/zip_package_writer.h"
#include "domain/models/catalog_distribution/catalog_distribution_error.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::TemporaryDirectory;
using testing::ZipPackageWriter;
using Kind = CatalogDistributionError::Kind;

// Bytes that compress unevenly and span several 64 KiB inflate steps.
std::string sampleDatabaseBytes()
{
    std::string bytes;
    for (std::uint32_t index = 0; index < 300'000; ++index) {
        bytes += static_cast<char>((index * 7919U) % 251U);
        if (index % 13 == 0) {
            bytes += "catalog";
        }
    }
    return bytes;
}

std::optional<Kind> extractionFailure(const ZipPackageWriter& archive)
{
    TemporaryDirectory folder;
    archive.write(folder / "package.zip");
    std::filesystem::create_directories(folder / "out");
    try {
        StoredZipExtractor::extract(folder / "package.zip", folder / "out");
    } catch (const CatalogDistributionError& error) {
        return error.kind();
    }
    return std::nullopt;
}

TEST(StoredZipExtractorTest, StoredAndDeflatedEntriesExtractByteExactInArchiveOrder)
{
    TemporaryDirectory folder;
    const auto database = sampleDatabaseBytes();
    const std::string manifest = R"({"schemaVersion":1,"release":"r000123"})";
    ZipPackageWriter()
        .stored("manifest.json", manifest)
        .deflated("catalog.sqlite", database)
        .stored("after.txt", "never read")
        .write(folder / "package.zip");
    std::filesystem::create_directories(folder / "out");

    const auto names = StoredZipExtractor::extract(folder / "package.zip", folder / "out");

    EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "catalog.sqlite"}));
    EXPECT_EQ(testing::readFile(folder / "out/manifest.json"), manifest);
    EXPECT_EQ(testing::readFile(folder / "out/catalog.sqlite"), database);
    EXPECT_FALSE(std::filesystem::exists(folder / "out/after.txt"));
}

TEST(StoredZipExtractorTest, OnlyExactTopLevelNamesAreWrittenAndEmptyEntriesAreFiles)
{
    TemporaryDirectory folder;
    ZipPackageWriter()
        .stored("data/catalog.sqlite", "nested")
        .stored("Catalog.sqlite", "other case")
        .stored("catalog.sqlite", "")
        .write(folder / "package.zip");
    std::filesystem::create_directories(folder / "out");

    const auto names = StoredZipExtractor::extract(folder / "package.zip", folder / "out");

    EXPECT_EQ(names, std::vector<std::string>{"catalog.sqlite"});
    EXPECT_EQ(std::filesystem::file_size(folder / "out/catalog.sqlite"), 0U);
    EXPECT_FALSE(std::filesystem::exists(folder / "out/data"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out/Catalog.sqlite"));
}

TEST(StoredZipExtractorTest, ARepeatedWantedNameOverwritesAndEndsTheWalk)
{
    TemporaryDirectory folder;
    ZipPackageWriter()
        .stored("catalog.sqlite", "first")
        .stored("catalog.sqlite", "second")
        .stored("manifest.json", "{}")
        .write(folder / "package.zip");
    std::filesystem::create_directories(folder / "out");

    const auto names = StoredZipExtractor::extract(folder / "package.zip", folder / "out");

    EXPECT_EQ(names, (std::vector<std::string>{"catalog.sqlite", "catalog.sqlite"}));
    EXPECT_EQ(testing::readFile(folder / "out/catalog.sqlite"), "second");
    EXPECT_FALSE(std::filesystem::exists(folder / "out/manifest.json"));
}

TEST(StoredZipExtractorTest, RefusesWhatItCannotReadSafely)
{
    const std::string deflatedDatabase = ZipPackageWriter::rawDeflate(sampleDatabaseBytes());
    struct Case {
        const char* label;
        ZipPackageWriter archive;
        Kind expected;
    };
    std::vector<Case> cases;
    cases.push_back({"dot-dot inside a name, before any wanted entry",
                     ZipPackageWriter().stored("docs/../catalog.sqlite", "x").stored("catalog.sqlite", "y"),
                     Kind::unsafeArchivePath});
    cases.push_back({"absolute name", ZipPackageWriter().stored("/x", "x"), Kind::unsafeArchivePath});
    cases.push_back({"backslash name", ZipPackageWriter().stored("\\x", "x"), Kind::unsafeArchivePath});
    cases.push_back({"unsafe name after a wanted entry",
                     ZipPackageWriter().stored("catalog.sqlite", "x").stored("../manifest.json", "y"),
                     Kind::unsafeArchivePath});
    cases.push_back({"streaming form (flag bit 3, sizes zero)",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "", .flags = 8}),
                     Kind::corruptArchive});
    cases.push_back({"only a readme", ZipPackageWriter().stored("readme.txt", "hello"), Kind::corruptArchive});
    cases.push_back({"truncated deflate stream",
                     ZipPackageWriter().add({.name = "catalog.sqlite",
                                             .content = sampleDatabaseBytes(),
                                             .deflated = true,
                                             .uncompressedSize = 0,
                                             .truncateDataTo = deflatedDatabase.size() / 2}),
                     Kind::corruptArchive});
    cases.push_back({"inflated length differs from the stated size",
                     ZipPackageWriter().add(
                         {.name = "catalog.sqlite", .content = "abcdef", .deflated = true, .uncompressedSize = 5}),
                     Kind::corruptArchive});
    cases.push_back({"stored length differs from the stated size",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "abcdef", .uncompressedSize = 7}),
                     Kind::corruptArchive});
    cases.push_back({"unsupported method",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "abc", .method = 12}),
                     Kind::corruptArchive});
    cases.push_back({"name that is not UTF-8", ZipPackageWriter().stored("cat\xff.sqlite", "x"), Kind::corruptArchive});
    cases.push_back({"garbage instead of a deflate stream",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "\xff\xff\xff\xff", .method = 8}),
                     Kind::corruptArchive});
    for (const auto& testCase : cases) {
        EXPECT_EQ(extractionFailure(testCase.archive), testCase.expected) << testCase.label;
    }
}

TEST(StoredZipExtractorTest, EntriesReachingPastTheEndAndTinyFilesAreCorrupt)
{
    TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "out");
    const auto whole = ZipPackageWriter().stored("catalog.sqlite", std::string(100, 'x')).bytes();
    const std::vector<std::string> archives = {
        whole.substr(0, 29),           // shorter than one header
        whole.substr(0, 30 + 14 + 50), // data cut short
        whole.substr(0, 35),           // name cut short
    };
    for (const auto& bytes : archives) {
        testing::writeFile(folder / "package.zip", bytes);
        try {
            StoredZipExtractor::extract(folder / "package.zip", folder / "out");
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const CatalogDistributionError& error) {
            EXPECT_EQ(error.kind(), Kind::corruptArchive) << bytes.size();
        }
    }
}

TEST(StoredZipExtractorTest, AMissingArchiveIsAFileError)
{
    TemporaryDirectory folder;
    EXPECT_THROW(StoredZipExtractor::extract(folder / "absent.zip", folder.path()), std::filesystem::filesystem_error);
}

TEST(RawDeflateTest, EmptyInputGivesEmptyOutputAndTrailingBytesAreIgnored)
{
    EXPECT_EQ(RawDeflate::inflate("", 10), "");
    const auto compressed = ZipPackageWriter::rawDeflate("catalog bytes") + "trailing";
    EXPECT_EQ(RawDeflate::inflate(compressed, 0), "catalog bytes");
}

} // namespace
} // namespace tessavane
