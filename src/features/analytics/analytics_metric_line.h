#pragma once

#include "features/analytics/analytics_palette.h"
#include "features/analytics/analytics_pressable_widget.h"
#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What one legend or ranked-list line shows, from the leading side: an optional rank, a colour swatch, the name
// (never read as markup), a flexible gap, the annotation and an optional percentage.
struct AnalyticsMetricLineContent {
    enum class Swatch {
        // A circle of 8 points.
        dot,
        // A rounded square of 10 points.
        square,
    };

    std::optional<QString> rank;
    AnalyticsColor color = AnalyticsBrandColor::accent;
    Swatch swatch = Swatch::dot;
    QString name;
    bool semiboldName = false;
    QString annotation;
    std::optional<QString> percent;
    // Between the parts: 6 in legends, 8 in ranked lists.
    double spacing = 6;
};

// One line of a legend or a ranked list. With an action the whole line is a button (its gap included) that calls
// the action once per click and carries the given automation identifier; without one it is plain content.
class AnalyticsMetricLine : public AnalyticsPressableWidget {
    Q_OBJECT

public:
    static constexpr double rankWidth = 16;

    AnalyticsMetricLine(AnalyticsMetricLineContent content, std::function<void()> action,
                        const std::optional<std::string>& identifier, QWidget* parent = nullptr);

    // The line of one metric row: with `onSelect`, a button handing over the row and carrying the identifier
    // `identifier` gives it.
    static AnalyticsMetricLine* forMetric(AnalyticsMetricLineContent content, const AnalyticsNamedMetric& metric,
                                          const std::function<void(const AnalyticsNamedMetric&)>& onSelect,
                                          const std::function<std::string(const AnalyticsNamedMetric&)>& identifier,
                                          QWidget* parent);

    const AnalyticsMetricLineContent& content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // A text of the line, shaped once per size: shaping is most of what a paint of many lines costs.
    struct PlacedText {
        QStaticText text;
        QPointF at;
        QFont font;
        QColor (*colour)();
    };

    const std::vector<PlacedText>& placedTexts() const;

    AnalyticsMetricLineContent m_content;
    mutable QSize m_placedSize;
    mutable std::vector<PlacedText> m_placedTexts;
    // The swatch as last blitted, for its colour and line height.
    QImage m_swatchImage;
    QColor m_swatchColour;
    int m_swatchHeight = -1;
};

} // namespace tessavane
