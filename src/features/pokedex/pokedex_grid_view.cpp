#include "features/pokedex/pokedex_grid_view.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace tessavane {

PokedexGridView::PokedexGridView(Options options, QWidget* parent)
    : QListView(parent)
    , m_options(options)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setSpacing(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractItemView::clicked, this, &PokedexGridView::opened);
}

void PokedexGridView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &PokedexGridView::relayout);
        connect(model, &QAbstractItemModel::rowsInserted, this, &PokedexGridView::relayout);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PokedexGridView::relayout);
    }
    relayout();
}

// Each cell holds a card and the gap after it, and the list wraps before a cell that would pass the right edge, so
// the cells of a row fit the width whole and each card keeps at least the minimum width.
int PokedexGridView::columnCount(int width) const
{
    if (!m_options.minimumColumnWidth) {
        return 1;
    }
    const int step = *m_options.minimumColumnWidth + m_options.spacing;
    return std::max(1, (width - 1) / std::max(step, 1));
}

int PokedexGridView::columnWidth(int width) const
{
    // A single full-width column holds one cell a row, whatever its width.
    // The list wraps a cell that would reach the last pixel, so a row of cells stays one pixel short of the width.
    const int fitted = m_options.minimumColumnWidth ? (width - 1) / columnCount(width) - m_options.spacing : width;
    return std::max(1, m_options.maximumColumnWidth ? std::min(*m_options.maximumColumnWidth, fitted) : fitted);
}

int PokedexGridView::heightForWidth(int width) const
{
    const int rows = model() ? model()->rowCount() : 0;
    if (rows == 0) {
        return 0;
    }
    const int lines = (rows + columnCount(width) - 1) / columnCount(width);
    return lines * (m_options.cellHeight + m_options.spacing) - m_options.spacing;
}

QSize PokedexGridView::sizeHint() const
{
    const int width = std::max(this->width(), m_options.minimumColumnWidth.value_or(280));
    return {width, heightForWidth(width)};
}

QSize PokedexGridView::minimumSizeHint() const
{
    return {m_options.minimumColumnWidth.value_or(120), heightForWidth(width())};
}

void PokedexGridView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    relayout();
}

void PokedexGridView::relayout()
{
    const int width = std::max(this->width(), 1);
    // The spacing goes into each grid cell; the delegate draws the card inside the cell less that gap.
    setGridSize(QSize(columnWidth(width) + m_options.spacing, m_options.cellHeight + m_options.spacing));
    const int height = std::max(heightForWidth(width) + m_options.spacing, 0);
    if (this->height() != height) {
        setFixedHeight(height);
    }
    updateGeometry();
}

void PokedexGridView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit opened(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void PokedexGridView::wheelEvent(QWheelEvent* event)
{
    // The page scrolls, not the grid.
    event->ignore();
}

} // namespace tessavane
