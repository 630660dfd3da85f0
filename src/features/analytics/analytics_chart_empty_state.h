#pragma once

#include <QString>
#include <QWidget>

#include <string_view>

namespace tessavane {

// What stands in for a chart or list without data: a short title over an explanation that wraps as far as it needs,
// at least 72 (compact) or 120 points high plus 4 above and below, on the surface of the panel that holds it.
class AnalyticsChartEmptyState : public QWidget {
    Q_OBJECT

public:
    static constexpr double compactMinimumHeight = 72;
    static constexpr double regularMinimumHeight = 120;
    static constexpr double verticalPadding = 4;

    // Both texts are localization keys.
    AnalyticsChartEmptyState(std::string_view titleKey, std::string_view detailKey, bool compact,
                             QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& detail() const { return m_detail; }
    bool isCompact() const { return m_compact; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double detailHeight(double width) const;
    double contentHeight(double width) const;

    QString m_title;
    QString m_detail;
    bool m_compact;
};

} // namespace tessavane
