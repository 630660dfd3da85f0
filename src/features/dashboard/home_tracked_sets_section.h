#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;

namespace tessavane {

class HomeHorizontalCarousel;
class HomeRowGridLayout;
struct TrackedSetProgress;

enum class HomeTrackedSetsPresentation { wrappingGrid, horizontalCarousel };

using HomeTrackedSetTileFactory = std::function<QWidget*(const TrackedSetProgress& row, QWidget* parent)>;

// Tracked-set tiles in rows of equal cells: as many 180-point tiles per row as fit in the measured width, up to
// four before the first measurement.
class HomeTrackedGoalGrid : public QWidget {
    Q_OBJECT

public:
    HomeTrackedGoalGrid(const std::vector<TrackedSetProgress>& rows, const HomeTrackedSetTileFactory& tile,
                        QWidget* parent = nullptr);

    const std::vector<QWidget*>& tiles() const { return m_tiles; }
    int columnCount() const;

private:
    std::vector<QWidget*> m_tiles;
    HomeRowGridLayout* m_layout;
};

// Tracked-set tiles in a sideways strip, each 82 % of the visible width and at most 300 points wide. Automation
// identifier "home.trackedSets.carousel".
class HomeTrackedSetCarousel : public QWidget {
    Q_OBJECT

public:
    HomeTrackedSetCarousel(const std::vector<TrackedSetProgress>& rows, const HomeTrackedSetTileFactory& tile,
                           QWidget* parent = nullptr);

    HomeHorizontalCarousel* strip() const { return m_strip; }

private:
    HomeHorizontalCarousel* m_strip;
};

// The tracked-sets block of the home page: the title with a "view all" button over the tiles, in a grid or a
// carousel, or a card saying no set is tracked.
class HomeTrackedSetsSection : public QWidget {
    Q_OBJECT

public:
    HomeTrackedSetsSection(const std::vector<TrackedSetProgress>& rows, std::int64_t totalCount,
                           HomeTrackedSetsPresentation presentation, const HomeTrackedSetTileFactory& tile,
                           std::function<void()> onViewAll, QWidget* parent = nullptr);

    QAbstractButton* viewAllButton() const { return m_viewAll; }
    // The grid, the carousel or the empty card.
    QWidget* body() const { return m_body; }

private:
    QAbstractButton* m_viewAll;
    QWidget* m_body;
};

} // namespace tessavane
