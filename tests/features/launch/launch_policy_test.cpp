/*
 * Checks that a process starts background work and drives its window by default, and does neither
 * while a ScopedTestHost exists.
 */
#include "features/launch/launch_policy.h"
#include "support/scoped_environment_variable.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(LaunchPolicyTest, ATestHostStartsNothingByItselfAndLeavesTheWindowAlone)
{
    // Read before the marker is created, since that lasts until the test ends.
    const LaunchPolicy application = LaunchPolicy::forProcess();
    EXPECT_TRUE(application.startsBackgroundWork);
    EXPECT_TRUE(application.drivesWindow);

    const testing::ScopedTestHost marker;
    const LaunchPolicy testHost = LaunchPolicy::forProcess();
    EXPECT_FALSE(testHost.startsBackgroundWork);
    EXPECT_FALSE(testHost.drivesWindow);
}

} // namespace
} // namespace tessavane
