#pragma once

#include "foundation/ids/typed_id.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/missing_catalog_price_row.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tessavane {

class CatalogPriceBuildControls;
class CollectionMissingPriceRefreshing;
class PricingBuildMonitor;
class PricingLedgerListing;
class PricingPageReloading;
class PricingRequestCoordinator;

// The price refreshes the pricing page starts: the collection's items without a usable price, ending with a result
// line, and one row's card at a time, each row marked refreshing while its request is in flight. Each property
// notifies only a real change. Main thread only.
class PricingPageRefreshes final : public QObject {
    Q_OBJECT

public:
    struct Services {
        // None: the missing prices are never refreshed.
        std::shared_ptr<CollectionMissingPriceRefreshing> collectionRefresh;
        // None: a row's refresh fails as unavailable.
        std::shared_ptr<PricingRequestCoordinator> coordinator;
        std::shared_ptr<CatalogPriceBuildControls> priceBuild;
    };

    // The listing, the monitor and the page outlive the refreshes.
    PricingPageRefreshes(Services services, const PricingLedgerListing& listing, PricingBuildMonitor& monitor,
                         PricingPageReloading& page, QObject* parent = nullptr);

    const std::optional<std::string>& missingRefreshSummary() const { return m_missingRefreshSummary; }
    // The keys of the rows with a request in flight: ledger rows by item, missing rows by their row key.
    const std::set<std::string>& refreshingRowIDs() const { return m_refreshingRowIDs; }

    // The owned items without a usable price; then the result line. Never fails.
    QCoro::Task<void> refreshMissingPrices();
    // One row's card, then a reload; rethrows the request's failure. A second call for a row in flight returns.
    QCoro::Task<void> refreshCollectionRow(CollectionPricingLedgerRow row);
    QCoro::Task<void> refreshMissingRow(MissingCatalogPriceRow row);

signals:
    void missingRefreshSummaryChanged();
    void refreshingRowIDsChanged();

private:
    void setMissingRefreshSummary(std::optional<std::string> summary);
    void setRowRefreshing(const std::string& key, bool refreshing);
    QCoro::Task<void> refreshCard(std::string key, CardID cardID, std::optional<CardVariantID> variantID,
                                  bool reloadsMissingFirst);

    Services m_services;
    const PricingLedgerListing& m_listing;
    PricingBuildMonitor& m_monitor;
    PricingPageReloading& m_page;
    std::optional<std::string> m_missingRefreshSummary;
    std::set<std::string> m_refreshingRowIDs;
};

} // namespace tessavane
