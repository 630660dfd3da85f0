#pragma once

#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/providers/tcgdex/client/tcgdex_asset_root.h"
#include "data/providers/tcgdex/scheduling/tcgdex_request_scheduler.h"
#include "data/providers/tcgdex/scheduling/tcgdex_transport.h"

#include <memory>
#include <mutex>
#include <unordered_set>

namespace tessavane {

// Pictures from the configured picture root, through the same scheduler as the API requests (class other), so both
// share spacing, slots and de-duplication. Every http(s) picture URL is served here, placed on the root whatever
// origin it names; a picture is tried once, so a failing one holds no slot or cool-down that other pictures wait
// behind (the artwork rules retry it later).
class TCGdexAssetClient : public CatalogAssetProvider {
public:
    static constexpr double transportTimeoutSeconds = 20;
    // Refused URLs remembered so each is logged once; past this many the record starts afresh.
    static constexpr std::size_t maximumLoggedRefusals = 4096;

    // Without a transport, its own production one with a 20 s time-out; without a root, the configured one.
    explicit TCGdexAssetClient(std::shared_ptr<TCGdexRequestScheduler> scheduler,
                               std::shared_ptr<TCGdexTransport> transport = nullptr,
                               std::optional<TCGdexAssetRoot> root = std::nullopt);

    // True for any http or https URL: none is fetched from anywhere but the root.
    bool canFetch(const std::string& url) const override;
    // The URL placed on the root, then the kind's file; a URL the root refuses stays as it is (and is refused when
    // fetched).
    std::string resolvedFetchURL(const std::string& url, CatalogArtworkKind kind) const override;
    // Throws CatalogProviderError (notFound for a 404, invalidRequest for a URL outside the root, logged once).
    std::vector<std::uint8_t> fetchData(const std::string& url, const std::optional<std::string>& dedupeKey,
                                        CatalogRequestPriority priority) override;
    void promote(const std::string& dedupeKey, CatalogRequestPriority priority) override;

    const std::shared_ptr<TCGdexRequestScheduler>& scheduler() const { return m_scheduler; }

    const TCGdexAssetRoot& root() const { return m_root; }

private:
    void logRefusalOnce(const std::string& url);

    std::shared_ptr<TCGdexRequestScheduler> m_scheduler;
    std::shared_ptr<TCGdexTransport> m_transport;
    TCGdexAssetRoot m_root;
    std::mutex m_mutex;
    std::unordered_set<std::string> m_loggedRefusals;
};

} // namespace tessavane
