/*
 * Stages a copy of a picture under a given name and compares it with contents the test generated
 * itself: bytes, size and checksum must match, and the source must stay unchanged. The descriptor
 * taken from the copy is then read after the name has been removed. A second test feeds in sources
 * that cannot be copied and expects an exception and nothing at the staged path.
 */
#include "foundation/checksum/checksum.h"
#include "services/peer_link/staged_collection_copy.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tessavane {
namespace {

// Reads with an explicit offset, so the result does not depend on where the descriptor's own
// position stands. The returned string is shorter than size when the file ends early.
std::string readAll(const PeerFileDescriptor& file, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const auto count = ::pread(file.get(), bytes.data() + done, size - done, static_cast<off_t>(done));
        // Zero is the end of the file and a negative count is an error. Both end the loop, and the
        // bytes read so far are returned.
        if (count <= 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

enum class Earlier { noFolder, file, linkOutside };

// Empty, small and several copy steps long; from the same file system and, where /dev/shm is another one, from
// there, which the kernel copy refuses and a buffer copies instead; into a folder not made yet, over an earlier file,
// and over a link whose target must stay as it is.
TEST(StagedCollectionCopyTest, CopiesEveryByteReplacingAnEarlierFileAndStaysReadableOnceItsNameIsGone)
{
    struct Case {
        std::size_t bytes;
        bool fromOtherFileSystem;
        Earlier earlier;
    };
    for (const auto& [bytes, fromOtherFileSystem, earlier] :
         {Case{0, false, Earlier::file}, Case{100'000, false, Earlier::file}, Case{5'000'000, false, Earlier::file},
          Case{300'000, true, Earlier::file}, Case{100'000, false, Earlier::noFolder},
          Case{100'000, false, Earlier::linkOutside}}) {
        SCOPED_TRACE(std::to_string(bytes) + (fromOtherFileSystem ? " from /dev/shm" : "") + " earlier " +
                     std::to_string(static_cast<int>(earlier)));
        testing::TemporaryDirectory folder;
        auto sourceFolder = folder.path();
        if (fromOtherFileSystem) {
            if (!std::filesystem::is_directory("/dev/shm")) {
                continue;
            }
            char pattern[] = "/dev/shm/tessavane-staged-XXXXXX";
            // mkdtemp writes the final name over the X characters, so the pattern has to be a
            // writable array and holds the real path afterwards.
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            sourceFolder = pattern;
        }
        std::string contents(bytes, '\0');
        for (std::size_t index = 0; index < bytes; ++index) {
            // Neighbouring bytes differ, with 0, 8, 16 and 24 for the first four, so a piece
            // written one byte off would not compare equal.
            contents[index] = static_cast<char>((index * 131) >> 4);
        }
        const auto source = sourceFolder / "image.png";
        testing::writeFile(source, contents);
        const auto staged = folder / "tmp/CollectionSyncOutgoing/qvd-colimg-x.bin";
        const auto outside = folder / "outside.txt";
        testing::writeFile(outside, "keep");
        if (earlier != Earlier::noFolder) {
            std::filesystem::create_directories(staged.parent_path());
        }
        if (earlier == Earlier::file) {
            // Longer than the largest source of 5,000,000 bytes, so an old tail left behind the
            // new contents would show in the comparison.
            testing::writeFile(staged, std::string(7'000'000, 'x'));
        } else if (earlier == Earlier::linkOutside) {
            std::filesystem::create_symlink(outside, staged);
        }

        auto copy = StagedCollectionCopy::make(source, staged);
        EXPECT_EQ(copy.size(), static_cast<std::int64_t>(bytes));
        EXPECT_EQ(testing::readFile(staged), contents);
        EXPECT_EQ(copy.sha256(), Checksum::sha256(contents));
        EXPECT_EQ(testing::readFile(source), contents);
        EXPECT_FALSE(std::filesystem::is_symlink(staged));
        EXPECT_EQ(testing::readFile(outside), "keep");

        // The descriptor is taken before the name goes: an unlinked file keeps its data for as
        // long as a descriptor is open on it.
        const auto reading = copy.takeFile();
        copy.removeName();
        EXPECT_FALSE(std::filesystem::exists(staged));
        // One byte more than expected is asked for, so a copy that is too long fails as well. The
        // empty case asks for one byte and must get none.
        EXPECT_EQ(readAll(reading, bytes + 1), contents);
        if (fromOtherFileSystem) {
            // This folder lies outside the TemporaryDirectory and has to be removed by hand.
            std::filesystem::remove_all(sourceFolder);
        }
    }
}

TEST(StagedCollectionCopyTest, WhatCannotBeCopiedThrowsAndLeavesNoCopy)
{
    testing::TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "a folder");
    const auto staged = folder / "tmp/CollectionSyncOutgoing/qvd-colimg-x.bin";
    for (const auto& source : {folder / "missing.png", folder / "a folder"}) {
        SCOPED_TRACE(source.string());
        EXPECT_THROW(StagedCollectionCopy::make(source, staged), std::filesystem::filesystem_error);
        EXPECT_FALSE(std::filesystem::exists(staged));
    }
}

} // namespace
} // namespace tessavane
