#pragma once

#include "packages/tcgdex_provider/catalog_provider/catalog_provider.h"
#include "packages/tcgdex_provider/scheduling/tcgdex_request_scheduler.h"
#include "packages/tcgdex_provider/scheduling/tcgdex_transport.h"

#include <memory>

namespace tessavane {

// Pictures from the TCGdex image host, through the same scheduler as the API requests (class other), so both
// share spacing, slots, cool-down and de-duplication.
class TCGdexAssetClient : public CatalogAssetProvider {
public:
    static constexpr double transportTimeoutSeconds = 20;

    // Without a transport, its own production one with a 20 s time-out.
    explicit TCGdexAssetClient(std::shared_ptr<TCGdexRequestScheduler> scheduler,
                               std::shared_ptr<TCGdexTransport> transport = nullptr);

    bool canFetch(const std::string& url) const override;
    std::string resolvedFetchURL(const std::string& url, CatalogArtworkKind kind) const override;
    // Throws CatalogProviderError (notFound for a 404).
    std::vector<std::uint8_t> fetchData(const std::string& url, const std::optional<std::string>& dedupeKey,
                                        CatalogRequestPriority priority) override;
    void promote(const std::string& dedupeKey, CatalogRequestPriority priority) override;

    const std::shared_ptr<TCGdexRequestScheduler>& scheduler() const { return m_scheduler; }

private:
    std::shared_ptr<TCGdexRequestScheduler> m_scheduler;
    std::shared_ptr<TCGdexTransport> m_transport;
};

} // namespace tessavane
