#pragma once

#include "data/providers/tcgdex/client/tcgdex_configuration.h"
#include "data/providers/tcgdex/client/tcgdex_sync_metrics.h"
#include "data/providers/tcgdex/records/tcgdex_decoding_error.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/providers/tcgdex/scheduling/tcgdex_transport.h"
#include "models/catalog/catalog_request_priority.h"

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace tessavane {

// The door to the card API: requests go through the shared scheduler and the client's transport, answers are
// decoded by the caller's function, failures described and logged. Copies share scheduler and transport.
class TCGdexHTTPClient {
public:
    template <typename Record> struct Response {
        Record record;
        std::string bytes;
    };

    // Without a scheduler one is made with the system clock and no observer or traffic gate; without a transport,
    // the production one with the configuration's time-out.
    explicit TCGdexHTTPClient(TCGdexConfiguration configuration,
                              std::shared_ptr<TCGdexRequestScheduler> scheduler = nullptr,
                              std::shared_ptr<TCGdexTransport> transport = nullptr);
    // The default configuration.
    explicit TCGdexHTTPClient(std::shared_ptr<TCGdexRequestScheduler> scheduler,
                              std::shared_ptr<TCGdexTransport> transport = nullptr);

    const std::shared_ptr<TCGdexRequestScheduler>& scheduler() const { return m_scheduler; }
    const std::shared_ptr<TCGdexTransport>& transport() const { return m_transport; }
    const TCGdexConfiguration& configuration() const { return m_configuration; }

    // The body bytes; throws CatalogProviderError.
    std::string getData(const std::string& url, const std::optional<std::string>& dedupeKey = std::nullopt,
                        CatalogRequestPriority priority = CatalogRequestPriority::background);

    // The bytes decoded by `decode(bytes)`, with the bytes. A failing decode is logged as "[TCGdex] decode-failure"
    // and thrown as CatalogProviderError::decoding.
    template <typename Decode>
    auto get(const std::string& url, Decode&& decode, const std::optional<std::string>& dedupeKey = std::nullopt,
             CatalogRequestPriority priority = CatalogRequestPriority::background)
        -> Response<std::invoke_result_t<Decode, const std::string&>>
    {
        auto bytes = getData(url, dedupeKey, priority);
        try {
            auto record = std::forward<Decode>(decode)(static_cast<const std::string&>(bytes));
            return {std::move(record), std::move(bytes)};
        } catch (...) {
            failDecoding(url, std::current_exception());
        }
    }

    void beginSyncSession();
    TCGdexSyncMetrics currentMetrics() const;
    // Stamps the session end and returns the metrics.
    TCGdexSyncMetrics snapshotMetrics();
    // Stamps the session end and logs "[TCGdex] Sync metrics" with the summary.
    void endSyncSessionAndLogMetrics();
    void cancelPendingRequests();

private:
    [[noreturn]] static void failDecoding(const std::string& url, const std::exception_ptr& failure);

    std::shared_ptr<TCGdexRequestScheduler> m_scheduler;
    std::shared_ptr<TCGdexTransport> m_transport;
    TCGdexConfiguration m_configuration;
};

} // namespace tessavane
