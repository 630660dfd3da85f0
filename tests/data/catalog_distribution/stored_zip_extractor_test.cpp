/*
 * Checks that the extractor restores the wanted entries of a ZIP package byte for byte and that
 * malformed packages end in a CatalogDistributionError. Well-formed and mildly odd packages come
 * from the shared ZipPackageWriter, while RawEntry values go through localHeader and rawArchive
 * when a header has to disagree with its data. The usual path is to write the package into a
 * TemporaryDirectory, create the out folder, call the extractor, then look at the returned names,
 * the error or the files left behind. The RawDeflate tests at the end skip the archive and feed a
 * sink directly.
 */
#include "data/catalog_distribution/raw_deflate.h"
#include "data/catalog_distribution/stored_zip_extractor.h"
#include "data/support/zip_package_writer.h"
#include "foundation/checksum/checksum.h"
#include "models/catalog_distribution/catalog_distribution_error.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace tessavane {
namespace {

using testing::TemporaryDirectory;
using testing::ZipPackageWriter;
using Kind = CatalogDistributionError::Kind;

// Bytes that compress unevenly and span several 64 KiB inflate steps.
std::string sampleDatabaseBytes()
{
    // The product stays within 32 bits (299,999 * 7919 is about 2.38 billion). The word goes in at
    // the 23,077 multiples of 13, so the result is 300,000 + 23,077 * 7 = 461,539 bytes. Nothing
    // here is random, so a test can call this again and compare with the same content.
    std::string bytes;
    for (std::uint32_t index = 0; index < 300'000; ++index) {
        bytes += static_cast<char>((index * 7919U) % 251U);
        if (index % 13 == 0) {
            bytes += "catalog";
        }
    }
    return bytes;
}

// Emits the lowest byte first, as ZIP fields require: 0x04034b50 at width 4 becomes 50 4b 03 04.
// Bits above the chosen width are dropped, and a width over 4 would shift a 32-bit value by 32 or
// more, which C++ leaves undefined.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index) {
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

// One entry as a hostile package would write it: every header field chosen by the test.
struct RawEntry {
    std::string name;
    std::string data;
    // ZIP method numbers: 0 means the data is stored as is, 8 means it is a raw deflate stream.
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    // Size after decompression as the header claims it. Nothing ties it or the CRC to data,
    // whereas the compressed size has no field here because localHeader takes it from data.size().
    std::uint32_t statedSize = 0;
};

// Builds the 30 fixed bytes of a local file header followed by the name. The field order and
// widths matter twice, since rawArchive cuts bytes 4 to 29 out of this result for its central
// directory.
std::string localHeader(const RawEntry& entry)
{
    std::string out;
    appendLittleEndian(out, 0x04034b50, 4);
    appendLittleEndian(out, 20, 2); // version needed
    appendLittleEndian(out, 0, 2);  // flags
    appendLittleEndian(out, entry.method, 2);
    appendLittleEndian(out, 0, 4); // time and date
    appendLittleEndian(out, entry.crc, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(entry.data.size()), 4);
    appendLittleEndian(out, entry.statedSize, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(entry.name.size()), 2);
    appendLittleEndian(out, 0, 2); // extra field
    return out + entry.name;
}

// The entries back to back, then optionally a central directory and its end record, as common ZIP tools write them.
std::string rawArchive(const std::vector<RawEntry>& entries, bool withCentralDirectory = false)
{
    std::string out;
    std::string directory;
    for (const auto& entry : entries) {
        // Taken before the entry is appended, because the directory must point at the first byte
        // of the local header.
        const auto offset = static_cast<std::uint32_t>(out.size());
        out += localHeader(entry) + entry.data;
        appendLittleEndian(directory, 0x02014b50, 4);
        appendLittleEndian(directory, 20, 2); // version made by
        // Version needed through extra field length have the same order and widths in both header
        // kinds, so 26 bytes can be copied. Skipping the first 4 leaves out the local signature,
        // and stopping at byte 30 leaves out the name, which a directory record holds only after
        // its other fixed fields.
        directory += localHeader(entry).substr(4, 26);
        appendLittleEndian(directory, 0, 2); // comment
        appendLittleEndian(directory, 0, 2); // disk
        appendLittleEndian(directory, 0, 2); // internal attributes
        appendLittleEndian(directory, 0, 4); // external attributes
        appendLittleEndian(directory, offset, 4);
        directory += entry.name;
    }
    if (!withCentralDirectory) {
        return out;
    }
    // The end record needs the place where the directory begins, so the size is read before the
    // directory is appended.
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    appendLittleEndian(out, 0x06054b50, 4);
    appendLittleEndian(out, 0, 4); // disk numbers
    appendLittleEndian(out, static_cast<std::uint32_t>(entries.size()), 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(entries.size()), 2);
    appendLittleEndian(out, static_cast<std::uint32_t>(directory.size()), 4);
    appendLittleEndian(out, directoryOffset, 4);
    appendLittleEndian(out, 0, 2); // comment
    return out;
}

// CRC-32 as ZIP uses it, starting from 0. crc32_z takes a size_t length, and its result fits 32
// bits even where zlib's return type is wider.
std::uint32_t crcOf(std::string_view bytes)
{
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

RawEntry storedEntry(std::string name, std::string content)
{
    // Checksum and size are read before content is moved into the entry; afterwards the string
    // would no longer hold a known value.
    const auto crc = crcOf(content);
    const auto size = static_cast<std::uint32_t>(content.size());
    return {.name = std::move(name), .data = std::move(content), .crc = crc, .statedSize = size};
}

// The CRC and the stated size describe the content before compression, as ZIP demands, while data
// holds the compressed stream.
RawEntry deflatedEntry(std::string name, const std::string& content)
{
    return {.name = std::move(name),
            .data = ZipPackageWriter::rawDeflate(content),
            .method = 8,
            .crc = crcOf(content),
            .statedSize = static_cast<std::uint32_t>(content.size())};
}

// A raw deflate stream of `mebibytes` MiB of zeros, about a thousandth of that in size: one fully flushed block of
// 1 MiB (which refers to nothing before it) repeated, then an empty final block.
std::string zeroBomb(int mebibytes)
{
    const std::string zeros(1 << 20, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate without the zlib header and trailer, which is the
    // form ZIP entries carry.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound covers a stream finished in one call, so the extra 64 bytes leave room for what
    // the flush adds.
    std::string block(deflateBound(&stream, zeros.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    // A full flush ends on a byte boundary and resets the compression state, which is what allows
    // copies of the block to be joined as plain strings. With Z_FINISH the first copy would
    // already end the stream.
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    block.resize(stream.total_out);
    deflateEnd(&stream);
    std::string bomb;
    for (int index = 0; index < mebibytes; ++index) {
        bomb += block;
    }
    // The length 2 has to be given because the second byte is zero and a plain C string would stop
    // before it. The low bits of 0x03 mark a final block with fixed codes, and the zero bits after
    // them are its end-of-block code.
    return bomb + std::string("\x03\x00", 2);
}

// Feeds the same 1 MiB buffer into a running CRC once per MiB, which equals the CRC of the whole
// inflated output without holding 64 MiB in memory.
std::uint32_t zerosCRC(int mebibytes)
{
    const std::string zeros(1 << 20, '\0');
    auto crc = crc32_z(0, nullptr, 0);
    for (int index = 0; index < mebibytes; ++index) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(zeros.data()), zeros.size());
    }
    return static_cast<std::uint32_t>(crc);
}

// Turns the outcome into a value that a table of cases can compare: the error kind, or nullopt
// when extraction succeeds. An exception of another type is not caught and fails the calling test.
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

// The third entry has a valid but unwanted name, so it must be missing both from the returned
// names and from the folder. The database spans several inflate steps, which makes the comparison
// cover the joins between pieces as well.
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

// The nested and differently cased names are skipped without an error, and no data folder is
// created for the nested one. A wanted entry of zero length still counts: it is returned and
// leaves a file of 0 bytes.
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

TEST(StoredZipExtractorTest, ARepeatedWantedNameIsRefusedAndNothingIsWritten)
{
    TemporaryDirectory folder;
    ZipPackageWriter()
        .stored("catalog.sqlite", "first")
        .stored("catalog.sqlite", "second")
        .stored("manifest.json", "{}")
        .write(folder / "package.zip");
    std::filesystem::create_directories(folder / "out");

    try {
        StoredZipExtractor::extract(folder / "package.zip", folder / "out");
        // ADD_FAILURE records the failure without throwing, so the folder check after the try
        // block still runs.
        ADD_FAILURE() << "a second catalog.sqlite was accepted";
    } catch (const CatalogDistributionError& error) {
        EXPECT_EQ(error, CatalogDistributionError::corruptArchive());
        EXPECT_EQ(error.detail(), "catalog.sqlite appears twice");
    }
    // The first catalog.sqlite is valid by itself, so an empty folder shows that its content does
    // not stay behind once the second one is met.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "out"));
}

TEST(StoredZipExtractorTest, RefusesWhatItCannotReadSafely)
{
    // Needed only for its length: half of it is the cut point that makes the truncated case end in
    // the middle of the stream.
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
    // The name is not a wanted one, yet the expected result is an error and not a skipped entry:
    // path rules apply to unwanted entries too.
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
    // The stream inflates to 6 bytes against a stated 5. The stored case after it errs the other
    // way, with 6 bytes present and 7 stated.
    cases.push_back({"inflated length differs from the stated size",
                     ZipPackageWriter().add(
                         {.name = "catalog.sqlite", .content = "abcdef", .deflated = true, .uncompressedSize = 5}),
                     Kind::corruptArchive});
    cases.push_back({"stored length differs from the stated size",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "abcdef", .uncompressedSize = 7}),
                     Kind::corruptArchive});
    // Method 12 is neither stored (0) nor deflate (8).
    cases.push_back({"unsupported method",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "abc", .method = 12}),
                     Kind::corruptArchive});
    // The byte 0xff cannot occur in UTF-8. The dot also ends the hex escape, since it is not a hex
    // digit.
    cases.push_back({"name that is not UTF-8", ZipPackageWriter().stored("cat\xff.sqlite", "x"), Kind::corruptArchive});
    // The content is put in unchanged but labelled as method 8. Its first three bits are all ones,
    // which announces a final block of the reserved type 3, so inflating fails at once.
    cases.push_back({"garbage instead of a deflate stream",
                     ZipPackageWriter().add({.name = "catalog.sqlite", .content = "\xff\xff\xff\xff", .method = 8}),
                     Kind::corruptArchive});
    for (const auto& testCase : cases) {
        EXPECT_EQ(extractionFailure(testCase.archive), testCase.expected) << testCase.label;
    }
}

