#pragma once

#include "features/pricing/pricing_screen_dependencies.h"
#include "foundation/ids/typed_id.h"
#include "models/pricing/marketplace_comparison.h"
#include "models/pricing/marketplace_listing.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One card's stored market prices marketplace by marketplace, each with the link to its product or to a search for
// the card, and the current listings with a raw and a graded filter. Reads everything once per load, on worker
// threads: the card, the marketplaces, the products and the newest snapshots, then the listings. Writes nothing; a
// failed read counts as empty, an unreadable card leaves both lists as they were. Main thread only.
class ComparePricesViewModel : public QObject {
    Q_OBJECT

public:
    ComparePricesViewModel(CardID cardID, std::optional<PricingScreenDependencies> dependencies,
                           QObject* parent = nullptr);

    const CardID& cardID() const { return m_cardID; }
    const std::vector<MarketplaceComparison>& comparisons() const { return m_comparisons; }
    const std::vector<MarketplaceListing>& listings() const { return m_listings; }
    void setShowGradedOnly(bool on);
    void setShowRawOnly(bool on);
    // The listings after the two toggles: raw drops all but raw ones, graded all but graded ones.
    std::vector<MarketplaceListing> filteredListings() const;
    // The comparisons that get a reference card: marketplaces that price, or have a snapshot anyway.
    std::vector<MarketplaceComparison> referenceComparisons() const;
    // The comparisons that get a search-link row: marketplaces with listings.
    std::vector<MarketplaceComparison> listingComparisons() const;

    QCoro::Task<void> load();

    // The grading company and grade that are present, joined by a space.
    static std::string gradingText(const MarketplaceListing& listing);

signals:
    void comparisonsChanged();
    void listingsChanged();
    void filtersChanged();

private:
    CardID m_cardID;
    std::optional<PricingScreenDependencies> m_dependencies;
    std::vector<MarketplaceComparison> m_comparisons;
    std::vector<MarketplaceListing> m_listings;
    bool m_showGradedOnly = false;
    bool m_showRawOnly = false;
};

} // namespace tessavane
