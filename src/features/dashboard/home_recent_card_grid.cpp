/*
 * Builds the recent-cards block in two forms: a wrapping grid of tiles, and a heading over a
 * message card for when there are none. The grid keeps its own records and asks the caller's
 * factory for one widget per record, then leaves placement and the column count to its row layout.
 * The empty state is fixed once constructed.
 */
#include "features/dashboard/home_recent_card_grid.h"

#include "features/dashboard/home_dashboard_grids.h"
#include "features/dashboard/home_row_grid_layout.h"
#include "features/dashboard/home_text_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QVBoxLayout>

namespace tessavane {

HomeRecentCardGrid::HomeRecentCardGrid(std::vector<CollectionItemRecord> records, const TileFactory& tile,
                                       QWidget* parent)
    : QWidget(parent)
    , m_records(std::move(records))
    , m_layout(new HomeRowGridLayout({.columns = &HomeDashboardGrids::recentCardColumns,
                                      .cells = HomeRowGridLayout::Cells::natural,
                                      .centred = false},
                                     this))
{
    setObjectName(QStringLiteral("home.recent.grid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Matches the layout, whose height grows as a narrower width leaves fewer tiles per row.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Reads the member because the argument has been moved from. Tiles are stored in record order,
    // so one index fits both lists.
    for (const auto& record : m_records) {
        QWidget* widget = tile(record, this);
        m_layout->addWidget(widget);
        m_tiles.push_back(widget);
    }
}

int HomeRecentCardGrid::columnCount() const
{
    return m_layout->columnCount();
}

HomeRecentEmptyState::HomeRecentEmptyState(QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(new HomeTextLabel(localizedText("home.recent"), TessavaneTypography::headline(),
                                       &TessavaneColor::textSecondary, this));

    auto* card = new TessavaneSurface(&TessavaneColor::surface, 12, false, this);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    auto* message = new HomeTextLabel(localizedText("home.no_recent_cards"), TessavaneTypography::body(),
                                      &TessavaneColor::textSecondary, card);
    // An unwrapped label would demand the whole sentence as its minimum width.
    message->setWordWrap(true);
    cardLayout->addWidget(message);
    stack->addWidget(card);
}

} // namespace tessavane
