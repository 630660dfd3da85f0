#pragma once

#include "models/analytics/analytics_drill_down.h"

#include <QWidget>

#include <functional>

namespace tessavane {

class AnalyticsActionMenu;
class AnalyticsProgressRing;

// One set's completion as a ring that opens the set, over a menu of drill-downs into its missing cards and its
// owned, duplicate and trade stacks. Automation identifiers, from a slug of the set's name, only when exposed.
class AnalyticsSetRingActions : public QWidget {
    Q_OBJECT

public:
    static constexpr double ringDiameter = 84;

    using OnDrill = std::function<void(const AnalyticsDrillDown&)>;

    AnalyticsSetRingActions(const AnalyticsSetProgress& row, std::function<void()> onOpenSet, OnDrill onDrill,
                            bool exposesCertificationIdentifiers, QWidget* parent = nullptr);

    AnalyticsProgressRing* ring() const { return m_ring; }
    AnalyticsActionMenu* menu() const { return m_menu; }

    // "87 / 102" and "15 missing"; the missing count never goes below 0.
    static QString valueText(const AnalyticsSetProgress& row);
    static QString captionText(const AnalyticsSetProgress& row);

private:
    AnalyticsProgressRing* m_ring;
    AnalyticsActionMenu* m_menu;
};

} // namespace tessavane
