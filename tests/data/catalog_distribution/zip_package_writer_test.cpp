/*
 * Checks the package writer from two sides: the project's own extractor reads its output back, and
 * a small independent reader follows the central directory as standard ZIP tools do. That reader
 * finds the end record, walks the directory, compares each record with its local header and
 * inflates the data with zlib. In each test finish() comes before the package is read.
 */
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/catalog_distribution/zip_package_writer.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <map>
#include <zlib.h>

namespace tessavane {
namespace {

using testing::TemporaryDirectory;

// Larger than one streaming piece, and compressing unevenly.
std::string databaseLikeBytes()
{
    // Adds 63,637 insertions of 5 bytes to 700,000 single bytes, 1,018,185 in total. The product
    // passes 32 bits for the later indexes, where unsigned arithmetic wraps in a defined way, so
    // the content is still the same in each call.
    std::string bytes;
    for (std::uint32_t index = 0; index < 700'000; ++index) {
        bytes += static_cast<char>((index * 7919U) % 251U);
        if (index % 11 == 0) {
            bytes += "cards";
        }
    }
    return bytes;
}

// Starts at the highest byte and shifts down to the lowest, so 50 4b 03 04 reads as 0x04034b50.
// The cast to unsigned char matters where char is signed: a byte of 0x80 or more would otherwise
// set all the upper bits.
std::uint32_t readU32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(index)]);
    }
    return value;
}

std::uint16_t readU16(const std::string& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8U));
}

std::string inflated(std::string_view compressed, std::size_t size)
{
    std::string out(size, '\0');
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH returns Z_STREAM_END only if the whole stream fits into size bytes, so longer
    // content fails here. Shorter content would leave zeros at the end of out, which the caller's
    // CRC comparison exposes.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

// What a standard ZIP reader sees: the entries its central directory lists, found from the end record, each read
// through the local header the directory points at.
std::map<std::string, std::string> entriesByCentralDirectory(const std::string& archive)
{
    constexpr std::size_t endRecordSize = 22;
    // Holds only for an archive of at least 22 bytes whose end record has no comment, as a comment
    // would move the record forward.
    const auto end = archive.size() - endRecordSize;
    EXPECT_EQ(readU32(archive, end), 0x06054b50U);
    const auto count = readU16(archive, end + 10);
    const auto size = readU32(archive, end + 12);
    auto offset = static_cast<std::size_t>(readU32(archive, end + 16));
    EXPECT_EQ(readU16(archive, end + 8), count);
    // The directory must end exactly where the end record begins, with no gap or overlap.
    EXPECT_EQ(offset + size, end);

    std::map<std::string, std::string> entries;
    for (std::uint16_t index = 0; index < count; ++index) {
        EXPECT_EQ(readU32(archive, offset), 0x02014b50U);
        const auto method = readU16(archive, offset + 10);
        const auto crc = readU32(archive, offset + 16);
        const auto compressed = readU32(archive, offset + 20);
        const auto uncompressed = readU32(archive, offset + 24);
        const auto nameLength = readU16(archive, offset + 28);
        const auto skipped = readU16(archive, offset + 30) + readU16(archive, offset + 32);
        const auto local = static_cast<std::size_t>(readU32(archive, offset + 42));
        const auto name = archive.substr(offset + 46, nameLength);
        // Moves on to the next directory record: 46 fixed bytes, the name, then the extra field
        // and comment. This comes after the last read from the current record, and the lines below
        // use only the local header.
        offset += 46 + nameLength + static_cast<std::size_t>(skipped);

        EXPECT_EQ(readU32(archive, local), 0x04034b50U) << name;
        EXPECT_EQ(archive.substr(local + 30, readU16(archive, local + 26)), name);
        EXPECT_EQ(readU32(archive, local + 14), crc) << name;
        // The name and extra lengths come from the local header itself, because ZIP allows its
        // extra field to differ from the one in the directory.
        const auto data = local + 30 + readU16(archive, local + 26) + readU16(archive, local + 28);
        EXPECT_EQ(method, 8) << name;
        const auto content = inflated(std::string_view(archive).substr(data, compressed), uncompressed);
        EXPECT_EQ(tessavane::ZipPackageWriter::crc32(content), crc) << name;
        entries.emplace(name, content);
    }
    // After the stated number of records the walk must have used up the whole directory, so a
    // wrong count or length shows here.
    EXPECT_EQ(offset, end);
    return entries;
}

TEST(ZipPackageWriterTest, WritesDeflatedEntriesThePackageReaderExtracts)
{
    TemporaryDirectory folder;
    const auto database = databaseLikeBytes();
    testing::writeFile(folder.path() / "source.sqlite", database);
    const std::string manifest = R"({"schemaVersion":1,"release":"r000001"})";

    tessavane::ZipPackageWriter writer(folder.path() / "package.zip");
    // The catalog goes in before the manifest, and the names are expected back in that order.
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
    // The first local header starts at byte 0 and belongs to catalog.sqlite. Offset 8 is its
    // method, 14 the CRC of the uncompressed content and 18 the compressed size.
    EXPECT_EQ(archive[8], 8);
    EXPECT_EQ(readU32(archive, 14), static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(database.data()),
                                                                     static_cast<uInt>(database.size()))));
    EXPECT_LT(readU32(archive, 18), database.size());
}

// The map compares names and contents but not their order. The empty entry has to pass the same
// checks as the others, including method 8 and a matching CRC.
TEST(ZipPackageWriterTest, ACentralDirectoryListsEveryEntryForStandardZipTools)
{
    TemporaryDirectory folder;
    const auto database = databaseLikeBytes();
    testing::writeFile(folder.path() / "source.sqlite", database);
    const std::string manifest = R"({"release":"r000001"})";
    tessavane::ZipPackageWriter writer(folder.path() / "package.zip");
    writer.addFile("catalog.sqlite", folder.path() / "source.sqlite");
    writer.addBytes("manifest.json", manifest);
    writer.addBytes("empty.txt", "");
    writer.finish();

    EXPECT_EQ(entriesByCentralDirectory(testing::readFile(folder.path() / "package.zip")),
              (std::map<std::string, std::string>{
                  {"catalog.sqlite", database}, {"manifest.json", manifest}, {"empty.txt", ""}}));
}

// Even without content the entry needs a complete stream with a final block, and the extractor
// must turn it into an existing file of no bytes.
TEST(ZipPackageWriterTest, AnEmptyEntryIsAFinishedDeflateStream)
{
    TemporaryDirectory folder;
    tessavane::ZipPackageWriter writer(folder.path() / "package.zip");
    writer.addBytes("manifest.json", "");
    writer.finish();
    std::filesystem::create_directories(folder.path() / "out");
    EXPECT_EQ(StoredZipExtractor::extract(folder.path() / "package.zip", folder.path() / "out"),
              (std::vector<std::string>{"manifest.json"}));
    EXPECT_EQ(testing::readFile(folder.path() / "out" / "manifest.json"), "");
}

} // namespace
} // namespace tessavane
