/*
 * Turns the exception behind a failed user action into a log line and a short localized text. The
 * public functions rethrow the `exception_ptr` and let the catch clauses pick the type; the key
 * functions then map an error's kind or code to a localization key, and `L10n::text` resolves that
 * key. Several kinds share one key, so distinct failures can show the same advice. The only state
 * is the logger.
 */
#include "services/feedback/user_facing_failure.h"

#include "data/database/sqlite_error.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/logging/app_logger.h"
#include "foundation/network/http_transport.h"
#include "models/cloud_sync/personal_sync_error.h"

namespace tessavane::UserFacingFailure {
namespace {

// Made on first use; initialization of a local static is thread-safe, so several threads may log
// their first failure at once.
const AppLogger& logger()
{
    static const AppLogger log(AppLogCategory::ui);
    return log;
}

constexpr std::string_view checkAndTryAgain = "feedback.check_and_try_again";
constexpr std::string_view checkNetwork = "feedback.check_network";
constexpr std::string_view couldNotSaveLocally = "feedback.could_not_save_locally";

// The switch has no default, so the compiler can warn when a new kind is left out; the last return
// serves values outside the enumerators.
std::string_view appDetailKey(const AppError& error)
{
    switch (error.kind()) {
    case AppError::Kind::apiUnavailable:
        return "error.api_unavailable";
    case AppError::Kind::throttled:
        return "error.throttled";
    case AppError::Kind::malformedProviderResponse:
        return "error.malformed";
    case AppError::Kind::database:
        return couldNotSaveLocally;
    case AppError::Kind::cache:
        return "error.cache";
    case AppError::Kind::notFound:
        return "error.not_found";
    case AppError::Kind::offline:
        return checkNetwork;
    case AppError::Kind::syncFailed:
    case AppError::Kind::unrecognizedCard:
    case AppError::Kind::featureUnavailable:
    case AppError::Kind::cancelled:
    case AppError::Kind::validation:
        return checkAndTryAgain;
    }
    return checkAndTryAgain;
}

std::string_view syncDetailKey(const PersonalSyncError& error)
{
    switch (error.kind()) {
    case PersonalSyncError::Kind::transient:
    case PersonalSyncError::Kind::tokenExpired:
        return checkNetwork;
    // A classified error without a failure class is treated as `unknown`, so there is still a key
    // to look up.
    case PersonalSyncError::Kind::classified:
        return CloudSyncFailureClasses::consumerKey(error.failureClass().value_or(CloudSyncFailureClass::unknown));
    case PersonalSyncError::Kind::accountUnavailable:
    case PersonalSyncError::Kind::restricted:
        return "cloud.needs_account";
    case PersonalSyncError::Kind::cancelled:
        return checkAndTryAgain;
    }
    return checkAndTryAgain;
}

// Codes that mean the host could not be reached or stopped answering give the network hint; every
// other code gets the general one.
std::string_view urlDetailKey(const URLError& error)
{
    switch (error.code()) {
    case URLErrorCode::notConnectedToInternet:
    case URLErrorCode::networkConnectionLost:
    case URLErrorCode::timedOut:
    case URLErrorCode::cannotFindHost:
    case URLErrorCode::cannotConnectToHost:
    case URLErrorCode::dnsLookupFailed:
        return checkNetwork;
    default:
        return checkAndTryAgain;
    }
}

} // namespace

// `error` must hold an exception, since rethrowing a null pointer is undefined.
void log(const std::exception_ptr& error, std::optional<std::string_view> operation)
{
    std::string message = "user_action_failed";
    if (operation) {
        message += ' ';
        message += *operation;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SQLiteError& failure) {
        message += " sqlite_code=" + std::to_string(failure.code);
        message += " sqlite_extended=" + std::to_string(failure.extendedCode);
        message += " sqlite_operation=" + failure.operation.value_or("unknown");
        message += " sqlite_message=" + failure.message;
        logger().error(message);
    } catch (const std::exception& failure) {
        logger().error(message, failure);
    } catch (...) {
        logger().error(message + " " + describeError(error));
    }
}

// Only `CancellationError` yields no text. An `AppError` or `PersonalSyncError` of kind
// `cancelled` still gets the general hint through its own key function.
std::optional<std::string> detail(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return std::nullopt;
    } catch (const AppError& failure) {
        return appDetail(failure);
    } catch (const SQLiteError&) {
        return L10n::text(couldNotSaveLocally);
    } catch (const PersonalSyncError& failure) {
        return syncDetail(failure);
    } catch (const URLError& failure) {
        return urlDetail(failure);
    } catch (...) {
        return L10n::text(checkAndTryAgain);
    }
}

std::string appDetail(const AppError& error)
{
    return L10n::text(appDetailKey(error));
}

std::string syncDetail(const PersonalSyncError& error)
{
    return L10n::text(syncDetailKey(error));
}

std::string urlDetail(const URLError& error)
{
    return L10n::text(urlDetailKey(error));
}

} // namespace tessavane::UserFacingFailure
