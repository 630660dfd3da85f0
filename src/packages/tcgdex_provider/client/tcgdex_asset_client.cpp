/*
 * Fetches card pictures by handing each request to the shared scheduler, with a callback that
 * performs the transfer once the scheduler has prepared the request. fetchData uses the address
 * exactly as given, so callers apply canFetch and resolvedFetchURL themselves beforehand.
 */
#include "packages/tcgdex_provider/client/tcgdex_asset_client.h"

#include "domain/models/catalog_ingest/catalog_provider_error.h"
#include "packages/tcgdex_provider/client/tcgdex_http_client.h"
#include "packages/tcgdex_provider/client/tcgdex_image_url.h"
#include "packages/tcgdex_provider/scheduling/http_tcgdex_transport.h"

namespace tessavane {

// The scheduler must not be null, since fetchData and promote use it unchecked.
TCGdexAssetClient::TCGdexAssetClient(std::shared_ptr<TCGdexRequestScheduler> scheduler,
                                     std::shared_ptr<TCGdexTransport> transport)
    : m_scheduler(std::move(scheduler))
    , m_transport(transport ? std::move(transport) : makeProductionTCGdexTransport(transportTimeoutSeconds))
{
}

bool TCGdexAssetClient::canFetch(const std::string& url) const
{
    return TCGdexImageURL::isTCGdexAssetHost(url);
}

std::string TCGdexAssetClient::resolvedFetchURL(const std::string& url, CatalogArtworkKind kind) const
{
    return TCGdexImageURL::resolved(url, kind);
}

std::vector<std::uint8_t> TCGdexAssetClient::fetchData(const std::string& url,
                                                       const std::optional<std::string>& dedupeKey,
                                                       CatalogRequestPriority priority)
{
    // The callback holds its own shared pointer rather than this client, so the transport lives as
    // long as the callback does.
    const auto transport = m_transport;
    const auto body =
        m_scheduler->fetch(url, TCGdexRequestClass::other, dedupeKey, priority,
                           [transport](const HTTPRequest& prepared, const CancellationToken& cancellation) {
                               // The prepared request is const, so the header is changed in a
                               // copy. Only an existing "Accept" header is replaced; none is
                               // added.
                               auto request = prepared;
                               for (auto& header : request.headers) {
                                   if (header.name == "Accept") {
                                       header.value = "image/*,application/octet-stream";
                                   }
                               }
                               auto result = transport->data(request, cancellation);
                               if (!result.response) {
                                   // Thrown inside the callback, so the failure passes through the
                                   // scheduler.
                                   throw CatalogProviderError::transport("Missing HTTP response");
                               }
                               auto response = std::move(*result.response);
                               // The transport delivers the body apart from the response, and the
                               // scheduler expects one object holding both.
                               response.body = std::move(result.body);
                               return response;
                           });
    return std::vector<std::uint8_t>(body.begin(), body.end());
}

// Takes effect through the key alone, so it has to be the dedupeKey that was given to fetchData.
void TCGdexAssetClient::promote(const std::string& dedupeKey, CatalogRequestPriority priority)
{
    m_scheduler->promote(dedupeKey, priority);
}

} // namespace tessavane
