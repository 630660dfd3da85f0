#pragma once

#include "models/analytics/analytics_dashboard_controls.h"
#include "models/analytics/analytics_visibility.h"

#include <QWidget>

#include <vector>

class QAction;
class QGridLayout;
class QToolButton;

namespace tessavane {

class CollectionAnalyticsViewModel;
class TzFilterChip;

// The section bar of the analytics page: a grid of chips of the offered sections (each identified
// "analytics.section." + its case) and the customise menu of the five visibility switches. Without a model every
// section is offered, none selected, every switch reads on and changes are ignored. Main thread only.
class AnalyticsSectionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumChipWidth = 108;
    static constexpr int spacing = 6;

    explicit AnalyticsSectionBar(CollectionAnalyticsViewModel* model, QWidget* parent = nullptr);

    // The sections offered under the visibility, in bar order; all of them without a model.
    static std::vector<AnalyticsDashboardSection> offeredSections(const AnalyticsVisibility* visibility);

    // The chip of a section, when offered.
    TzFilterChip* chip(AnalyticsDashboardSection section) const;
    const std::vector<TzFilterChip*>& chips() const { return m_chips; }
    // The switch of a visibility field.
    QAction* visibilityAction(bool AnalyticsVisibility::*field) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildChips();
    void syncSwitches();
    void placeChips();

    CollectionAnalyticsViewModel* m_model;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    std::vector<TzFilterChip*> m_chips;
    std::vector<AnalyticsDashboardSection> m_offered;
    QToolButton* m_customize;
    std::vector<std::pair<bool AnalyticsVisibility::*, QAction*>> m_switches;
    int m_columns = 0;
};

} // namespace tessavane
