/*
 * Checks two guards on captured photos: a gate that admits each photo id once, and frames that
 * compare and hash by content.
 */
#include "models/scanning/scan_capture_identity.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(ScanPhotoCallbackGateTest, APhotoDeliveredTwiceIsPassedOnOnce)
{
    ScanPhotoCallbackGate gate;
    const auto first = UUID::random();
    const auto second = UUID::random();
    EXPECT_TRUE(gate.admit(first));
    EXPECT_FALSE(gate.admit(first));
    EXPECT_TRUE(gate.admit(second));
    // The first id is still refused after another was admitted, so remembering just the latest id
    // would not be enough.
    EXPECT_FALSE(gate.admit(first));
}

TEST(ScanCapturedFrameTest, FramesCompareAndHashByTheirBytes)
{
    const auto capture = UUID::random();
    const ScanCapturedFrame frame{capture, "camera", {0xFF, 0xD8, 0x01}};
    auto same = frame;
    auto other = frame;
    // Only the last byte changes, so identity alone cannot decide equality.
    other.imageData.back() = 0x02;
    EXPECT_EQ(frame, same);
    EXPECT_EQ(std::hash<ScanCapturedFrame>{}(frame), std::hash<ScanCapturedFrame>{}(same));
    EXPECT_NE(frame, other);
    EXPECT_NE(std::hash<ScanCapturedFrame>{}(frame), std::hash<ScanCapturedFrame>{}(other));
    EXPECT_NE((ScanCaptureIdentity{capture, "camera"}), (ScanCaptureIdentity{capture, "continuity"}));
}

} // namespace
} // namespace tessavane
