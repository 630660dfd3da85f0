#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace tessavane {

// One line of text in a type style and a colour role read when it paints, cut with an ellipsis at the tail when
// it is too wide. Reads as its text for accessibility.
class CatalogTextLine : public QWidget {
    Q_OBJECT

public:
    using ColorRole = QColor (*)();
    using FontRole = QFont (*)();

    CatalogTextLine(const QString& text, FontRole font, ColorRole color, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);
    QFont font() const;
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    FontRole m_font;
    ColorRole m_color;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
};

} // namespace tessavane
