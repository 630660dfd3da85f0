/*
 * Checks how a caught error is sorted into a pricing failure category, which in turn decides the
 * retry delay. Errors are wrapped as exception pointers, so one table can hold unrelated types
 * side by side and hand them to the classifier in the same form.
 */
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "models/pricing/pricing_failure_category.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

TEST(PricingFailureClassificationTest, ErrorsMapOntoCategories)
{
    // Two cancellation types lead to the same category, so both count as final outcomes.
    // Throttling is rate limited with or without a suggested delay. An unreachable host, a lost
    // connection and being offline are all connection failures, while a timeout has its own
    // category. An unavailable API maps to server, but a bad server response from the transport
    // maps to unknown, as do malformed data, a missing card and a plain runtime error.
    const struct {
        const char* what;
        std::exception_ptr error;
        PricingFailureCategory category;
    } cases[] = {
        {"task cancelled", std::make_exception_ptr(CancellationError()), PricingFailureCategory::cancelled},
        {"api unavailable", std::make_exception_ptr(AppError::apiUnavailable("tcgdex")),
         PricingFailureCategory::server},
        {"throttled with delay", std::make_exception_ptr(AppError::throttled(30.0)),
         PricingFailureCategory::rateLimited},
        {"throttled without delay", std::make_exception_ptr(AppError::throttled(std::nullopt)),
         PricingFailureCategory::rateLimited},
        {"offline", std::make_exception_ptr(AppError::offline()), PricingFailureCategory::connection},
        {"app cancelled", std::make_exception_ptr(AppError::cancelled()), PricingFailureCategory::cancelled},
        {"not found", std::make_exception_ptr(AppError::notFound("card")), PricingFailureCategory::unknown},
        {"malformed", std::make_exception_ptr(AppError::malformedProviderResponse("tcgdex")),
         PricingFailureCategory::unknown},
        {"timed out", std::make_exception_ptr(URLError(URLErrorCode::timedOut, "timed out")),
         PricingFailureCategory::timeout},
        {"cannot find host", std::make_exception_ptr(URLError(URLErrorCode::cannotFindHost, "no host")),
         PricingFailureCategory::connection},
        {"connection lost", std::make_exception_ptr(URLError(URLErrorCode::networkConnectionLost, "lost")),
         PricingFailureCategory::connection},
        {"bad server response", std::make_exception_ptr(URLError(URLErrorCode::badServerResponse, "bad")),
         PricingFailureCategory::unknown},
        {"anything else", std::make_exception_ptr(std::runtime_error("boom")), PricingFailureCategory::unknown},
    };
    for (const auto& entry : cases) {
        // The label is printed on failure because an exception pointer has no readable form.
        EXPECT_EQ(classifyPricingFailure(entry.error), entry.category) << entry.what;
    }
}

} // namespace
} // namespace tessavane
