#pragma once

#include "ui/components/tz_stat_card.h"

#include <QWidget>

#include <vector>

namespace tessavane {

class HomeMetricCardGrid;
struct CollectionPricingSummary;
struct CollectionSnapshot;
struct HomeActivityTotals;

// The collection block of the home page: its heading over six stat cards (copies, distinct cards, sets, value with
// its price coverage, added this week, added this month).
class HomeCollectionSnapshotGrid : public QWidget {
    Q_OBJECT

public:
    HomeCollectionSnapshotGrid(const CollectionSnapshot& snapshot, const CollectionPricingSummary& pricingSummary,
                               bool pricingLoaded, const HomeActivityTotals& activity, QWidget* parent = nullptr);

    // Always six, in the order shown; counts as plain digits.
    static std::vector<TzStatCard::Content> metricCards(const CollectionSnapshot& snapshot,
                                                        const CollectionPricingSummary& pricingSummary,
                                                        bool pricingLoaded, const HomeActivityTotals& activity);

    HomeMetricCardGrid* grid() const { return m_grid; }

private:
    HomeMetricCardGrid* m_grid;
};

} // namespace tessavane
