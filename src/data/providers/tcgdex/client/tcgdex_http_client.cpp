/*
 * Sends catalog requests through a scheduler that decides when the transport is called, and turns
 * failed decoding into a logged provider error. getData() hands the scheduler a callback that
 * performs the exchange; the header's get() decodes the returned bytes and passes any exception to
 * failDecoding(). The session methods forward to the same scheduler, so clients that share it also
 * share its metrics and its cancellation.
 */
#include "data/providers/tcgdex/client/tcgdex_http_client.h"

#include "data/providers/tcgdex/client/tcgdex_log.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "foundation/errors/app_error.h"
#include "models/catalog_ingest/catalog_provider_error.h"

namespace tessavane {

TCGdexHTTPClient::TCGdexHTTPClient(TCGdexConfiguration configuration, std::shared_ptr<TCGdexRequestScheduler> scheduler,
                                   std::shared_ptr<TCGdexTransport> transport)
    : m_scheduler(std::move(scheduler))
    , m_transport(std::move(transport))
    , m_configuration(std::move(configuration))
{
    // The members are already initialised when this body runs, so both fallbacks read the stored
    // configuration and not the moved-from parameter.
    if (!m_scheduler) {
        m_scheduler = std::make_shared<TCGdexRequestScheduler>(
            m_configuration, std::nullopt, std::make_shared<SystemTCGdexClock>(),
            std::make_shared<NoOpTCGdexRequestObserver>(), std::make_shared<NoOpTCGdexTrafficGate>());
    }
    if (!m_transport) {
        m_transport = makeProductionTCGdexTransport(m_configuration.requestTimeout);
    }
}

TCGdexHTTPClient::TCGdexHTTPClient(std::shared_ptr<TCGdexRequestScheduler> scheduler,
                                   std::shared_ptr<TCGdexTransport> transport)
    : TCGdexHTTPClient(TCGdexConfiguration::defaultConfiguration(), std::move(scheduler), std::move(transport))
{
}

// The request class is worked out from the URL text itself, so a caller passes just the address,
// the dedupe key and the priority.
std::string TCGdexHTTPClient::getData(const std::string& url, const std::optional<std::string>& dedupeKey,
                                      CatalogRequestPriority priority)
{
    // The callback captures its own shared pointer instead of `this`, so the transport stays alive
    // for as long as the scheduler holds the callback.
    const auto transport = m_transport;
    return m_scheduler->fetch(url, TCGdexRequestClassifier::classifyURL(url), dedupeKey, priority,
                              [transport](const HTTPRequest& request, const CancellationToken& cancellation) {
                                  auto result = transport->data(request, cancellation);
                                  if (!result.response) {
                                      throw CatalogProviderError::transport("Missing HTTP response");
                                  }
                                  // The body arrives beside the response, so it is moved in here;
                                  // whatever the response's own body field held is replaced.
                                  auto response = std::move(*result.response);
                                  response.body = std::move(result.body);
                                  return response;
                              });
}

// Rethrows the stored exception to sort it by type. Each way out throws, which get() relies on, as
// it has no return after its catch block.
void TCGdexHTTPClient::failDecoding(const std::string& url, const std::exception_ptr& failure)
{
    // Just the path goes into the log, without host or query; it is empty when the URL does not
    // parse.
    const auto path = TCGdexURL::path(url);
    std::string description;
    try {
        std::rethrow_exception(failure);
    } catch (const TCGdexDecodingError& error) {
        // A decoding error supplies its own text and is logged under "detail=", while other
        // exceptions are described by describeError() and logged below.
        description = error.what();
        TCGdexLog::error("[TCGdex] decode-failure path=" + path + " detail=" + description);
        throw CatalogProviderError::decoding(description);
    } catch (const std::exception& error) {
        description = describeError(error);
    } catch (...) {
        description = describeError(failure);
    }
    TCGdexLog::error("[TCGdex] decode-failure path=" + path + " " + description);
    throw CatalogProviderError::decoding(description);
}

void TCGdexHTTPClient::beginSyncSession()
{
    m_scheduler->beginSyncSession();
}

TCGdexSyncMetrics TCGdexHTTPClient::currentMetrics() const
{
    return m_scheduler->currentMetrics();
}

// Unlike currentMetrics(), this ends the scheduler's session, so it is not a plain read.
TCGdexSyncMetrics TCGdexHTTPClient::snapshotMetrics()
{
    return m_scheduler->endSyncSession();
}

void TCGdexHTTPClient::endSyncSessionAndLogMetrics()
{
    const auto metrics = m_scheduler->endSyncSession();
    TCGdexLog::info("[TCGdex] Sync metrics\n" + metrics.formattedSummary());
}

// Reaches the whole scheduler, including requests queued by other clients that share it.
void TCGdexHTTPClient::cancelPendingRequests()
{
    m_scheduler->cancelAll();
}

} // namespace tessavane
