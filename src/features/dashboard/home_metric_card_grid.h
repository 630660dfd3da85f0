#pragma once

#include "ui/components/tz_stat_card.h"

#include <QWidget>

#include <vector>

namespace tessavane {

class HomeRowGridLayout;

// Stat cards in rows of equal cells: as many per row as the metric rule gives for the measured width, three
// before the first measurement.
class HomeMetricCardGrid : public QWidget {
    Q_OBJECT

public:
    explicit HomeMetricCardGrid(const std::vector<TzStatCard::Content>& cards, QWidget* parent = nullptr);

    const std::vector<TzStatCard*>& cards() const { return m_cards; }
    int columnCount() const;

private:
    std::vector<TzStatCard*> m_cards;
    HomeRowGridLayout* m_layout;
};

} // namespace tessavane
