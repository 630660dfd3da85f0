#include "foundation/files/volume_space.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tessavane
