/*
 * Feeds the classifier a table of failures from several error families and checks whether each
 * counts as permanent, cancelled or transient. The errors travel as exception pointers, which lets
 * unrelated types share one table and one loop.
 */
#include "data/images/catalog_artwork_fetch_failure_classifier.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "models/catalog_ingest/catalog_provider_error.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

// Transient is the answer for what is not recognised, such as the plain runtime_error. A provider
// error built with server(404) is transient too, whereas notFound() is permanent: the provider's
// kind of error decides, not the number in it.
TEST(CatalogArtworkFetchFailureClassifierTest, OnlyAMissingPictureIsPermanent)
{
    using F = CatalogArtworkFetchFailure;
    // For syncFailed errors the message text decides. "HTTP 404" and "HTTP 410" mean permanent,
    // also in the middle of a longer message, but the match is case-sensitive: "http 410" stays
    // transient.
    const struct {
        const char* label;
        std::exception_ptr error;
        F expected;
    } cases[] = {
        {"provider not found", std::make_exception_ptr(CatalogProviderError::notFound()), F::permanent},
        {"provider cancelled", std::make_exception_ptr(CatalogProviderError::cancelled()), F::cancelled},
        {"provider HTTP 404 as server error", std::make_exception_ptr(CatalogProviderError::server(404)), F::transient},
        {"provider offline", std::make_exception_ptr(CatalogProviderError::offline()), F::transient},
        {"app not found", std::make_exception_ptr(AppError::notFound("card")), F::permanent},
        {"sync failed with HTTP 410 inside", std::make_exception_ptr(AppError::syncFailed("Artwork: HTTP 410 Gone")),
         F::permanent},
        {"sync failed with HTTP 404", std::make_exception_ptr(AppError::syncFailed("HTTP 404")), F::permanent},
        {"sync failed in lower case", std::make_exception_ptr(AppError::syncFailed("http 410")), F::transient},
        {"sync failed otherwise", std::make_exception_ptr(AppError::syncFailed("HTTP 500")), F::transient},
        {"app cancelled", std::make_exception_ptr(AppError::cancelled()), F::cancelled},
        {"app throttled", std::make_exception_ptr(AppError::throttled(2.0)), F::transient},
        {"task cancellation", std::make_exception_ptr(CancellationError()), F::cancelled},
        {"URL request cancelled", std::make_exception_ptr(URLError(URLErrorCode::cancelled, "cancelled")),
         F::cancelled},
        {"URL file does not exist", std::make_exception_ptr(URLError(URLErrorCode::fileDoesNotExist, "missing")),
         F::permanent},
        {"URL timed out", std::make_exception_ptr(URLError(URLErrorCode::timedOut, "timed out")), F::transient},
        {"URL not connected", std::make_exception_ptr(URLError(URLErrorCode::notConnectedToInternet, "offline")),
         F::transient},
        {"anything else", std::make_exception_ptr(std::runtime_error("disk full")), F::transient},
    };
    for (const auto& testCase : cases) {
        // The label names the failing row, since an exception pointer prints nothing useful.
        EXPECT_EQ(CatalogArtworkFetchFailureClassifier::classify(testCase.error), testCase.expected) << testCase.label;
    }
}

} // namespace
} // namespace tessavane