TEST(StoredZipExtractorTest, HostileEntriesAreRefusedEarlyAndLeaveNothingBehind)
{
    // 4 MiB lies well above the 461,539 bytes of the sample catalog and above a stated 1000, so
    // the cases with a small stated size have to be stopped by that size and not by this ceiling.
    constexpr std::uint64_t ceiling = 4 << 20;
    const auto manifest = storedEntry("manifest.json", R"({"schemaVersion":1,"release":"r000123"})");
    const auto catalog = deflatedEntry("catalog.sqlite", sampleDatabaseBytes());
    const auto bomb = zeroBomb(64);
    // The CRC is the true one for 64 MiB of zeros, which leaves the stated size as the only false
    // field.
    const RawEntry bombStating1000{
        .name = "catalog.sqlite", .data = bomb, .method = 8, .crc = zerosCRC(64), .statedSize = 1000};
    auto bombStatingZero = bombStating1000;
    bombStatingZero.statedSize = 0;
    // A real catalog behind a header that says it is empty, without the flag of a trailing data descriptor.
    auto catalogStatingZero = catalog;
    catalogStatingZero.statedSize = 0;
    auto storedCatalogStatingZero = storedEntry("catalog.sqlite", sampleDatabaseBytes());
    storedCatalogStatingZero.statedSize = 0;
    const RawEntry tinyStating4GiB{.name = "catalog.sqlite",
                                   .data = ZipPackageWriter::rawDeflate("a"),
                                   .method = 8,
                                   .crc = crcOf("a"),
                                   .statedSize = 0xFFFFFFFF};
    // 30 header bytes, 14 for the name and 3 of deflate data. This keeps the label of the case
    // below true.
    ASSERT_EQ(rawArchive({tinyStating4GiB}).size(), 47U);
    auto catalogWithBadCRC = catalog;
    // Flipping one bit guarantees a different checksum while data and sizes stay correct.
    catalogWithBadCRC.crc ^= 1;
    auto readmeWithBadCRC = storedEntry("readme.txt", "hello");
    readmeWithBadCRC.crc ^= 1;

    struct Case {
        const char* label;
        std::vector<RawEntry> entries;
        std::string detail;
    };
    // In most cases a valid manifest comes first, so the later check for an empty folder also
    // covers an entry that was good before the bad one. The exact detail text shows which rule
    // stopped the package, as the error kind is the same throughout.
    const std::vector<Case> cases = {
        {"a bomb stating 1,000 bytes",
         {manifest, bombStating1000},
         "catalog.sqlite: the deflate stream inflates past 1000 bytes"},
        {"a bomb stating size 0",
         {manifest, bombStatingZero},
         "catalog.sqlite: the deflate stream inflates past 0 bytes"},
        {"a catalog stating size 0",
         {manifest, catalogStatingZero},
         "catalog.sqlite: the deflate stream inflates past 0 bytes"},
        {"a stored catalog stating size 0",
         {manifest, storedCatalogStatingZero},
         "catalog.sqlite holds more than its stated size"},
        {"47 bytes stating 4 GiB",
         {tinyStating4GiB},
         "catalog.sqlite states 4294967295 bytes, more than the package may hold"},
        {"a catalog whose CRC-32 differs", {manifest, catalogWithBadCRC}, "catalog.sqlite does not match its CRC-32"},
        {"an unwanted entry whose CRC-32 differs",
         {manifest, readmeWithBadCRC, catalog},
         "readme.txt does not match its CRC-32"},
        {"a second catalog.sqlite", {catalog, catalog, manifest}, "catalog.sqlite appears twice"},
    };
    for (const auto& testCase : cases) {
        // A fresh folder for each case keeps files left by one case from failing the emptiness
        // check of the next.
        TemporaryDirectory folder;
        testing::writeFile(folder / "package.zip", rawArchive(testCase.entries));
        std::filesystem::create_directories(folder / "out");
        try {
            StoredZipExtractor::extract(folder / "package.zip", folder / "out", ceiling);
            ADD_FAILURE() << testCase.label << ": accepted";
        } catch (const CatalogDistributionError& error) {
            EXPECT_EQ(error, CatalogDistributionError::corruptArchive()) << testCase.label;
            EXPECT_EQ(error.detail(), testCase.detail) << testCase.label;
        }
        EXPECT_TRUE(std::filesystem::is_empty(folder / "out")) << testCase.label;
    }
}

