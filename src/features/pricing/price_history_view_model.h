#pragma once

#include "features/pricing/pricing_screen_dependencies.h"
#include "foundation/ids/typed_id.h"
#include "models/pricing/price_history_points.h"
#include "models/pricing/price_history_range.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessavane {

// One card's stored prices over a period, one marketplace at a time. The first load that finds no marketplaces
// offers those of its history (by name) and selects the first; every change of the period or the marketplace loads
// again. Reads run on worker threads; a failed read counts as empty. Only the newest load started writes. Main
// thread only.
class PriceHistoryViewModel : public QObject {
    Q_OBJECT

public:
    // Without dependencies nothing is ever read.
    PriceHistoryViewModel(CardID cardID, std::optional<CardVariantID> variantID,
                          std::optional<PricingScreenDependencies> dependencies, QObject* parent = nullptr);

    const CardID& cardID() const { return m_cardID; }
    const std::optional<CardVariantID>& variantID() const { return m_variantID; }
    PriceHistoryRange range() const { return m_range; }
    // Loads again when it changes.
    void setRange(PriceHistoryRange range);
    const std::optional<MarketplaceID>& marketplaceID() const { return m_marketplaceID; }
    void setMarketplaceID(std::optional<MarketplaceID> id);
    const std::vector<PriceHistoryPoint>& points() const { return m_points; }
    const std::vector<Marketplace>& marketplaces() const { return m_marketplaces; }
    // Two points at least draw a line.
    bool hasChart() const { return m_points.size() >= 2; }

    QCoro::Task<void> load();

signals:
    void rangeChanged();
    void marketplaceIDChanged();
    void pointsChanged();
    void marketplacesChanged();

private:
    void setPoints(std::vector<PriceHistoryPoint> points);

    CardID m_cardID;
    std::optional<CardVariantID> m_variantID;
    std::optional<PricingScreenDependencies> m_dependencies;
    PriceHistoryRange m_range = PriceHistoryRange::thirtyDays;
    std::optional<MarketplaceID> m_marketplaceID;
    std::vector<PriceHistoryPoint> m_points;
    std::vector<Marketplace> m_marketplaces;
    std::int64_t m_generation = 0;
};

} // namespace tessavane
