#pragma once

#include <QWidget>

#include <string_view>

class QLabel;

namespace tessavane {

// A titled panel of the analytics page on the brand surface (radius 18): the title with an optional accessory at
// its right, or under it when both do not fit in one row, and the content 18 points below. It fills the width and
// the height it is given, its content at the top, so two panels of one row have equal surfaces.
class AnalyticsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr double padding = 12;
    static constexpr double headerSpacing = 8;
    static constexpr double contentSpacing = 18;
    static constexpr double cornerRadius = 18;

    // `titleKey` is a localization key; takes the accessory (may be null) and the content.
    AnalyticsPanel(std::string_view titleKey, QWidget* accessory, QWidget* content, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QWidget* accessory() const { return m_accessory; }
    QWidget* content() const { return m_content; }
    // The accessory sits beside the title (not under it) at the panel's current width.
    bool headerIsRow() const;

    // Title, a gap of at least 8 and the accessory fit in one row of `width` at their ideal widths.
    static bool headerFitsInRow(double titleWidth, double accessoryWidth, double width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QWidget* m_accessory;
    QWidget* m_content;
};

} // namespace tessavane
