#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string_view>

namespace tessavane {

// One figure of a summary: a large value, its label under it and an optional detail line, on the elevated
// surface. Accessibility reads one element: the label, with the value and the detail as its value.
class TzStatCard : public QWidget {
    Q_OBJECT

public:
    struct Content {
        // Formatted by the caller.
        QString value;
        // A localization key; resolved when the card is built.
        std::string_view labelKey;
        std::optional<QString> detail;
        bool highlight = false;
        // The label is spoken even when it is not shown.
        bool showsLabel = true;
    };

    explicit TzStatCard(const Content& content, QWidget* parent = nullptr);

    // The value and the detail that are present and not empty, joined by ", ".
    static QString accessibilityText(const QString& value, const std::optional<QString>& detail);

    QString label() const { return m_label; }
    // Where the label is drawn at the card's current size; empty when it is not shown.
    QRect labelRect() const;
    // The font the value is drawn in at the card's current width: the bold title, shrunk to no less than 60 %.
    QFont valueFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsDetail() const;
    double contentWidth() const;

    QString m_value;
    QString m_label;
    std::optional<QString> m_detail;
    bool m_highlight;
    bool m_showsLabel;
};

} // namespace tessavane
