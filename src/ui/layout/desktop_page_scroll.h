#pragma once

#include <QColor>
#include <QScrollArea>

#include <functional>

namespace tessavane {

// The frame of a scrolling page: scrolls vertically only, gives its content exactly the page's width (the
// content's height is its own) and paints the page background behind everything. Pages add their own padding.
class DesktopPageScroll : public QScrollArea {
    Q_OBJECT

public:
    // Read at every paint, so the page follows the appearance.
    using ColorSource = std::function<QColor()>;

    // Takes ownership of the content. Qt gives scroll content no top inset of its own, so with or without
    // `resetsTopScrollMargin` the content starts at the top edge.
    DesktopPageScroll(QWidget* content, ColorSource background, bool resetsTopScrollMargin = false,
                      QWidget* parent = nullptr);

    bool resetsTopScrollMargin() const { return m_resetsTopScrollMargin; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContent();

    ColorSource m_background;
    bool m_resetsTopScrollMargin;
};

} // namespace tessavane
