#pragma once

#include "models/analytics/analytics_filter_chip.h"
#include "models/analytics/analytics_query_origin.h"
#include "models/collection/collection_query.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tessavane {

class DesktopPageScroll;

// Where a collection drill-down came from ("Analytics › Duplicate Copies") over one removable chip per constraint
// and, with an origin, a button that drops the whole analytics context. Shows nothing for a query with neither an
// origin nor a chip. The host owns the query: the callbacks only report what was pressed.
class CollectionAnalyticsFilterBar : public QWidget {
    Q_OBJECT

public:
    using OnRemove = std::function<void(const AnalyticsFilterChip&)>;

    CollectionAnalyticsFilterBar(const CollectionQuery& query, OnRemove onRemove, std::function<void()> onClearAll,
                                 QWidget* parent = nullptr);

    // Rebuilds for the host's new query.
    void setQuery(const CollectionQuery& query);

    bool showsContent() const { return m_showsContent; }
    // Null without an origin.
    QLabel* originLabel() const { return m_origin; }
    // In chip order.
    std::vector<QAbstractButton*> chipButtons() const { return m_chips; }
    // Null without an origin.
    QAbstractButton* clearAllButton() const { return m_clearAll; }

    static QString originText(AnalyticsQueryOrigin origin);

private:
    void rebuild(const CollectionQuery& query);

    OnRemove m_onRemove;
    std::function<void()> m_onClearAll;
    QVBoxLayout* m_column;
    DesktopPageScroll* m_scroll;
    QWidget* m_row = nullptr;
    QLabel* m_origin = nullptr;
    std::vector<QAbstractButton*> m_chips;
    QAbstractButton* m_clearAll = nullptr;
    bool m_showsContent = false;
};

} // namespace tessavane
