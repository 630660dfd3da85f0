/*
 * Maps an exception to one AppError by rethrowing it and choosing on its type, then on the kind of
 * a provider error. Whatever matches no specific case ends as apiUnavailable.
 */
#include "services/catalog_provider/catalog_app_error.h"

#include "foundation/concurrency/cancellation.h"
#include "foundation/network/http_transport.h"
#include "models/catalog_ingest/catalog_provider_error.h"

namespace tessavane {
namespace {

constexpr const char* catalogProvider = "catalog";

AppError fromProviderError(const CatalogProviderError& error)
{
    using Kind = CatalogProviderError::Kind;
    // There is no default, so a compiler can warn when a kind is added without a mapping; the
    // kinds that break share the fallback below.
    switch (error.kind()) {
    case Kind::rateLimited:
        return AppError::throttled(error.retryAfterSeconds());
    case Kind::decoding:
    case Kind::unsupportedData:
        return AppError::malformedProviderResponse(catalogProvider);
    case Kind::syncFailed:
        return AppError::syncFailed(error.text());
    case Kind::notFound:
        return AppError::notFound(catalogProvider);
    case Kind::offline:
        return AppError::offline();
    case Kind::cancelled:
        return AppError::cancelled();
    case Kind::server:
    case Kind::transport:
    case Kind::invalidRequest:
    case Kind::unauthorized:
        break;
    }
    return AppError::apiUnavailable(catalogProvider);
}

} // namespace

AppError asAppError(const std::exception_ptr& failure)
{
    try {
        // Rethrowing a null pointer is undefined, so callers must pass a captured exception.
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error;
    } catch (const CatalogProviderError& error) {
        return fromProviderError(error);
    } catch (const CancellationError&) {
        return AppError::cancelled();
    } catch (const URLError& error) {
        // Other URL errors leave the handler and reach the final return, so a timeout reads as
        // apiUnavailable.
        if (error.code() == URLErrorCode::notConnectedToInternet) {
            return AppError::offline();
        }
    } catch (...) {
    }
    return AppError::apiUnavailable(catalogProvider);
}

} // namespace tessavane
