/*
 * Reduces whatever a price source threw to one small category that can be stored as text. The
 * classifier rethrows the captured exception, picks a handler by its type and leaves the details
 * to one helper for app errors and one for URL errors. A single table converts the categories to
 * text and back.
 */
#include "models/pricing/pricing_failure_category.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/enum_names.h"
#include "foundation/network/http_transport.h"

namespace tessavane {
namespace {

// These texts are stored, and "rate_limited" is not spelled like its enumerator; a changed text
// would make earlier records unreadable as a category.
constexpr auto pricingFailureCategoryNames =
    enumNames<PricingFailureCategory>({}, {
                                              {PricingFailureCategory::timeout, "timeout"},
                                              {PricingFailureCategory::connection, "connection"},
                                              {PricingFailureCategory::rateLimited, "rate_limited"},
                                              {PricingFailureCategory::server, "server"},
                                              {PricingFailureCategory::unavailable, "unavailable"},
                                              {PricingFailureCategory::unsupported, "unsupported"},
                                              {PricingFailureCategory::cancelled, "cancelled"},
                                              {PricingFailureCategory::unknown, "unknown"},
                                          });

// Gives four kinds a category of their own. The default takes the rest, so a kind added later
// becomes unknown without a compiler warning.
PricingFailureCategory pricingFailureCategoryOfAppError(const AppError& error)
{
    switch (error.kind()) {
    case AppError::Kind::apiUnavailable:
        return PricingFailureCategory::server;
    case AppError::Kind::throttled:
        return PricingFailureCategory::rateLimited;
    case AppError::Kind::offline:
        return PricingFailureCategory::connection;
    case AppError::Kind::cancelled:
        return PricingFailureCategory::cancelled;
    default:
        return PricingFailureCategory::unknown;
    }
}

// No network, a dropped connection, an unreachable host and an unresolved name all count as
// connection; a timeout stays separate.
PricingFailureCategory pricingFailureCategoryOfURLError(const URLError& error)
{
    switch (error.code()) {
    case URLErrorCode::timedOut:
        return PricingFailureCategory::timeout;
    case URLErrorCode::notConnectedToInternet:
    case URLErrorCode::networkConnectionLost:
    case URLErrorCode::cannotConnectToHost:
    case URLErrorCode::cannotFindHost:
        return PricingFailureCategory::connection;
    default:
        return PricingFailureCategory::unknown;
    }
}

} // namespace

std::string_view toString(PricingFailureCategory category)
{
    return pricingFailureCategoryNames.toString(category);
}

std::optional<PricingFailureCategory> pricingFailureCategoryFromString(std::string_view text)
{
    return pricingFailureCategoryNames.fromString(text);
}

// Can return neither unavailable nor unsupported, so code that needs those two has to set them
// itself.
PricingFailureCategory classifyPricingFailure(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
    if (!error) {
        return PricingFailureCategory::unknown;
    }
    try {
        // Throwing again is how the type inside an exception_ptr is recovered. Handlers are tried
        // from top to bottom, so a type derived from another has to stand above it, and the last
        // one keeps everything else from leaving the function.
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return PricingFailureCategory::cancelled;
    } catch (const AppError& appError) {
        return pricingFailureCategoryOfAppError(appError);
    } catch (const URLError& urlError) {
        return pricingFailureCategoryOfURLError(urlError);
    } catch (...) {
        return PricingFailureCategory::unknown;
    }
}

} // namespace tessavane
