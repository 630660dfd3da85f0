/*
 * Shows the model's type counts as a grid of tiles and turns a chosen tile into the collection's
 * type filter. The tiles are built once in the constructor, so later changes to the counts do not
 * reach an existing instance. Their mouse and key events arrive through an event filter, which
 * calls the choosing step. Hiding is announced by a signal, so the owner can bring its state in
 * line.
 */
#include "features/collection/desktop_collection_types_popover.h"

#include "features/collection/collection_type_tile.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/theme/desktop_chrome.h"
#include "ui/theme/tessavane_color.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace tessavane {

DesktopCollectionTypesPopover::DesktopCollectionTypesPopover(DesktopCollectionViewModel& model, QWidget* parent,
                                                             Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , m_model(model)
{
    setObjectName("collection.types.popover");
    if (flags.testFlag(Qt::Popup)) {
        DesktopPopoverChrome::applyFilled(this);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::standard), this);
    outer->addWidget(scroll);

    auto* grid = new QWidget(scroll);
    grid->setObjectName("collection.types.grid");
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(inset, inset, inset, inset);
    cells->setHorizontalSpacing(spacing);
    cells->setVerticalSpacing(spacing);
    // As many columns of at least the minimum width as the grid's width holds.
    const int columns = std::max(1, (gridWidth - 2 * inset + spacing) / (minimumColumnWidth + spacing));
    int index = 0;
    for (const CollectionTypeCount& count : model.typeCounts()) {
        auto* tile = new CollectionTypeTile(count, grid);
        tile->setObjectName(QStringLiteral("collection.type.") + QString::fromUtf8(toString(count.type)));
        tile->setAccessibleName(QString::fromStdString(pokemonTypeAccessibilityLabel(count.type)));
        tile->setCursor(Qt::PointingHandCursor);
        tile->installEventFilter(this);
        // The column count is (560 - 32 + 12) / (148 + 12) = 3, the added spacing making up for
        // the last column having none after it. Tile index 4 therefore lands in row 1, column 1.
        cells->addWidget(tile, index / columns, index % columns);
        m_tiles.push_back(tile);
        ++index;
    }
    scroll->setContent(grid);
    setFixedWidth(gridWidth);
    const int contentHeight = grid->sizeHint().height();
    // Content 300 high gives a popover 300 high; content 900 high is held at 560 and scrolls.
    setFixedHeight(std::min(contentHeight, maximumHeight));
}

void DesktopCollectionTypesPopover::choose(PokemonTypeClassification type)
{
    // Starts from a copy of the current query, so the other filters and the sort stay as they are.
    CollectionQuery query = m_model.query();
    query.pokemonType = type;
    m_model.setQuery(query);
    // Clearing the flag may hide this popover and schedule its deletion. Its owner defers the
    // deletion, so m_model can still be used on the next line.
    m_model.sheets().setShowTypes(false);
    reloadCollectionFromFirstPage(m_model);
}

bool DesktopCollectionTypesPopover::eventFilter(QObject* watched, QEvent* event)
{
    auto* tile = qobject_cast<CollectionTypeTile*>(watched);
    if (tile) {
        // The event type is checked before each cast, since the cast itself checks nothing.
        const auto* mouse = event->type() == QEvent::MouseButtonRelease ? static_cast<QMouseEvent*>(event) : nullptr;
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        // Counts on release and only inside the tile, so dragging off before letting go cancels
        // the choice.
        const bool clicked =
            mouse && mouse->button() == Qt::LeftButton && tile->rect().contains(mouse->position().toPoint());
        const bool pressed =
            key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        if (clicked || pressed) {
            choose(tile->item().type);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void DesktopCollectionTypesPopover::hideEvent(QHideEvent* event)
{
    // The base class finishes first, because listeners to the signal may begin to dispose of this
    // widget.
    QFrame::hideEvent(event);
    emit hidden();
}

} // namespace tessavane