// All three layouts must give the same names and contents. The directory and its end record must
// not be taken for further entries, and docs/ must be passed over without an error or a place in
// the returned names.
TEST(StoredZipExtractorTest, PackagesWithOrWithoutACentralDirectoryOrAnEmptyFolderEntryExtract)
{
    const auto database = sampleDatabaseBytes();
    const auto manifest = storedEntry("manifest.json", "{}");
    struct Case {
        const char* label;
        std::string archive;
    };
    const std::vector<Case> cases = {
        {"local headers only", rawArchive({manifest, deflatedEntry("catalog.sqlite", database)})},
        {"a central directory", rawArchive({manifest, deflatedEntry("catalog.sqlite", database)}, true)},
        {"an empty folder entry first",
         rawArchive({storedEntry("docs/", ""), manifest, deflatedEntry("catalog.sqlite", database)})},
    };
    for (const auto& testCase : cases) {
        TemporaryDirectory folder;
        testing::writeFile(folder / "package.zip", testCase.archive);
        std::filesystem::create_directories(folder / "out");

        EXPECT_EQ(StoredZipExtractor::extract(folder / "package.zip", folder / "out"),
                  (std::vector<std::string>{"manifest.json", "catalog.sqlite"}))
            << testCase.label;
        EXPECT_EQ(testing::readFile(folder / "out/catalog.sqlite"), database) << testCase.label;
        EXPECT_EQ(testing::readFile(folder / "out/manifest.json"), "{}") << testCase.label;
    }
}

