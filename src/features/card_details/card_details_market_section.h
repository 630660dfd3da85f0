#pragma once

#include "models/card_details/card_details_snapshot.h"
#include "models/pricing/marketplace_comparison.h"
#include "ui/platform/external_link_opener.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;

namespace tessavane {

// The card's market value with its source and date, the owned value, the focused copy's gain or loss, the price
// figures behind the estimate ("cardDetails.priceSource"), the price actions ("cardDetails.marketActions") and one
// link per marketplace ("cardDetails.marketplace." + code). Reads only what it is given and writes nothing.
class CardDetailsMarketSection : public QWidget {
    Q_OBJECT

public:
    // What the page hands the section besides its data.
    struct Actions {
        // Opens the focused copy's manual value editor.
        std::function<void()> onSetManual;
        // Starts the price refresh of this card.
        std::function<void()> onRefresh;
        // Push the price comparison and the price history (of a variant, or of every one) on the page's stack.
        std::function<void(const CardID&)> openComparePrices;
        std::function<void(const CardID&, const std::optional<CardVariantID>&)> openPriceHistory;
        // Only http and https links reach it.
        ExternalLinkOpener openLink = desktopLinkOpener();
    };

    CardDetailsMarketSection(const CardDetailsSnapshot& snapshot, std::vector<MarketplaceComparison> marketplaces,
                             bool isRefreshingPrice, const std::string& updatedCaption, Actions actions,
                             QWidget* parent = nullptr);

    // The price-source details, folded away at first; null without a market valuation.
    QAbstractButton* priceSourceToggle() const { return m_priceSourceToggle; }
    QWidget* priceSourceContent() const { return m_priceSourceContent; }
    // In the order received.
    const std::vector<QAbstractButton*>& marketplaceLinks() const { return m_marketplaceLinks; }

private:
    QAbstractButton* m_priceSourceToggle = nullptr;
    QWidget* m_priceSourceContent = nullptr;
    std::vector<QAbstractButton*> m_marketplaceLinks;
};

} // namespace tessavane
