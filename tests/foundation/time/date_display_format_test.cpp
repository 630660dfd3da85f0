/*
 * Formats one fixed instant for several locales and time zones and compares the text a reader
 * would see.
 */
#include "foundation/time/date_display_format.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(DateDisplayFormatTest, AbbreviatedDateAndShortTimeFollowTheLocaleAndZone)
{
    const Timestamp instant = ISO8601::date("2026-12-17T06:55:00Z").value();
    EXPECT_EQ(DateDisplayFormat::abbreviatedDate(instant, "en_US", "UTC"), "Dec 17, 2026");
    // 06:55 UTC is 22:55 of the previous evening in Los Angeles.
    EXPECT_EQ(DateDisplayFormat::abbreviatedDate(instant, "en_US", "America/Los_Angeles"), "Dec 16, 2026");
    const std::string withTime = DateDisplayFormat::abbreviatedDateShortTime(instant, "en_US", "UTC");
    EXPECT_EQ(withTime.substr(0, 12), "Dec 17, 2026");
    // The separator and the spacing around the clock time are left open.
    EXPECT_NE(withTime.find("6:55"), std::string::npos);
    EXPECT_EQ(DateDisplayFormat::abbreviatedDate(instant, "de_DE", "UTC"), "17.12.2026");
}

} // namespace
} // namespace tessavane
