#pragma once

#include "models/analytics/analytics_drill_down.h"

#include <QWidget>

#include <functional>
#include <string_view>
#include <vector>

namespace tessavane {

class AnalyticsActionMenu;
class AnalyticsPressableRow;

// The sets ranked five ways for collecting effort (fewest missing, most complete, most owned, most wishlist overlap,
// most duplicate copies), three per category; each line opens its set and offers the set's drill-downs.
class AnalyticsCompletionOpportunities : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t categoryRowLimit = 3;

    using OnDrill = std::function<void(const AnalyticsDrillDown&)>;
    using OnOpenSet = std::function<void(const SetID&)>;

    struct Category {
        std::string_view titleKey;
        std::vector<AnalyticsSetProgress> rows;
    };

    AnalyticsCompletionOpportunities(std::vector<AnalyticsSetProgress> rows, OnOpenSet onOpenSet, OnDrill onDrill,
                                     QWidget* parent = nullptr);

    // The five categories in display order, each with its qualifying rows best first (stable), at most three.
    static std::vector<Category> categories(const std::vector<AnalyticsSetProgress>& rows);
    // "50.0% complete · 1 missing · 0 wishlist · 0 duplicate copies · 0 trade-marked stacks".
    static QString strategyLine(const AnalyticsSetProgress& row);

private:
    QWidget* setLine(const AnalyticsSetProgress& row, QWidget* parent);

    OnOpenSet m_onOpenSet;
    OnDrill m_onDrill;
    std::vector<AnalyticsPressableRow*> m_lines;
    std::vector<AnalyticsActionMenu*> m_menus;
};

} // namespace tessavane
