/*
 * Fetches pictures through the shared request scheduler, and only from URLs on the asset root. A
 * catalog URL is first rewritten onto the root and pointed at the file for its artwork kind; the
 * fetch then checks the URL again and queues a job that runs on the transport. A refused URL ends
 * in an error before anything is queued. The mutex guards only the record of refusals already
 * logged.
 */
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"

#include "data/providers/tcgdex/client/tcgdex_http_client.h"
#include "data/providers/tcgdex/client/tcgdex_image_url.h"
#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "foundation/network/url_reference.h"
#include "models/catalog_ingest/catalog_provider_error.h"

namespace tessavane {

TCGdexAssetClient::TCGdexAssetClient(std::shared_ptr<TCGdexRequestScheduler> scheduler,
                                     std::shared_ptr<TCGdexTransport> transport, std::optional<TCGdexAssetRoot> root)
    : m_scheduler(std::move(scheduler))
    , m_transport(transport ? std::move(transport) : makeProductionTCGdexTransport(transportTimeoutSeconds))
    , m_root(root ? std::move(*root) : TCGdexAssetRoot::current())
{
}

bool TCGdexAssetClient::canFetch(const std::string& url) const
{
    const auto scheme = URLReference::scheme(url);
    return (scheme == "https" || scheme == "http") && !TCGdexURL::host(url).empty();
}

std::string TCGdexAssetClient::resolvedFetchURL(const std::string& url, CatalogArtworkKind kind) const
{
    // Placing comes first, so the kind's file is chosen on the final address.
    return TCGdexImageURL::resolved(m_root.placed(url).value_or(url), kind);
}

void TCGdexAssetClient::logRefusalOnce(const std::string& url)
{
    {
        std::lock_guard lock(m_mutex);
        // Clearing before the insert keeps the set within its maximum; a URL refused earlier may
        // then be logged once more.
        if (m_loggedRefusals.size() >= maximumLoggedRefusals) {
            m_loggedRefusals.clear();
        }
        if (!m_loggedRefusals.insert(url).second) {
            return;
        }
    }
    // Logged after the lock is released, so other threads do not wait on the log.
    TCGdexLog::error("[TCGdex] picture-refused url=" + url + " reason=outside-asset-root root=" + m_root.text());
}

std::vector<std::uint8_t> TCGdexAssetClient::fetchData(const std::string& url,
                                                       const std::optional<std::string>& dedupeKey,
                                                       CatalogRequestPriority priority)
{
    // Callers hand in resolvedFetchURL's answer; anything else reaching here is placed first.
    const auto placed = m_root.contains(url) ? std::optional(url) : m_root.placed(url);
    if (!placed) {
        logRefusalOnce(url);
        throw CatalogProviderError::invalidRequest();
    }
    // The job captures its own shared pointer instead of this, so it does not rely on the client's
    // lifetime to reach the transport.
    const auto transport = m_transport;
    const auto body = m_scheduler->fetch(
        *placed, TCGdexRequestClass::other, dedupeKey, priority,
        [transport](const HTTPRequest& prepared, const CancellationToken& cancellation) {
            // The prepared request is const, so a copy takes the new value. Only an existing
            // Accept header is changed; none is added.
            auto request = prepared;
            for (auto& header : request.headers) {
                if (header.name == "Accept") {
                    header.value = "image/*,application/octet-stream";
                }
            }
            auto result = transport->data(request, cancellation);
            if (!result.response) {
                throw CatalogProviderError::transport("Missing HTTP response");
            }
            // Transport results carry head and body apart; the scheduler's job has to return them
            // as one response.
            auto response = std::move(*result.response);
            response.body = std::move(result.body);
            return response;
        },
        TCGdexAttempts::once);
    return std::vector<std::uint8_t>(body.begin(), body.end());
}

void TCGdexAssetClient::promote(const std::string& dedupeKey, CatalogRequestPriority priority)
{
    m_scheduler->promote(dedupeKey, priority);
}

} // namespace tessavane