TEST(StoredZipExtractorTest, EntriesReachingPastTheEndAndTinyFilesAreCorrupt)
{
    TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "out");
    // The layout is 30 header bytes, 14 name bytes and 100 data bytes. The cuts therefore leave a
    // header one byte short, 50 of the 100 data bytes, and 5 of the 14 name bytes.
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

// Failing to open or read the path is reported as a filesystem_error, apart from the error type
// used for bad package content. The second call passes a directory, which exists but cannot be
// read as a file.
TEST(StoredZipExtractorTest, AMissingArchiveIsAFileError)
{
    TemporaryDirectory folder;
    EXPECT_THROW(StoredZipExtractor::extract(folder / "absent.zip", folder.path()), std::filesystem::filesystem_error);
    EXPECT_THROW(StoredZipExtractor::ArchiveBytes::read(folder.path()), std::filesystem::filesystem_error);
}

TEST(StoredZipExtractorTest, ArchiveBytesAreTheWholeFileAndExtractAsTheFileDoes)
{
    TemporaryDirectory folder;
    // Sizes 0, 1 and 461,539 cover the empty file, the smallest one and one read of real length.
    for (const auto& content : {std::string(), std::string("z"), sampleDatabaseBytes()}) {
        testing::writeFile(folder / "file.bin", content);
        EXPECT_EQ(StoredZipExtractor::ArchiveBytes::read(folder / "file.bin").view(), content) << content.size();
    }

    const auto catalog = sampleDatabaseBytes();
    ZipPackageWriter archive;
    archive.stored("manifest.json", "{}");
    archive.deflated("catalog.sqlite", catalog);
    archive.write(folder / "package.zip");
    // Kept in a named variable so that the bytes outlive the view handed to the extractor.
    const auto bytes = StoredZipExtractor::ArchiveBytes::read(folder / "package.zip");
    std::filesystem::create_directories(folder / "out");
    const auto extracted = StoredZipExtractor::extractWithCatalogDigest(bytes.view(), folder / "out");
    EXPECT_EQ(extracted.names, (std::vector<std::string>{"manifest.json", "catalog.sqlite"}));
    // The digest is that of the inflated catalog, not of its compressed form in the package.
    EXPECT_EQ(extracted.catalogSHA256, Checksum::sha256(catalog));
    EXPECT_EQ(testing::readFile(folder / "out/catalog.sqlite"), catalog);
}

