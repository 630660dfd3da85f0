#pragma once

#include "models/analytics/analytics_dashboard_snapshot.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class AnalyticsFittedLabel;

// What one headline card shows.
struct AnalyticsKPICardContent {
    std::string_view labelKey;
    // Formatted; shown as it is.
    QString value;
    bool highlight = false;
    // The automation identifier of the value text.
    std::optional<std::string> identifier;
    // Shown when the pointer rests on the card; empty for none.
    QString toolTip;

    friend bool operator==(const AnalyticsKPICardContent&, const AnalyticsKPICardContent&) = default;
};

// One headline figure: a muted one-line label over a one-line value (in the accent colour when highlighted) on the
// elevated surface. The label shrinks to 85 % and the value to 70 % before they are cut.
class AnalyticsKPICard : public QWidget {
    Q_OBJECT

public:
    explicit AnalyticsKPICard(const AnalyticsKPICardContent& content, QWidget* parent = nullptr);

    AnalyticsFittedLabel* labelText() const { return m_label; }
    AnalyticsFittedLabel* valueText() const { return m_value; }
    bool isHighlighted() const { return m_highlight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnalyticsFittedLabel* m_label;
    AnalyticsFittedLabel* m_value;
    bool m_highlight;
};

// The twelve headline figures of a snapshot in a grid of two to six columns, chosen from the grid's measured width
// (800 before the first measurement).
class AnalyticsKPIGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr double initialWidth = 800;
    static constexpr double spacing = 8;
    static constexpr double minimumColumnWidth = 140;

    explicit AnalyticsKPIGrid(const AnalyticsDashboardSnapshot& snapshot, QWidget* parent = nullptr);

    // (width + 8) / 164, whole, kept between 2 and 6.
    static int columnCount(double width);
    // The twelve cards in grid order; counts in plain digits, money in the snapshot's currency or "—".
    static std::vector<AnalyticsKPICardContent> cards(const AnalyticsDashboardSnapshot& snapshot);

    // The columns at the last measured width.
    int columns() const { return columnCount(m_width); }
    const std::vector<AnalyticsKPICard*>& cardWidgets() const { return m_cards; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        std::vector<QRect> frames;
        int height = 0;
    };
    Placement place(double width) const;

    std::vector<AnalyticsKPICard*> m_cards;
    double m_width = initialWidth;
};

} // namespace tessavane
