/*
 * Exercises how one failure is stored once and thrown to many receivers. SharedFailure::keep takes
 * a captured exception, retains the listed types and converts others, and each later raise builds
 * a separate exception. SharedOutcome carries such a failure or a value, and a shared future
 * passes it to waiters on several threads. Exception pointers and message addresses are compared
 * as well as texts, because sharing shows only there.
 */
#include "foundation/concurrency/cancellation.h"
#include "foundation/concurrency/shared_failure.h"
#include "foundation/concurrency/shared_outcome.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"

#include <future>
#include <gtest/gtest.h>
#include <latch>
#include <set>
#include <string>
#include <vector>

namespace tessavane {
namespace {

template <typename Error> std::exception_ptr thrownAsCurrent(Error error)
{
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

// Lists three types to keep; anything else goes through the lambda, which wraps its message as a
// cache error.
SharedFailure keptAsTheCacheDoes(const std::exception_ptr& failure)
{
    return SharedFailure::keep<CancellationError, AppError, URLError>(
        failure, [](const std::string& message) { return AppError::cache(message); });
}

TEST(SharedFailureTest, EachRaiseThrowsItsOwnCopyOfAKeptType)
{
    const auto original = thrownAsCurrent(URLError(URLErrorCode::timedOut, "timed out"));
    const auto failure = keptAsTheCacheDoes(original);
    const auto first = failure.exception();
    const auto second = failure.exception();
    EXPECT_NE(first, original);
    EXPECT_NE(first, second);
    // The set compares addresses, not characters, so three entries mean three separate message
    // buffers. The exception pointers stay alive throughout, so no address can be reused.
    std::set<const char*> messages;
    for (const auto& copy : {original, first, second}) {
        try {
            std::rethrow_exception(copy);
        } catch (const URLError& error) {
            EXPECT_EQ(error.code(), URLErrorCode::timedOut);
            EXPECT_STREQ(error.what(), "timed out");
            // A standard exception's copies share one counted message unless made anew.
            messages.insert(error.what());
        }
    }
    EXPECT_EQ(messages.size(), 3u);
}

TEST(SharedFailureTest, KeepsEachListedTypeAndTurnsAnyOtherIntoTheSiteErrorWithItsMessage)
{
    struct Case {
        std::exception_ptr thrown;
        std::string expected;
    };
    const std::vector<Case> cases{
        {thrownAsCurrent(CancellationError()), "CancellationError cancelled"},
        {thrownAsCurrent(AppError::notFound("card.1")), "AppError notFound(\"card.1\")"},
        {thrownAsCurrent(std::out_of_range("no such row")), "AppError cache(\"no such row\")"},
        {thrownAsCurrent(7), "AppError cache(\"unknown error\")"},
    };
    // An error that is neither of the two caught types would escape and fail the test. An int has
    // no message, so 7 arrives as cache("unknown error").
    for (const auto& [thrown, expected] : cases) {
        try {
            keptAsTheCacheDoes(thrown).raise();
        } catch (const CancellationError& error) {
            EXPECT_EQ("CancellationError " + std::string(error.what()), expected);
        } catch (const AppError& error) {
            EXPECT_EQ("AppError " + std::string(error.what()), expected);
        }
    }
}

TEST(SharedFailureTest, AnUnlistedTypeBecomesARuntimeErrorWithTheSameTextByDefault)
{
    const auto failure = SharedFailure::keep<AppError>(thrownAsCurrent(std::invalid_argument("bad size")));
    SharedOutcome<int> outcome(failure);
    try {
        outcome.valueOrRaise();
        ADD_FAILURE() << "the failure was not thrown";
    } catch (const AppError&) {
        ADD_FAILURE() << "an unlisted error became a listed one";
    } catch (const std::runtime_error& error) {
        // std::invalid_argument is a logic_error, so arriving in this handler shows that the type
        // was replaced while the text stayed.
        EXPECT_STREQ(error.what(), "bad size");
    }
    EXPECT_EQ(SharedOutcome<int>(4).valueOrRaise(), 4);
}

// Waiters on several threads, each reading the error it caught after the others have caught theirs.
TEST(SharedFailureTest, WaitersOnSeveralThreadsEachCatchAnErrorOfTheirOwn)
{
    constexpr int waiters = 4;
    std::promise<SharedOutcome<void>> promise;
    const auto shared = promise.get_future().share();
    std::latch caught(waiters);
    const auto wait = [shared, &caught] {
        std::exception_ptr error;
        try {
            shared.get().valueOrRaise();
        } catch (...) {
            error = std::current_exception();
        }
        // Holds each waiter until all four have caught, so their exceptions exist at the same time
        // and a shared one would be read by several threads.
        caught.arrive_and_wait();
        std::string detail;
        try {
            std::rethrow_exception(error);
        } catch (const AppError& failure) {
            detail = failure.detail();
        } catch (...) {
        }
        return std::make_pair(error, detail);
    };
    std::vector<std::future<std::pair<std::exception_ptr, std::string>>> running;
    for (int index = 0; index < waiters; ++index) {
        // The async policy is required: a deferred waiter would run inside get() and block at the
        // latch, since the others would not have started.
        running.push_back(std::async(std::launch::async, wait));
    }
    promise.set_value(SharedFailure::keep<AppError>(thrownAsCurrent(AppError::database("disk full"))));
    std::vector<std::exception_ptr> errors;
    for (auto& waiter : running) {
        const auto [error, detail] = waiter.get();
        EXPECT_EQ(detail, "disk full");
        // The returned pointers keep their exceptions alive, so unequal pointers mean distinct
        // objects. Each is checked against those before it: 0 + 1 + 2 + 3 = 6 pairs.
        for (const auto& other : errors) {
            EXPECT_NE(error, other);
        }
        errors.push_back(error);
    }
}

} // namespace
} // namespace tessavane