TEST(RawDeflateTest, EmptyInputGivesEmptyOutputAndTrailingBytesAreIgnored)
{
    std::string output;
    const RawDeflate::Sink append = [&](std::string_view piece) { output += piece; };
    // Input of no bytes at all is accepted as no output, although a deflate stream normally needs
    // at least a final block.
    EXPECT_EQ(RawDeflate::inflate("", 10, append), 0U);
    EXPECT_EQ(output, "");
    const auto compressed = ZipPackageWriter::rawDeflate("catalog bytes") + "trailing";
    // The limit equals the 13 bytes of content, so reaching it exactly is allowed. Inflating ends
    // at the final block, and the text after it is neither output nor an error.
    EXPECT_EQ(RawDeflate::inflate(compressed, 13, append), 13U);
    EXPECT_EQ(output, "catalog bytes");
}

TEST(RawDeflateTest, StopsAsSoonAsTheOutputPassesTheLimit)
{
    const auto bomb = zeroBomb(64);
    std::uint64_t received = 0;
    try {
        RawDeflate::inflate(bomb, 1000, [&](std::string_view piece) { received += piece.size(); });
        ADD_FAILURE() << "64 MiB came out under a limit of 1000 bytes";
    } catch (const CatalogDistributionError& error) {
        EXPECT_EQ(error.detail(), "the deflate stream inflates past 1000 bytes");
    }
    // Pieces may reach the sink before the error is thrown, but together they must not exceed the
    // limit.
    EXPECT_LE(received, 1000U);
}

} // namespace
} // namespace tessavane
