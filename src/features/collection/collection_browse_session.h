#pragma once

#include "models/collection/collection_query.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tessavane {

// The collection page's browse state that outlives the page: search text, query and analytics drill-downs.
// One session per desktop workspace, used on the main thread. A drill-down puts the user's own query and search
// text aside and shows the analytics subset; leaving it puts them back.
class CollectionBrowseSession : public QObject {
    Q_OBJECT

public:
    explicit CollectionBrowseSession(QObject* parent = nullptr);

    const QString& searchText() const { return m_searchText; }
    const CollectionQuery& query() const { return m_query; }
    int analyticsDrillGeneration() const { return m_analyticsDrillGeneration; }
    bool isInAnalyticsDrillDown() const { return m_queryBeforeAnalytics.has_value(); }

    // Each setter stores an equal value silently and notifies only a real change.
    void setSearchText(const QString& text);
    void setQuery(const CollectionQuery& query);
    void setAnalyticsDrillGeneration(int generation);

    // Shows the drill-down's filters in the current sort, without text, and counts the drill-down.
    void applyAnalyticsDrillDown(const CollectionQuery& drillDown);
    // Leaves a drill-down; outside one, clears the filters and the search instead.
    void clearAnalyticsContext();
    // Puts back the query and search text saved when a drill-down began; forgets them either way.
    void restoreBrowsePreferences();

signals:
    void searchTextChanged();
    void queryChanged();
    void analyticsDrillGenerationChanged();

private:
    QString m_searchText;
    CollectionQuery m_query;
    int m_analyticsDrillGeneration = 0;
    // The user's own state, kept only while a drill-down is shown.
    std::optional<CollectionQuery> m_queryBeforeAnalytics;
    QString m_searchBeforeAnalytics;
};

} // namespace tessavane
