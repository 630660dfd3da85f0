/*
 * Builds one stat card per content, in the given order, and leaves their placement to a row layout
 * that gets its column count from metricColumns().
 */
#include "features/dashboard/home_metric_card_grid.h"

#include "features/dashboard/home_dashboard_grids.h"
#include "features/dashboard/home_row_grid_layout.h"

namespace tessavane {

HomeMetricCardGrid::HomeMetricCardGrid(const std::vector<TzStatCard::Content>& cards, QWidget* parent)
    : QWidget(parent)
    , m_layout(new HomeRowGridLayout(
          {.columns = &HomeDashboardGrids::metricColumns, .cells = HomeRowGridLayout::Cells::equal, .centred = true},
          this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The number of rows depends on the width, so a parent layout has to ask for the height that
    // fits it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const auto& content : cards) {
        auto* card = new TzStatCard(content, this);
        m_layout->addWidget(card);
        m_cards.push_back(card);
    }
}

int HomeMetricCardGrid::columnCount() const
{
    return m_layout->columnCount();
}

} // namespace tessavane
