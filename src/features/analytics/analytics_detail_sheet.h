#pragma once

#include "models/analytics/analytics_drill_down.h"

#include <QDialog>

#include <functional>
#include <string_view>

namespace tessavane {

class CollectionAnalyticsViewModel;

// One topic of the analytics snapshot in more depth, as a sheet: the ownership figures, the duplicate or trade
// section, the completion opportunities, or the set rings of one completion bucket. Every row that leads elsewhere
// hands its drill-down to `onDrill`; the sheet keeps no state of its own.
class AnalyticsDetailSheet : public QDialog {
    Q_OBJECT

public:
    using OnDrill = std::function<void(const AnalyticsDrillDown&)>;

    AnalyticsDetailSheet(const AnalyticsDetailTopic& topic, const AnalyticsDashboardSnapshot& snapshot, OnDrill onDrill,
                         QWidget* parent = nullptr);

    const AnalyticsDetailTopic& topic() const { return m_topic; }
    QWidget* content() const { return m_content; }

    static std::string_view titleKey(const AnalyticsDetailTopic& topic);
    // The rows of the bucket in snapshot order; none for a bucket identifier outside the six.
    static std::vector<AnalyticsSetProgress> bucketRows(const AnalyticsDashboardSnapshot& snapshot,
                                                        std::string_view bucketID);
    // The sheet's drill-down for a page: clears the model's detail topic, which closes the sheet, then routes.
    static OnDrill closingThenRouting(CollectionAnalyticsViewModel& model, OnDrill route);

private:
    QWidget* ownership(const AnalyticsDashboardSnapshot& snapshot, QWidget* parent);
    QWidget* bucket(const AnalyticsDashboardSnapshot& snapshot, std::string_view bucketID, QWidget* parent);
    void drill(AnalyticsDrillDown::Request request) const;

    AnalyticsDetailTopic m_topic;
    OnDrill m_onDrill;
    QWidget* m_content;
};

} // namespace tessavane
