#pragma once

#include <QColor>
#include <QLabel>

namespace tessavane {

// A text of the home page in one of the type styles, in a colour role read when it paints so it follows the
// appearance.
class HomeTextLabel : public QLabel {
    Q_OBJECT

public:
    using ColorRole = QColor (*)();

    HomeTextLabel(const QString& text, const QFont& font, ColorRole color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole m_color;
};

} // namespace tessavane
