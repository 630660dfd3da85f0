/*
 * Keeps layout items in the order they were added and turns their Qt size answers into the
 * floating-point figures that layout arithmetic works with. A subclass can measure through
 * measurements, compute its frames and hand them to placeItem. The layout owns its items until
 * takeAt gives one up.
 */
#include "ui/layout/item_list_layout.h"

#include <cmath>

namespace tessavane {

ItemListLayout::ItemListLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ItemListLayout::~ItemListLayout()
{
    for (QLayoutItem* item : m_items) {
        delete item;
    }
}

void ItemListLayout::addItem(QLayoutItem* item)
{
    m_items.push_back(item);
}

int ItemListLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* ItemListLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index)
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
    // Ownership passes to the caller: once erased, the item is out of the destructor's reach.
    m_items.erase(m_items.begin() + index);
    return item;
}

QSize ItemListLayout::minimumSize() const
{
    // Zero lets the parent shrink this layout below its items' own minimums.
    return QSize(0, 0);
}

double ItemListLayout::itemHeight(int index, double width) const
{
    const QLayoutItem* item = itemAt(index);
    if (item == nullptr || item->isEmpty()) {
        return 0;
    }
    // Qt takes whole pixels, so a width of 99.2 asks for the height at 100, and a negative width
    // asks at 0.
    return item->hasHeightForWidth() ? item->heightForWidth(static_cast<int>(std::ceil(std::max(width, 0.0))))
                                     : item->sizeHint().height();
}

QSizeF ItemListLayout::itemIdealSize(int index) const
{
    const QLayoutItem* item = itemAt(index);
    return item == nullptr || item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint());
}

void ItemListLayout::placeItem(int index, const QRectF& frame) const
{
    if (QLayoutItem* item = itemAt(index)) {
        item->setGeometry(frame.toRect());
    }
}

LayoutMeasurements ItemListLayout::measurements() const
{
    // The callbacks capture this, so they must not outlive the layout.
    return {[this](int position) { return itemIdealSize(position); },
            [this](int position, double width) { return itemHeight(position, width); }};
}

} // namespace tessavane
