/*
 * Holds the items in one row on a strip inside a scroll area. Construction and every resize end in
 * sizeItems(), which sets the item widths from the viewport and then fits the strip and the
 * carousel's height to them.
 */
#include "features/dashboard/home_horizontal_carousel.h"

#include <QHBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tessavane {

HomeHorizontalCarousel::HomeHorizontalCarousel(Qt::Alignment alignment, double spacing, bool /*lazy*/,
                                               std::optional<std::string> accessibilityIdentifier,
                                               std::vector<QWidget*> content, ItemWidth itemWidth, QWidget* parent)
    : QScrollArea(parent)
    , m_itemWidth(std::move(itemWidth))
    , m_items(std::move(content))
{
    if (accessibilityIdentifier && !accessibilityIdentifier->empty()) {
        setObjectName(QString::fromStdString(*accessibilityIdentifier));
    }
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps its own size instead of being squeezed into the viewport, so it can be wider
    // and scroll.
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);

    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(static_cast<int>(std::round(spacing)));
    for (QWidget* item : m_items) {
        m_row->addWidget(item, 0, alignment);
    }
    // The scroll area takes ownership of the strip here. sizeItems() reaches the strip through
    // widget(), so it must come after.
    setWidget(strip);
    sizeItems();
}

QSize HomeHorizontalCarousel::sizeHint() const
{
    const QSize strip = widget()->sizeHint();
    return QSize(strip.width(), strip.height());
}

void HomeHorizontalCarousel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    sizeItems();
}

void HomeHorizontalCarousel::sizeItems()
{
    if (m_itemWidth) {
        const int width = static_cast<int>(std::round(m_itemWidth(viewport()->width())));
        for (QWidget* item : m_items) {
            item->setFixedWidth(width);
        }
    }
    // Runs after the widths are set, since they change the strip's size hint.
    widget()->adjustSize();
    // The height follows the strip, as there is no vertical scroll bar to reach hidden parts.
    setFixedHeight(widget()->sizeHint().height());
}

} // namespace tessavane
