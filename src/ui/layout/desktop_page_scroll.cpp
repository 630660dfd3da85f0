/*
 * A scroll area that can size its content in two ways, depending on fitsWidth(). Otherwise Qt
 * resizes the content itself; when fitsWidth() holds, fitContent() sets the width to the
 * viewport's and derives the height. That runs when content is set, when the area is resized and
 * when the content asks for a new layout.
 */
#include "ui/layout/desktop_page_scroll.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tessavane {

PageScrollSettings PageScrollSettings::form()
{
    return {.sizing = PageScrollSizing::stretched,
            .backdrop = PageScrollBackdrop::standard,
            .horizontal = Qt::ScrollBarAsNeeded};
}

PageScrollSettings PageScrollSettings::panel(PageScrollBackdrop backdrop)
{
    return {.sizing = PageScrollSizing::stretched, .backdrop = backdrop, .horizontal = Qt::ScrollBarAlwaysOff};
}

DesktopPageScroll::DesktopPageScroll(QWidget* content, ColorSource background, bool resetsTopScrollMargin,
                                     QWidget* parent)
    : DesktopPageScroll(content, PageScrollSettings{.pageColor = std::move(background)}, parent)
{
    m_resetsTopScrollMargin = resetsTopScrollMargin;
}

DesktopPageScroll::DesktopPageScroll(QWidget* content, PageScrollSettings settings, QWidget* parent)
    : QScrollArea(parent)
    , m_settings(std::move(settings))
{
    if (!m_settings.framed) {
        setFrameShape(QFrame::NoFrame);
    }
    // Qt's automatic resizing has to be off when fitContent() sets the size, or both would control
    // the same widget.
    setWidgetResizable(!fitsWidth());
    setHorizontalScrollBarPolicy(m_settings.horizontal);
    setVerticalScrollBarPolicy(m_settings.vertical);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (fitsWidth()) {
        setAlignment(Qt::AlignTop | Qt::AlignLeft);
    }
    // An unfilled viewport lets the colour drawn in paintEvent(), or whatever lies behind, show.
    if (m_settings.backdrop != PageScrollBackdrop::standard) {
        viewport()->setAutoFillBackground(false);
    }
    if (content != nullptr) {
        setContent(content);
    }
}

void DesktopPageScroll::setContent(QWidget* content)
{
    setWidget(content);
    if (content == nullptr) {
        return;
    }
    // setWidget turns filling on; the page colour or what is behind shows through.
    if (m_settings.backdrop == PageScrollBackdrop::pageColor || m_settings.backdrop == PageScrollBackdrop::seeThrough) {
        content->setAutoFillBackground(false);
    }
    if (fitsWidth()) {
        // Content can change height while the area keeps its size, which resizeEvent() would miss;
        // the filter catches its layout requests.
        content->installEventFilter(this);
        fitContent();
    }
}

void DesktopPageScroll::paintEvent(QPaintEvent* event)
{
    if (m_settings.backdrop == PageScrollBackdrop::pageColor) {
        QPainter painter(viewport());
        // The colour function is called on each paint, so a changed colour appears at the next
        // repaint. Without one the palette's window colour is used.
        painter.fillRect(viewport()->rect(),
                         m_settings.pageColor ? m_settings.pageColor() : palette().window().color());
    }
    QScrollArea::paintEvent(event);
}

void DesktopPageScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (fitsWidth()) {
        fitContent();
    }
}

bool DesktopPageScroll::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    // The check against widget() ignores events from other watched objects, and the event is still
    // delivered to the content.
    if (fitsWidth() && watched == widget() && event->type() == QEvent::LayoutRequest) {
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
    // The viewport's width excludes a visible vertical scroll bar, so the content does not run
    // beneath it.
    const int width = viewport()->width();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // Qt reports -1 when there is no preferred height, so the value is clamped to 0.
    content->resize(width, std::max(height, 0));
}

} // namespace tessavane
