/*
 * Checks that version values sent with a registration have a fixed shape whatever the system or
 * build provides.
 */
#include "services/install/desktop_install_version_snapshot.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(DesktopInstallVersionSnapshotTest, OperatingSystemVersionHasThreeNumbers)
{
    struct Case {
        std::optional<std::string_view> osRelease;
        std::string_view kernel;
        std::string expected;
    };
    // VERSION_ID wins over the kernel release, with double, single or no quotes. Missing parts
    // become 0, so 12 gives 12.0.0, and parts are read as numbers, so 22.04 gives 22.4.0. Without
    // a numeric VERSION_ID the kernel's leading numbers are used, and 0.0.0 is the last resort.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "6.1.0-18-amd64", "12.0.0"},
        {"VERSION_ID=15.3\n", "6.1.0", "15.3.0"},
        {"VERSION_ID='22.04'\n", "6.1.0", "22.4.0"},
        {"VERSION_ID=3.19.1\n", "6.1.0", "3.19.1"},
        {"ID=arch\nBUILD_ID=rolling\n", "6.7.4-arch1-1", "6.7.4"},
        {"VERSION_ID=\"rolling\"\n", "5.15", "5.15.0"},
        {std::nullopt, "6.1.0-18-amd64", "6.1.0"},
        {std::nullopt, "unknown", "0.0.0"},
    };
    for (const auto& [osRelease, kernel, expected] : cases) {
        EXPECT_EQ(DesktopInstallVersionSnapshot::operatingSystemVersion(osRelease, kernel), expected) << kernel;
    }
}

TEST(DesktopInstallVersionSnapshotTest, MissingOrBlankApplicationValuesReadZero)
{
    const auto blank = DesktopInstallVersionSnapshot::current(std::nullopt, std::string_view(" \n"));
    EXPECT_EQ(blank.appVersion, "0");
    EXPECT_EQ(blank.buildNumber, "0");
    const auto given = DesktopInstallVersionSnapshot::current(std::string_view(" 1.4.2\n"), std::string_view("57"));
    EXPECT_EQ(given.appVersion, "1.4.2");
    EXPECT_EQ(given.buildNumber, "57");
    // This value comes from the machine running the test, so only its two dots can be checked.
    EXPECT_EQ(std::count(given.systemVersion.begin(), given.systemVersion.end(), '.'), 2) << given.systemVersion;
}

} // namespace
} // namespace tessavane
