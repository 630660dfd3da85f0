#pragma once

#include "features/analytics/analytics_pressable_widget.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace tessavane {

class AnalyticsFittedLabel;

// One completion figure as a ring: a track, a clockwise arc from the top for the completed fraction (clamped to 0
// to 1, coloured by the unclamped fraction) and the rounded percentage inside; the title, value and caption under
// it. With an action the whole component is a button carrying the given automation identifier.
class AnalyticsProgressRing : public AnalyticsPressableWidget {
    Q_OBJECT

public:
    static constexpr double lineWidth = 7;
    static constexpr int spacing = 6;

    struct Content {
        double progress = 0;
        // Shown as given.
        QString title;
        QString value;
        QString caption;
        double diameter = 64;
    };

    AnalyticsProgressRing(Content content, std::function<void()> action = {},
                          const std::optional<std::string>& accessibilityID = std::nullopt, QWidget* parent = nullptr);

    // The nearest whole percent of the fraction clamped to 0 to 1, halves away from zero; 0% for a negative
    // fraction or one that is not a number.
    static QString percentText(double progress);
    // The part of the circle the arc covers.
    static double arcFraction(double progress);

    const Content& content() const { return m_content; }

private:
    Content m_content;
};

} // namespace tessavane
