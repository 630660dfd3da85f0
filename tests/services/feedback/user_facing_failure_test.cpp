/*
 * Checks how a failure held in an exception_ptr becomes a log line and a text for the user. Both
 * tests are tables: a row wraps one error value, the code under test tells the errors apart by
 * type and content, and the outcome is compared with an exact line or a localized text. The log
 * side keeps technical parts such as SQLite codes, while the detail side maps many errors onto a
 * few general messages. A plain int goes through both paths too, as a thrown value need not be an
 * exception class.
 */
#include "data/database/sqlite_error.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/network/http_transport.h"
#include "models/cloud_sync/personal_sync_error.h"
#include "services/feedback/user_facing_failure.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

// Lets one table column hold errors of unrelated types. The error is taken by value under its
// static type, so pass the concrete error: a reference to a base class would be sliced to that
// base.
template <typename Error> std::exception_ptr thrown(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

TEST(UserFacingFailureTest, LogWritesOneErrorLinePerFailure)
{
    // Without an operation the line goes straight from its prefix to the error's own part, with no
    // placeholder in between.
    struct Case {
        std::exception_ptr error;
        std::optional<std::string_view> operation;
        std::string expected;
    };
    // SQLite errors are written as fields. An extended code holds the basic one in its low byte:
    // 2067 is 8 * 256 + 19 and 517 is 2 * 256 + 5. The last constructor argument fills
    // sqlite_operation, which reads unknown without one, and the SQL text given in the first row
    // does not appear in the line.
    const std::vector<Case> cases{
        {thrown(SQLiteError(19, 2067, "UNIQUE constraint failed: items.id", "INSERT INTO items", std::nullopt)),
         "card_details_load",
         "user_action_failed card_details_load sqlite_code=19 sqlite_extended=2067 sqlite_operation=unknown "
         "sqlite_message=UNIQUE constraint failed: items.id"},
        {thrown(SQLiteError(5, 517, "database is locked", std::nullopt, "saveItem")), std::nullopt,
         "user_action_failed sqlite_code=5 sqlite_extended=517 sqlite_operation=saveItem "
         "sqlite_message=database is locked"},
        {thrown(std::runtime_error("disk on fire")), std::nullopt, "user_action_failed disk on fire"},
        {thrown(URLError(URLErrorCode::timedOut, "timed out")), "refresh_card_price",
         "user_action_failed refresh_card_price timed out"},
        {thrown(42), "odd", "user_action_failed odd unknown error"},
    };
    for (const auto& testCase : cases) {
        // A new capture for each row, so that the count below covers this row's single call.
        testing::CapturedLog log;
        UserFacingFailure::log(testCase.error, testCase.operation);
        // Stops the test on a wrong count, since records[0] is read next and has to exist.
        ASSERT_EQ(log.records.size(), 1u) << testCase.expected;
        EXPECT_EQ(log.records[0].message, testCase.expected);
        EXPECT_EQ(log.records[0].level, AppLogLevel::error);
        EXPECT_EQ(log.records[0].category, AppLogCategory::ui);
    }
}

TEST(UserFacingFailureTest, DetailOfEachKindOfFailure)
{
    using Class = CloudSyncFailureClass;
    // An empty key means no detail at all, which is not the same as the general text
    // feedback.check_and_try_again.
    struct Case {
        std::string name;
        std::exception_ptr error;
        std::optional<std::string_view> key;
    };
    // Cancellation splits by type: CancellationError gives no detail, while the cancelled forms of
    // AppError, PersonalSyncError and URLError get the general text. A classified sync error goes
    // by its class, so network gives cloud.offline, whereas a transient one gives
    // feedback.check_network. Of the URL errors, the time-out, the lost or absent connection and
    // the unreachable hosts give the network text; badURL falls back to the general one.
    const std::vector<Case> cases{
        {"task cancellation", thrown(CancellationError()), std::nullopt},
        {"app cancelled", thrown(AppError::cancelled()), "feedback.check_and_try_again"},
        {"app database", thrown(AppError::database("x")), "feedback.could_not_save_locally"},
        {"app offline", thrown(AppError::offline()), "feedback.check_network"},
        {"app throttled", thrown(AppError::throttled(30.0)), "error.throttled"},
        {"app api unavailable", thrown(AppError::apiUnavailable("tcgdex")), "error.api_unavailable"},
        {"app malformed", thrown(AppError::malformedProviderResponse("tcgdex")), "error.malformed"},
        {"app cache", thrown(AppError::cache("x")), "error.cache"},
        {"app not found", thrown(AppError::notFound("x")), "error.not_found"},
        {"app sync failed", thrown(AppError::syncFailed("x")), "feedback.check_and_try_again"},
        {"sqlite", thrown(SQLiteError(1, 1, "no such table", std::nullopt, std::nullopt)),
         "feedback.could_not_save_locally"},
        {"sync transient", thrown(PersonalSyncError::transient("reset")), "feedback.check_network"},
        {"sync classified network", thrown(PersonalSyncError::classified(Class::network, std::nullopt, "d")),
         "cloud.offline"},
        {"sync classified quota", thrown(PersonalSyncError::classified(Class::quotaExceeded, 5.0, "d")),
         "cloud.quota_exceeded"},
        {"sync account", thrown(PersonalSyncError::accountUnavailable()), "cloud.needs_account"},
        {"sync restricted", thrown(PersonalSyncError::restricted()), "cloud.needs_account"},
        {"sync token expired", thrown(PersonalSyncError::tokenExpired()), "feedback.check_network"},
        {"sync cancelled", thrown(PersonalSyncError::cancelled()), "feedback.check_and_try_again"},
        {"url timed out", thrown(URLError(URLErrorCode::timedOut, "t")), "feedback.check_network"},
        {"url not connected", thrown(URLError(URLErrorCode::notConnectedToInternet, "t")), "feedback.check_network"},
        {"url connection lost", thrown(URLError(URLErrorCode::networkConnectionLost, "t")), "feedback.check_network"},
        {"url cannot find host", thrown(URLError(URLErrorCode::cannotFindHost, "t")), "feedback.check_network"},
        {"url cannot connect", thrown(URLError(URLErrorCode::cannotConnectToHost, "t")), "feedback.check_network"},
        {"url dns", thrown(URLError(URLErrorCode::dnsLookupFailed, "t")), "feedback.check_network"},
        {"url bad url", thrown(URLError(URLErrorCode::badURL, "t")), "feedback.check_and_try_again"},
        {"url cancelled", thrown(URLError(URLErrorCode::cancelled, "t")), "feedback.check_and_try_again"},
        {"other exception", thrown(std::runtime_error("x")), "feedback.check_and_try_again"},
        {"not an exception", thrown(7), "feedback.check_and_try_again"},
    };
    for (const auto& testCase : cases) {
        const auto detail = UserFacingFailure::detail(testCase.error);
        if (!testCase.key) {
            EXPECT_EQ(detail, std::nullopt) << testCase.name;
            // The checks below dereference the key, which is empty here.
            continue;
        }
        EXPECT_EQ(detail, L10n::text(*testCase.key)) << testCase.name;
        // Guards against a key without a text, which the line above could let through if the
        // lookup returns the key itself.
        EXPECT_NE(detail, *testCase.key) << "no English text for " << *testCase.key;
    }
}

} // namespace
} // namespace tessavane
