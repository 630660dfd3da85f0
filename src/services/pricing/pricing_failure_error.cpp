/*
 * Turns a failure category into the exception thrown for it; a category without a case of its own
 * ends as pricing being unavailable, so no path returns.
 */
#include "services/pricing/pricing_failure_error.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"

namespace tessavane {

void throwPricingFailure(PricingFailureCategory category)
{
    switch (category) {
    case PricingFailureCategory::cancelled:
        throw CancellationError();
    case PricingFailureCategory::connection:
        throw AppError::offline();
    case PricingFailureCategory::rateLimited:
        throw AppError::throttled(std::nullopt);
    default:
        throw AppError::apiUnavailable("pricing");
    }
}

} // namespace tessavane
