#include "ui/layout/desktop_page_scroll.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tessavane {

DesktopPageScroll::DesktopPageScroll(QWidget* content, ColorSource background, bool resetsTopScrollMargin,
                                     QWidget* parent)
    : QScrollArea(parent)
    , m_background(std::move(background))
    , m_resetsTopScrollMargin(resetsTopScrollMargin)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAlignment(Qt::AlignTop | Qt::AlignLeft);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    // The page background shows through; setWidget turned filling on.
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    fitContent();
}

void DesktopPageScroll::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), m_background ? m_background() : palette().window().color());
    QScrollArea::paintEvent(event);
}

void DesktopPageScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

bool DesktopPageScroll::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        fitContent();
    }
    return handled;
}

void DesktopPageScroll::fitContent()
{
    QWidget* content = widget();
    if (content == nullptr) {
        return;
    }
    const int width = viewport()->width();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    content->resize(width, std::max(height, 0));
}

} // namespace tessavane
