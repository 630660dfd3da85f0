/*
 * Turns a captured exception into permanent, transient or cancelled by rethrowing it and letting
 * the first matching catch clause choose a helper for its type. The helpers judge by the error's
 * kind or code, and a failed sync also by its message text. Whatever is not recognised counts as
 * transient, so permanent is answered only on an explicit sign that the picture is gone.
 */
#include "data/images/catalog_artwork_fetch_failure_classifier.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/http_transport.h"
#include "models/catalog_ingest/catalog_provider_error.h"

namespace tessavane {

namespace {

CatalogArtworkFetchFailure classifyProviderError(const CatalogProviderError& error)
{
    switch (error.kind()) {
    case CatalogProviderError::Kind::notFound:
        return CatalogArtworkFetchFailure::permanent;
    case CatalogProviderError::Kind::cancelled:
        return CatalogArtworkFetchFailure::cancelled;
    default:
        return CatalogArtworkFetchFailure::transient;
    }
}

CatalogArtworkFetchFailure classifyAppError(const AppError& error)
{
    switch (error.kind()) {
    case AppError::Kind::notFound:
        return CatalogArtworkFetchFailure::permanent;
    case AppError::Kind::syncFailed: {
        // A plain, case-sensitive substring test on the message.
        const auto& message = error.detail();
        // The status is read from the text here: a detail holding "HTTP 410" gives permanent, one
        // holding "HTTP 503" gives transient. Rewording such messages where they are made would
        // turn a missing picture into a transient failure.
        const bool gone =
            message.find("HTTP 404") != std::string::npos || message.find("HTTP 410") != std::string::npos;
        return gone ? CatalogArtworkFetchFailure::permanent : CatalogArtworkFetchFailure::transient;
    }
    case AppError::Kind::cancelled:
        return CatalogArtworkFetchFailure::cancelled;
    default:
        return CatalogArtworkFetchFailure::transient;
    }
}

CatalogArtworkFetchFailure classifyURLError(const URLError& error)
{
    switch (error.code()) {
    case URLErrorCode::cancelled:
        return CatalogArtworkFetchFailure::cancelled;
    case URLErrorCode::fileDoesNotExist:
        return CatalogArtworkFetchFailure::permanent;
    default:
        return CatalogArtworkFetchFailure::transient;
    }
}

} // namespace

CatalogArtworkFetchFailure CatalogArtworkFetchFailureClassifier::classify(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered before the try
    // block.
    if (!error) {
        return CatalogArtworkFetchFailure::transient;
    }
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return CatalogArtworkFetchFailure::cancelled;
    } catch (const CatalogProviderError& providerError) {
        return classifyProviderError(providerError);
    } catch (const AppError& appError) {
        return classifyAppError(appError);
    } catch (const URLError& urlError) {
        return classifyURLError(urlError);
    } catch (...) {
        return CatalogArtworkFetchFailure::transient;
    }
}

} // namespace tessavane
