/*
 * Checks that free space is reported only for a folder that exists, and that reserving space for
 * an open file changes neither its size nor where the next write lands.
 */
#include "foundation/files/volume_space.h"
#include "support/test_environment.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tessavane {
namespace {

TEST(VolumeSpaceTest, ReadsTheFreeSpaceOfAnExistingFolderOnly)
{
    testing::TemporaryDirectory folder;
    const auto available = VolumeSpace::availableBytes(folder.path());
    ASSERT_TRUE(available);
    EXPECT_GT(*available, 0);
    EXPECT_EQ(VolumeSpace::availableBytes(folder / "missing"), std::nullopt);
}

TEST(VolumeSpaceTest, AReservedFileKeepsItsSizeAndHoldsWhatIsWrittenIntoIt)
{
    // A receiver judges a partial file by what was written into it, so taking its blocks must not grow it.
    testing::TemporaryDirectory folder;
    const auto path = folder / "arriving.part";
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    // Reserving nothing counts as success.
    EXPECT_TRUE(VolumeSpace::reserve(descriptor, 0));
    ASSERT_TRUE(VolumeSpace::reserve(descriptor, 8 * 1024 * 1024));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // Far less than the 8 MiB reserved, so the size below must be 300,007 and must not follow the
    // reservation.
    const std::string piece(300'007, 'x');
    ASSERT_EQ(::write(descriptor, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    ::close(descriptor);
    EXPECT_EQ(std::filesystem::file_size(path), piece.size());
    EXPECT_EQ(testing::readFile(path), piece);
    // A descriptor that can't be valid gives false, not an exception.
    EXPECT_FALSE(VolumeSpace::reserve(-1, 4096));
}

} // namespace
} // namespace tessavane
