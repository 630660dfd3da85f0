/*
 * Works out a grid from its options and width, and keeps widgets only for the rows in view. New
 * cells, resizing, showing, scrolling and viewport changes all end in realize(), which finds the
 * visible index range, deletes cells outside it and asks the factory for the ones it lacks. The
 * reported height covers the full count, so scrolling behaves as if every cell existed.
 */
#include "features/catalog_browser/catalog_virtual_grid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace tessavane {

CatalogVirtualGrid::CatalogVirtualGrid(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Destroys even the cells whose index stays, since the new factory may show something else there;
// pointers taken from cellAt() are invalid afterwards. A negative count reads as zero.
void CatalogVirtualGrid::setCells(int count, CellFactory factory)
{
    for (auto& [index, cell] : m_cells) {
        delete cell.data();
    }
    m_cells.clear();
    m_count = std::max(0, count);
    m_factory = std::move(factory);
    updateGeometry();
    realize();
}

// The column rule wins over the minimum width. The result is at least one, which the divisions in
// columnWidth(), heightForWidth() and cellFrame() rely on.
int CatalogVirtualGrid::columnCount(int width) const
{
    if (m_options.columnRule) {
        return std::max(1, m_options.columnRule(width));
    }
    if (!m_options.minimumColumnWidth) {
        return 1;
    }
    const int usable = std::max(0, width - 2 * m_options.horizontalPadding);
    const int spacing = m_options.columnSpacing;
    // One spacing is added because the last column has no gap after it: with 500 usable, a minimum
    // of 150 and gaps of 12, 512 / 162 gives 3 columns.
    return std::max(1, (usable + spacing) / (*m_options.minimumColumnWidth + spacing));
}

int CatalogVirtualGrid::columnWidth(int width) const
{
    const int columns = columnCount(width);
    const int usable = std::max(0, width - 2 * m_options.horizontalPadding);
    // Three columns in 500 with gaps of 12 get (500 - 24) / 3 = 158 each; the 2 pixels left over
    // stay at the trailing edge.
    int cell = (usable - (columns - 1) * m_options.columnSpacing) / columns;
    if (m_options.maximumColumnWidth) {
        cell = std::min(cell, *m_options.maximumColumnWidth);
    }
    return std::max(0, cell);
}

int CatalogVirtualGrid::cellHeight(int width) const
{
    return m_options.cellHeight ? std::max(0, m_options.cellHeight(columnWidth(width))) : 0;
}

int CatalogVirtualGrid::columnCount() const
{
    return columnCount(width());
}

int CatalogVirtualGrid::columnWidth() const
{
    return columnWidth(width());
}

int CatalogVirtualGrid::heightForWidth(int width) const
{
    if (m_count == 0) {
        return 0;
    }
    const int columns = columnCount(width);
    // Rounds up to count a partly filled last row: 7 cells in 3 columns make (7 + 2) / 3 = 3 rows,
    // which at height 100 and spacing 12 need 324.
    const int rows = (m_count + columns - 1) / columns;
    return rows * cellHeight(width) + (rows - 1) * m_options.rowSpacing;
}

QSize CatalogVirtualGrid::sizeHint() const
{
    const int width = std::max(this->width(), m_options.minimumColumnWidth.value_or(200));
    return QSize(width, heightForWidth(width));
}

QRect CatalogVirtualGrid::cellFrame(int index) const
{
    const int columns = columnCount();
    const int cellWidth = columnWidth();
    const int row = index / columns;
    const int column = index % columns;
    return QRect(m_options.horizontalPadding + column * (cellWidth + m_options.columnSpacing),
                 row * (cellHeight(width()) + m_options.rowSpacing), cellWidth, cellHeight(width()));
}

QWidget* CatalogVirtualGrid::cellAt(int index) const
{
    const auto found = m_cells.find(index);
    return found == m_cells.end() ? nullptr : found->second.data();
}

std::vector<int> CatalogVirtualGrid::madeIndices() const
{
    std::vector<int> indices;
    for (const auto& [index, cell] : m_cells) {
        // A cell destroyed elsewhere leaves a null entry until the next realize(), so it is passed
        // over here.
        if (cell) {
            indices.push_back(index);
        }
    }
    return indices;
}

void CatalogVirtualGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    realize();
}

void CatalogVirtualGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    realize();
}

bool CatalogVirtualGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport can change what is seen without the grid itself being resized, so its events
    // count too. They are only observed and go on to the viewport.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show) {
        realize();
    }
    return QWidget::eventFilter(watched, event);
}

void CatalogVirtualGrid::followScrollArea()
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor && !area; ancestor = ancestor->parentWidget()) {
        area = qobject_cast<QAbstractScrollArea*>(ancestor);
    }
    // Runs on every realize() to notice a new parent; without this return each pass would connect
    // the scroll bar once more.
    if (area == m_scrollArea) {
        return;
    }
    if (m_scrollArea) {
        m_scrollArea->viewport()->removeEventFilter(this);
        disconnect(m_scrollArea->verticalScrollBar(), nullptr, this, nullptr);
    }
    m_scrollArea = area;
    if (area) {
        area->viewport()->installEventFilter(this);
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { realize(); });
    }
}

QRect CatalogVirtualGrid::visibleArea() const
{
    if (!m_scrollArea) {
        return rect();
    }
    const QWidget* viewport = m_scrollArea->viewport();
    // The viewport's rectangle in the grid's own coordinates: scrolled 300 down from the grid's
    // top, it starts at y = 300.
    const QRect seen(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    return seen.intersected(rect());
}

void CatalogVirtualGrid::realize()
{
    // Hidden, nothing is seen: cells wait for the first show.
    if (!m_factory || m_count == 0 || width() <= 0 || !isVisible()) {
        return;
    }
    followScrollArea();
    const QRect seen = visibleArea();
    const int columns = columnCount();
    const int stride = cellHeight(width()) + m_options.rowSpacing;
    int first = 0;
    int last = -1;
    // With a stride of 112, 3 columns and y 300 to 799 in view, rows 2 to 7 are needed, so indices
    // 6 to 23 or the last cell. With nothing in view the range stays 0 to -1, which drops every
    // cell and makes none.
    if (!seen.isEmpty() && stride > 0) {
        const int firstRow = std::max(0, seen.top() / stride);
        const int lastRow = seen.bottom() / stride;
        first = firstRow * columns;
        last = std::min(m_count - 1, (lastRow + 1) * columns - 1);
    }
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it->first < first || it->first > last || !it->second) {
            delete it->second.data();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int index = first; index <= last; ++index) {
        QWidget* cell = cellAt(index);
        if (!cell) {
            cell = m_factory(index);
            if (!cell) {
                // A null from the factory isn't stored, so the next pass asks for that index
                // again.
                continue;
            }
            cell->setParent(this);
            m_cells[index] = cell;
        }
        cell->setGeometry(cellFrame(index));
        // A child added to an already visible parent stays hidden until it is shown.
        cell->show();
    }
}

} // namespace tessavane
