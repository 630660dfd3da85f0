#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace tessavane {

// A plain-text line (or two) that shrinks its font down to a floor before it cuts the text with an ellipsis, in a
// brand colour read while painting. Never reads its text as markup.
class AnalyticsFittedLabel : public QWidget {
    Q_OBJECT

public:
    using ColorRole = QColor (*)();

    struct Style {
        QFont font;
        ColorRole color = nullptr;
        // The smallest scale of the font before the text is cut, from 0 to 1.
        double minimumScale = 1;
        int maximumLines = 1;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    AnalyticsFittedLabel(const QString& text, Style style, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The font the text is drawn in at a width: the style's font, shrunk until the text fits its lines or the floor
    // is reached.
    QFont fittedFont(double width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_style.maximumLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int linesNeeded(const QFont& font, double width) const;

    QString m_text;
    Style m_style;
};

} // namespace tessavane
