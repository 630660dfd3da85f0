/*
 * Checks the wording of the distance between two instants, past and future.
 */
#include "foundation/scoped_icu_locale.h"
#include "foundation/time/relative_date_format.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

TEST(RelativeDateFormatTest, NamesTheMomentInTheLargestWholeUnit)
{
    // The expected texts are English, so the locale is set before the first call.
    testing::ScopedICULocale locale("en_US");
    using namespace std::chrono_literals;
    // A fixed reference keeps the result independent of the clock.
    const auto now = std::chrono::system_clock::time_point{} + 1'000'000h;
    // Part units are dropped: 90 seconds is 1 minute, 15 days is 2 weeks.
    const struct {
        std::chrono::seconds offset;
        const char* text;
    } cases[] = {
        {0s, "now"},
        {-1s, "1 second ago"},
        {-45s, "45 seconds ago"},
        {-90s, "1 minute ago"},
        {-2h - 59min, "2 hours ago"},
        {-24h, "yesterday"},
        {-72h, "3 days ago"},
        {-15 * 24h, "2 weeks ago"},
        {3h, "in 3 hours"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(RelativeDateFormat::named(now + testCase.offset, now), testCase.text) << testCase.offset.count();
    }
}

} // namespace
} // namespace tessavane
