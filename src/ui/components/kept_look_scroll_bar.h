#pragma once

#include <QScrollBar>

namespace tessavane {

// A scroll bar whose look at its start (the slider at the top, untouched and not under the pointer) its style draws
// once per range, page step, state, colours, style and size: every page that opens on its first rows copies that
// drawing. Anywhere else, and while the pointer is over it, or under a style sheet, it is drawn directly, so scrolling
// keeps nothing.
class KeptLookScrollBar : public QScrollBar {
    Q_OBJECT

public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
