/*
 * Builds the tracked-sets block: a header with a button that shows all, over a body that is a
 * grid, a carousel or an empty card. The section's constructor picks the body once and passes the
 * rows and the tile factory on to it; none of these classes stores them, so new data needs a new
 * section. Grid tiles are placed by the row layout, carousel tiles by the strip. The button's
 * click goes to the caller's callback.
 */
#include "features/dashboard/home_tracked_sets_section.h"

#include "features/dashboard/home_dashboard_grids.h"
#include "features/dashboard/home_horizontal_carousel.h"
#include "features/dashboard/home_plain_button.h"
#include "features/dashboard/home_row_grid_layout.h"
#include "features/dashboard/home_text_label.h"
#include "foundation/localization/localized_format.h"
#include "models/collection_progress/tracked_set_progress.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QWidget* emptyCard(QWidget* parent)
{
    auto* card = new TessavaneSurface(&TessavaneColor::surface, 12, false, parent);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    auto* title = new HomeTextLabel(localizedText("home.no_tracked_sets"), TessavaneTypography::headline(),
                                    &TessavaneColor::textPrimary, card);
    auto* detail = new HomeTextLabel(localizedText("home.no_tracked_sets_detail"), TessavaneTypography::body(),
                                     &TessavaneColor::textSecondary, card);
    detail->setWordWrap(true);
    stack->addWidget(title);
    stack->addWidget(detail);
    // The card's name joins both texts, title first, so that the card can be announced as a whole.
    card->setAccessibleName(title->text() + QStringLiteral(", ") + detail->text());
    return card;
}

QAbstractButton* makeViewAllButton(std::int64_t totalCount, QWidget* parent)
{
    QFont font = TessavaneTypography::caption();
    font.setWeight(QFont::DemiBold);
    // Made without a parent because the button that will hold it does not exist yet; it is passed
    // to that button just below.
    auto* label = new HomeTextLabel(localizedText("home.view_all_tracked"), font, &TessavaneColor::accent);
    label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    label->setMinimumSize(120, 32);
    auto* button = new HomePlainButton(label, parent);
    button->setMinimumSize(120, 32);
    // The fixed vertical policy keeps a taller header row from stretching the button.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setAccessibleName(localizedText("home.view_all_tracked"));
    // The count is the button's value; the kit's controls speak their value as the description.
    button->setAccessibleDescription(QString::fromStdString(formatLocalizedInteger(totalCount)));
    button->setToolTip(localizedText("more.wishlist"));
    return button;
}

} // namespace

HomeTrackedGoalGrid::HomeTrackedGoalGrid(const std::vector<TrackedSetProgress>& rows,
                                         const HomeTrackedSetTileFactory& tile, QWidget* parent)
    : QWidget(parent)
    , m_layout(new HomeRowGridLayout({.columns = &HomeDashboardGrids::trackedGoalColumns,
                                      .cells = HomeRowGridLayout::Cells::equal,
                                      .centred = false},
                                     this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Fewer columns mean more rows, so the height has to be asked for at a given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const auto& row : rows) {
        // The grid is passed as the parent at once, and the tiles keep the order of the rows.
        QWidget* widget = tile(row, this);
        m_layout->addWidget(widget);
        m_tiles.push_back(widget);
    }
}

int HomeTrackedGoalGrid::columnCount() const
{
    return m_layout->columnCount();
}

HomeTrackedSetCarousel::HomeTrackedSetCarousel(const std::vector<TrackedSetProgress>& rows,
                                               const HomeTrackedSetTileFactory& tile, QWidget* parent)
    : QWidget(parent)
{
    std::vector<QWidget*> tiles;
    for (const auto& row : rows) {
        // The strip is constructed from the finished list, so there is no parent to give the tiles
        // yet. The list is then moved into it and is not used here again.
        tiles.push_back(tile(row, nullptr));
    }
    // The last function is handed over uncalled, so the strip can ask for a tile width when it
    // knows its own.
    m_strip = new HomeHorizontalCarousel(Qt::AlignTop, 12, true, "home.trackedSets.carousel", std::move(tiles),
                                         &HomeDashboardGrids::carouselTileWidth, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_strip);
}

HomeTrackedSetsSection::HomeTrackedSetsSection(const std::vector<TrackedSetProgress>& rows, std::int64_t totalCount,
                                               HomeTrackedSetsPresentation presentation,
                                               const HomeTrackedSetTileFactory& tile, std::function<void()> onViewAll,
                                               QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new HomeTextLabel(localizedText("home.tracked_sets"), TessavaneTypography::headline(),
                                        &TessavaneColor::textSecondary, this));
    header->addSpacing(12);
    // The stretch takes up the free width and pushes the button to the trailing edge.
    header->addStretch(1);
    m_viewAll = makeViewAllButton(totalCount, this);
    // The callback moves into the connection and lives as long as it does. It may be empty, and
    // calling an empty std::function throws, hence the check inside.
    connect(m_viewAll, &QAbstractButton::clicked, this, [onViewAll = std::move(onViewAll)] {
        if (onViewAll) {
            onViewAll();
        }
    });
    header->addWidget(m_viewAll);
    stack->addLayout(header);

    // An empty list wins over the requested presentation. Only the rows decide this: the total
    // count goes to the button's description and has no say in the body. One of the three branches
    // always sets the body.
    if (rows.empty()) {
        m_body = emptyCard(this);
    } else if (presentation == HomeTrackedSetsPresentation::horizontalCarousel) {
        m_body = new HomeTrackedSetCarousel(rows, tile, this);
    } else {
        m_body = new HomeTrackedGoalGrid(rows, tile, this);
    }
    stack->addWidget(m_body);
}

} // namespace tessavane
