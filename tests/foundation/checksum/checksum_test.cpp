/*
 * Checks that the different ways of computing a SHA-256 agree: over data in memory, over a file,
 * in pieces, on a separate thread, and on a file that is still being written. Published vectors
 * anchor the one-shot calls, and the later tests then use those calls as the reference for the
 * threaded and trailing hashes. Files live in a temporary folder that each test creates for
 * itself.
 */
#include "foundation/checksum/checksum.h"
#include "foundation/checksum/concurrent_sha256.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ChecksumTest, MatchesPublishedVectorsForDataAndFiles)
{
    const struct {
        std::string data;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const testing::TemporaryDirectory folder;
    for (const auto& testCase : cases) {
        EXPECT_EQ(Checksum::sha256(testCase.data), testCase.digest);
        const auto path = folder / "payload.bin";
        testing::writeFile(path, testCase.data);
        EXPECT_EQ(Checksum::sha256File(path), testCase.digest) << testCase.data.size() << " bytes";
        // Handed over in three uneven pieces.
        Checksum::SHA256Stream stream;
        const std::string_view data = testCase.data;
        // The cuts fall at a third and at a third plus a half. The 56-byte message gives 18, 28
        // and 10 bytes, and "abc" one byte each. Empty data gives three empty pieces, which must
        // leave the digest unchanged; substr accepts a start equal to the size, so this does not
        // throw.
        stream.update(data.substr(0, data.size() / 3));
        stream.update(data.substr(data.size() / 3, data.size() / 2));
        stream.update(data.substr(data.size() / 3 + data.size() / 2));
        EXPECT_EQ(stream.hexDigest(), testCase.digest) << testCase.data.size() << " bytes";
        Checksum::ConcurrentSHA256 concurrent;
        concurrent.update(data.substr(0, data.size() / 3));
        concurrent.update(data.substr(data.size() / 3));
        EXPECT_EQ(concurrent.hexDigest(), testCase.digest) << testCase.data.size() << " bytes";
    }
}

TEST(ChecksumTest, AFileWithinBoundsIsHashedFromOneOpeningAndOthersOnlyMeasured)
{
    const testing::TemporaryDirectory folder;
    testing::writeFile(folder / "empty.bin", "");
    testing::writeFile(folder / "one.bin", "a");
    testing::writeFile(folder / "four.bin", "abcd");
    std::filesystem::create_directories(folder / "folder.bin");
    const struct {
        const char* name;
        std::optional<std::int64_t> byteCount;
        bool hashed;
    } cases[] = {
        {"missing.bin", std::nullopt, false},
        {"empty.bin", 0, false},
        {"one.bin", 1, true},
        {"four.bin", 4, false},
        {"folder.bin", 0, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // With bounds of 1 and 3, one.bin is hashed, while the empty and the four-byte file come
        // back with their size and an empty digest string. A folder counts as zero bytes, and only
        // the missing path gives no result at all.
        const auto digest = Checksum::sha256FileWithin(folder / testCase.name, 1, 3);
        // An ASSERT, since the lines below dereference both optionals and rely on them being
        // filled or empty together.
        ASSERT_EQ(digest.has_value(), testCase.byteCount.has_value());
        if (!digest) {
            continue;
        }
        EXPECT_EQ(digest->byteCount, *testCase.byteCount);
        EXPECT_EQ(digest->sha256, testCase.hashed ? Checksum::sha256File(folder / testCase.name) : "");
    }
}

TEST(ChecksumTest, AHashOnItsOwnThreadAgreesAcrossItsBlocksAndEndsWhenDropped)
{
    // Five and a half blocks in uneven pieces, with room for one waiting block, so the producer waits for the hash.
    std::string data(5 * 1024 * 1024 + 512 * 1024, '\0');
    // The pattern repeats every 251 bytes, which does not divide a block of 1 MiB, so a block that
    // was skipped, doubled or swapped would change the digest.
    for (std::size_t index = 0; index < data.size(); ++index) {
        data[index] = static_cast<char>(index * 31 % 251);
    }
    // The blocks are reused once hashed: what the observer saw, in order, is the data itself.
    std::string observed;
    // The observer writes to a string declared before the hash, which therefore outlives it. The
    // string is compared only after hexDigest has returned, when every block has been through the
    // observer.
    Checksum::ConcurrentSHA256 hash(1, [&observed](std::string_view block) { observed += block; });
    const std::string_view bytes = data;
    // 5,767,168 bytes make 19 full pieces and a last one of 67,035; substr shortens that one by
    // itself.
    for (std::size_t offset = 0; offset < bytes.size(); offset += 300'007) {
        hash.update(bytes.substr(offset, 300'007));
    }
    EXPECT_EQ(hash.hexDigest(), Checksum::sha256(data));
    EXPECT_EQ(observed, data);

    // Dropped before its digest, as when the bytes turn out bad: it stops without hashing the rest.
    Checksum::ConcurrentSHA256 dropped(1);
    // More data than the one waiting block can hold, so this call has to hand over most of it
    // before the destructor ends the hash.
    dropped.update(bytes);
}

TEST(ChecksumTest, AHashTrailingAWriterCoversWhatItWroteAndFollowsARename)
{
    // A small file is read when its digest is asked; a large one on the hash's own thread while it is written, the
    // asker hashing whatever the thread had not reached.
    for (const std::int64_t length :
         {std::int64_t{2 * 1024 * 1024 + 300'007}, Checksum::TrailingFileSHA256::threadThreshold + 300'007,
          8 * Checksum::TrailingFileSHA256::threadThreshold + 1}) {
        SCOPED_TRACE(length);
        const testing::TemporaryDirectory folder;
        std::string data(static_cast<std::size_t>(length), '\0');
        for (std::size_t index = 0; index < data.size(); ++index) {
            data[index] = static_cast<char>(index * 31 % 251);
        }
        const auto path = folder / "arriving.bin";
        testing::writeFile(path, "");
        // Created while the file is still empty, so everything it hashes arrives later.
        Checksum::TrailingFileSHA256 hash(path);
        {
            // Opening for output empties the existing file but does not replace it, so the writer
            // and the hash work on the same one.
            std::ofstream out(path, std::ios::binary);
            std::int64_t written = 0;
            for (std::size_t offset = 0; offset < data.size(); offset += 700'001) {
                const auto piece = std::string_view(data).substr(offset, 700'001);
                out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                // The bytes must have left the stream's buffer before they are reported, or a
                // reader of the file could find fewer than it was told of.
                out.flush();
                written += static_cast<std::int64_t>(piece.size());
                // Takes the running total, not the size of the piece: 700,001, then 1,400,002, and
                // so on.
                hash.written(written);
                if (offset == 0) {
                    // The open stream keeps writing to the renamed file. The old path names
                    // nothing from here on, so opening it again would fail.
                    std::filesystem::rename(path, folder / "kept.bin");
                }
            }
        }
        const auto size = static_cast<std::int64_t>(data.size());
        // More than was reported written is never claimed.
        EXPECT_EQ(Checksum::TrailingFileSHA256(folder / "kept.bin").hexDigest(1), std::nullopt);
        EXPECT_EQ(hash.hexDigest(size), Checksum::sha256(data));

        // A file that holds less than its writer reported gives no digest; one dropped unasked just stops.
        Checksum::TrailingFileSHA256 shorter(folder / "kept.bin");
        // Claims one byte more than the file holds. The request below asks for that same total, so
        // it is the file that falls short, not the report.
        shorter.written(size + 1);
        EXPECT_EQ(shorter.hexDigest(size + 1), std::nullopt);
        Checksum::TrailingFileSHA256 dropped(folder / "kept.bin");
        dropped.written(size);
    }
}

TEST(ChecksumTest, FileDigestAgreesWithDataAcrossChunkBoundaries)
{
    const testing::TemporaryDirectory folder;
    // One byte below 262,144, exactly that, one above, and twice as much: a reader taking chunks
    // of that size ends on a short chunk, a full one, a single byte, and a second full one.
    for (const std::size_t size :
         {std::size_t{262143}, std::size_t{262144}, std::size_t{262145}, std::size_t{524288}}) {
        std::string data(size, '\0');
        for (std::size_t index = 0; index < size; ++index) {
            data[index] = static_cast<char>(index * 31 % 251);
        }
        const auto path = folder / "chunked.bin";
        testing::writeFile(path, data);
        EXPECT_EQ(Checksum::sha256File(path), Checksum::sha256(data)) << size;
    }
}

TEST(ChecksumTest, MissingFileThrows)
{
    const testing::TemporaryDirectory folder;
    // Unlike sha256FileWithin, which answers a missing file with an empty optional, this call
    // throws.
    EXPECT_THROW(Checksum::sha256File(folder / "missing.bin"), std::filesystem::filesystem_error);
}

} // namespace
} // namespace tessavane
