#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/catalog_distribution/zip_package_writer.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace tessavane {
namespace {

using testing::TemporaryDirectory;

// Larger than one streaming piece, and compressing unevenly.
std::string databaseLikeBytes()
{
    std::string bytes;
    for (std::uint32_t index = 0; index < 700'000; ++index) {
        bytes += static_cast<char>((index * 7919U) % 251U);
        if (index % 11 == 0) {
            bytes += "cards";
        }
    }
    return bytes;
}

std::uint32_t readU32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(index)]);
    }
    return value;
}

TEST(ZipPackageWriterTest, WritesDeflatedEntriesThePackageReaderExtracts)
{
    TemporaryDirectory folder;
    const auto database = databaseLikeBytes();
    testing::writeFile(folder.path() / "source.sqlite", database);
    const std::string manifest = R"({"schemaVersion":1,"release":"r000001"})";

    ZipPackageWriter writer(folder.path() / "package.zip");
    writer.addFile("catalog.sqlite", folder.path() / "source.sqlite");
    writer.addBytes("manifest.json", manifest);
    writer.finish();

    std::filesystem::create_directories(folder.path() / "out");
    EXPECT_EQ(StoredZipExtractor::extract(folder.path() / "package.zip", folder.path() / "out"),
              (std::vector<std::string>{"catalog.sqlite", "manifest.json"}));
    EXPECT_EQ(testing::readFile(folder.path() / "out" / "catalog.sqlite"), database);
    EXPECT_EQ(testing::readFile(folder.path() / "out" / "manifest.json"), manifest);

    // The reader checks neither method 8 nor the CRC: both are read from the first header here.
    const auto archive = testing::readFile(folder.path() / "package.zip");
    EXPECT_EQ(archive[8], 8);
    EXPECT_EQ(readU32(archive, 14), static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(database.data()),
                                                                     static_cast<uInt>(database.size()))));
    EXPECT_LT(readU32(archive, 18), database.size());
}

TEST(ZipPackageWriterTest, AnEmptyEntryIsAFinishedDeflateStream)
{
    TemporaryDirectory folder;
    ZipPackageWriter writer(folder.path() / "package.zip");
    writer.addBytes("manifest.json", "");
    writer.finish();
    std::filesystem::create_directories(folder.path() / "out");
    EXPECT_EQ(StoredZipExtractor::extract(folder.path() / "package.zip", folder.path() / "out"),
              (std::vector<std::string>{"manifest.json"}));
    EXPECT_EQ(testing::readFile(folder.path() / "out" / "manifest.json"), "");
}

} // namespace
} // namespace tessavane
