/*
 * Pins how a server's requested wait is read, how long the client backs off without one, and which
 * date spellings are understood. The current time is passed in as a fixed instant, which makes the
 * waits computed from HTTP dates exact and repeatable.
 */
#include "data/providers/tcgdex/client/tcgdex_date_parser.h"
#include "data/providers/tcgdex/client/tcgdex_retry_after_parser.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono;

// 2026-12-17T06:55:00Z.
const system_clock::time_point fixedNow = system_clock::time_point(seconds(1797490500));

TEST(TCGdexRetryAfterParserTest, ReadsSecondsAndFutureHTTPDates)
{
    // A number counts as seconds after trimming, fractions and exponents included, but 1e400
    // exceeds the range of double and gives nothing. A date becomes its distance from fixedNow:
    // 06:56:00 minus 06:55:00 is 60 s. Zero seconds is a valid wait, whereas a date equal to now
    // or earlier gives none.
    const std::vector<std::pair<std::optional<std::string>, std::optional<CatalogDuration>>> cases{
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" 7\n", seconds(7)},
        {"0", CatalogDuration::zero()},
        {"2.5", milliseconds(2500)},
        {"1e1", seconds(10)},
        {"-3", std::nullopt},
        {"soon", std::nullopt},
        {"7 s", std::nullopt},
        {"1e400", std::nullopt},
        {"Thu, 17 Dec 2026 06:56:00 GMT", seconds(60)},
        {"thu, 17 dec 2026 06:55:30 UTC", seconds(30)},
        {"Thu, 17 Dec 2026 06:54:00 GMT", std::nullopt},
        {"Thu, 17 Dec 2026 06:55:00 GMT", std::nullopt},
        {"Thu, 17 Dec 2026 06:56:00 CET", std::nullopt},
        {"2026-12-17T06:56:00Z", std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        const auto parsed =
            TCGdexRetryAfterParser::duration(value ? std::optional<std::string_view>(*value) : std::nullopt, fixedNow);
        EXPECT_EQ(parsed, expected) << value.value_or("(none)");
    }
}

TEST(TCGdexRetryAfterParserTest, BackoffDoublesWithAJitterOfAtMostAQuarterSecond)
{
    // The jitter varies between calls, so the test checks bounds over many rounds. Attempts count
    // from zero and the base is 2^attempt seconds: attempt 2 must lie between 4 s and 4.25 s.
    for (int round = 0; round < 200; ++round) {
        for (const auto& [attempt, base] :
             std::vector<std::pair<int, CatalogDuration>>{{0, seconds(1)}, {2, seconds(4)}, {3, seconds(8)}}) {
            const auto backoff = TCGdexRetryAfterParser::exponentialBackoff(attempt);
            EXPECT_GE(backoff, base);
            EXPECT_LE(backoff, base + milliseconds(250));
        }
    }
}

TEST(TCGdexDateParserTest, ReadsTheDateFormsOfTheAPI)
{
    // This instant is the reference for the other spellings: a date without a time or zone must
    // mean midnight UTC, not local time.
    const auto midnight = TCGdexDateParser::date("2023-05-12T00:00:00Z");
    ASSERT_TRUE(midnight);
    EXPECT_EQ(TCGdexDateParser::date("2023-05-12T00:00:00.000Z"), midnight);
    EXPECT_EQ(TCGdexDateParser::date("2023/05/12"), midnight);
    EXPECT_EQ(TCGdexDateParser::date("2023-05-12T00:00:00"), midnight);
    EXPECT_EQ(TCGdexDateParser::date(""), std::nullopt);
    EXPECT_EQ(TCGdexDateParser::date(std::nullopt), std::nullopt);
    EXPECT_EQ(TCGdexDateParser::date("May 12, 2023"), std::nullopt);
    EXPECT_EQ(TCGdexDateParser::httpDate("Fri, 12 May 2023 00:00:00 GMT"), midnight);
    // February has no 31st day, and the date is refused instead of rolling over into March.
    EXPECT_EQ(TCGdexDateParser::httpDate("Fri, 31 Feb 2023 00:00:00 GMT"), std::nullopt);
}

} // namespace
} // namespace tessavane
