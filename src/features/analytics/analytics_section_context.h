#pragma once

#include "foundation/time/iso8601.h"
#include "models/analytics/analytics_dashboard_snapshot.h"
#include "models/analytics/analytics_drill_down.h"
#include "models/collection/collection_query.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QWidget;

namespace tessavane {

class CollectionAnalyticsViewModel;

// What the builders of the page's sections read and call: the snapshot shown, the page's model (none before the
// first load) and the page's two ways out.
struct AnalyticsSectionContext {
    const AnalyticsDashboardSnapshot& snapshot;
    CollectionAnalyticsViewModel* model = nullptr;
    // Where every drill-down of a panel goes.
    std::function<void(const AnalyticsDrillDown&)> route;
    std::function<void(const SeriesID&)> openSeries;
    // The for-trade change of a duplicate stack; none offers no change.
    std::function<void(const CollectionItemID&, bool)> setForTrade;

    // Hands the query to `route` as a collection drill-down; nothing for none or without a model.
    void openCollection(const std::optional<CollectionQuery>& query) const;
};

// The small pieces every section builds its panels from.
namespace AnalyticsSectionParts {

inline constexpr std::string_view dash = "—";

using BrandColor = QColor (*)();
// The error colour below zero, else the success colour.
BrandColor changeColor(const Decimal& change);

// An analytics panel whose object name is "analytics.panel." followed by its title key.
QWidget* panel(std::string_view titleKey, QWidget* accessory, QWidget* content, QWidget* parent);
// Takes the widgets (nulls are skipped) into a leading-aligned column.
QWidget* column(const std::vector<QWidget*>& widgets, int spacing, QWidget* parent);
// Takes the widgets into a centred row; a stretch where a widget is null.
QWidget* row(const std::vector<QWidget*>& widgets, int spacing, QWidget* parent);
QLabel* text(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent);
// A plain text button in the given colour.
QWidget* linkButton(const QString& title, std::function<void()> action, QColor (*color)(), QWidget* parent);
// The content as one button that runs the action, carrying the identifier when given.
QWidget* pressable(QWidget* content, std::function<void()> action, const std::optional<std::string>& identifier,
                   QWidget* parent);
// Takes a built widget off the page at once and deletes it later, since a control inside it may be the one
// reporting the change that replaces it.
void discard(QWidget* widget);
// The money of the amount in the currency, or the dash.
QString money(const std::optional<Decimal>& amount, const std::string& currency);
// The fraction as a percentage with one fraction digit, or the dash.
QString percent(const std::optional<Decimal>& fraction);
QString count(std::int64_t value);
// A label over a value (the dash when none), as the value panels show their figures.
QWidget* compactValue(std::string_view labelKey, const std::optional<QString>& value, QWidget* parent);
// A fraction shown as a percentage with one fraction digit in the current locale.
QString percentOfDouble(double fraction);
// The date in the locale's short style, with the time when asked.
QString dateText(Timestamp date, bool withTime);

} // namespace AnalyticsSectionParts

} // namespace tessavane
