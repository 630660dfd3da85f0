/*
 * Pins down the retry rules as tables, without any network or clock. One overload of decision()
 * takes an HTTP status with an optional Retry-After in seconds, the other a URLError; both also
 * take the attempt number and return whether to repeat and after how long. retryAfterSeconds()
 * turns the header text into the number that the status overload expects.
 */
#include "foundation/network/http_transport.h"
#include "foundation/network/provider_retry_policy.h"

#include <gtest/gtest.h>
#include <limits>

namespace tessavane {
namespace {

using namespace std::chrono_literals;

TEST(ProviderRetryPolicyTest, StatusDecisionsRepeatOnlyWhatMayChange)
{
    // A default-constructed decision stands for no retry, and the attempt number counts from zero,
    // so attempt 3 is the fourth request and is never followed by another.
    const auto none = ProviderRetryDecision{};
    const auto after = [](std::chrono::milliseconds delay) { return ProviderRetryDecision{true, delay}; };
    const double infinity = std::numeric_limits<double>::infinity();
    // Retry-After matters only for 429: a 500 with 30.0 still waits 250ms. For 429 it replaces the
    // growing default, even when shorter, so 0.5 gives 500ms rather than 1s. Negative values
    // become 0, large ones stop at 120s, and infinity or NaN fall back to the default of 1s. The
    // attempt limit wins over the header.
    const struct {
        int status;
        int attempt;
        std::optional<double> retryAfter;
        ProviderRetryDecision expected;
    } cases[] = {
        {503, 0, std::nullopt, after(250ms)},
        {503, 1, std::nullopt, after(500ms)},
        {503, 2, std::nullopt, after(1s)},
        {503, 3, std::nullopt, none},
        {500, 0, 30.0, after(250ms)},
        {429, 0, std::nullopt, after(1s)},
        {429, 1, std::nullopt, after(2s)},
        {429, 2, std::nullopt, after(3s)},
        {429, 0, 5.0, after(5s)},
        {429, 2, 5.0, after(5s)},
        {429, 0, 0.5, after(500ms)},
        {429, 0, 0.0, after(0ms)},
        {429, 0, -3.0, after(0ms)},
        {429, 0, 86'400.0, after(120s)},
        {429, 0, infinity, after(1s)},
        {429, 0, std::numeric_limits<double>::quiet_NaN(), after(1s)},
        {429, 3, 5.0, none},
        {404, 0, std::nullopt, none},
        {401, 0, std::nullopt, none},
        {403, 1, std::nullopt, none},
        {501, 0, std::nullopt, none},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ProviderRetryPolicy::decision(testCase.status, testCase.attempt, testCase.retryAfter),
                  testCase.expected)
            << testCase.status << " at " << testCase.attempt;
    }
}

TEST(ProviderRetryPolicyTest, NetworkDecisionsRepeatOnlyBriefFailures)
{
    // The delay is 200ms times the attempt number plus one, so attempt 2 waits 600ms.
    // Cancellation, a failed secure connection and an oversized body are final on the first
    // attempt.
    const struct {
        int code;
        int attempt;
        ProviderRetryDecision expected;
    } cases[] = {
        {URLErrorCode::timedOut, 0, {true, 200ms}},
        {URLErrorCode::timedOut, 1, {true, 400ms}},
        {URLErrorCode::networkConnectionLost, 2, {true, 600ms}},
        {URLErrorCode::cannotConnectToHost, 0, {true, 200ms}},
        {URLErrorCode::cannotConnectToHost, 3, {}},
        {URLErrorCode::cancelled, 0, {}},
        {URLErrorCode::secureConnectionFailed, 0, {}},
        {URLErrorCode::dataLengthExceedsMaximum, 0, {}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ProviderRetryPolicy::decision(URLError(testCase.code, "failed"), testCase.attempt), testCase.expected)
            << testCase.code << " at " << testCase.attempt;
    }
}

TEST(ProviderRetryPolicyTest, RetryAfterIsReadOnlyAsFiniteDecimalSeconds)
{
    // Surrounding spaces are accepted, but the date form of the header is not read and counts as
    // absent. "1e999" is too large for a double and is rejected like "inf". A negative number
    // passes through here, since decision() is what raises it to zero.
    const struct {
        std::optional<std::string_view> header;
        std::optional<double> expected;
    } cases[] = {
        {"5", 5.0},
        {" 1.5 ", 1.5},
        {"-2", -2.0},
        {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ProviderRetryPolicy::retryAfterSeconds(testCase.header), testCase.expected)
            << testCase.header.value_or("<absent>");
    }
}

} // namespace
} // namespace tessavane
