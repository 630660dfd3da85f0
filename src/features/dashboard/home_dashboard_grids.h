#pragma once

namespace tessavane::HomeDashboardGrids {

// The grids of the home page keep the last width they were given, starting at 0; a width of 0 or less
// (not measured yet, or a pass that reports none) never replaces a measured one.
class MeasuredWidth {
public:
    double value() const { return m_value; }
    void report(double width)
    {
        if (width > 0) {
            m_value = width;
        }
    }

private:
    double m_value = 0;
};

// Columns of the metric cards: the dashboard's metric rule once measured, 3 before; never fewer than 1.
int metricColumns(double measuredWidth, int cardCount);
// Columns of the tracked-set tiles: as many 180-point tiles with 12 between as fit, at most one per row item;
// min(count, 4) before the first measurement; never fewer than 1.
int trackedGoalColumns(double measuredWidth, int rowCount);
// Columns of the 72-point recent-card tiles with 12 between, at most one per record; min(count, 8) before the
// first measurement; never fewer than 1.
int recentCardColumns(double measuredWidth, int recordCount);
// Width of a tracked-set tile in a carousel strip of the given visible width: 82 % of it, never above 300;
// 300 while the strip has no width.
double carouselTileWidth(double visibleWidth);
// Width of the quick-look rail beside a home page of the given width.
double quickLookRailWidth(double pageWidth);

} // namespace tessavane::HomeDashboardGrids
