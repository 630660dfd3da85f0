/*
 * Shows the loaded collection records as tiles in a scroll area and turns clicks and keys into
 * selection changes on the model. New records or a new grid size go through rebuild, which puts in
 * a fresh content widget; a selection change goes through refreshSelection, which updates only
 * tiles that exist. Input does not restyle a tile directly: it changes the model's selection,
 * whose signal leads back to refreshSelection. Tiles, menus and scrolling address records by their
 * index in the model's current list, which can change between making a tile and using it.
 */
#include "features/collection/desktop_collection_grid.h"

#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/collection/desktop_collection_grid_metrics.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <memory>

namespace tessavane {
namespace {

// Qt reports the Command key on macOS as ControlModifier, so this one test serves both Ctrl and
// Command.
DesktopSelectionModifiers heldModifiers(Qt::KeyboardModifiers modifiers)
{
    return {.shift = modifiers.testFlag(Qt::ShiftModifier), .command = modifiers.testFlag(Qt::ControlModifier)};
}

std::optional<DesktopMoveDirection> moveDirection(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return DesktopMoveDirection::up;
    case Qt::Key_Down:
        return DesktopMoveDirection::down;
    case Qt::Key_Left:
        return DesktopMoveDirection::left;
    case Qt::Key_Right:
        return DesktopMoveDirection::right;
    default:
        return std::nullopt;
    }
}

// The cell height is the card's height at the width left inside the tile's padding, with the
// padding added back. With padding 2, a cell 150 wide asks for the card's height at 146 and adds
// 4. The tile uses the same constant for its layout margins, which keeps the two in step.
CatalogVirtualGrid::Options gridOptions(DesktopGridSize size)
{
    const auto metrics = DesktopCollectionGridMetrics::of(size);
    CatalogVirtualGrid::Options options;
    options.minimumColumnWidth = metrics.minimumTileWidth;
    options.maximumColumnWidth = metrics.maximumTileWidth;
    options.columnSpacing = DesktopCollectionGridMetrics::columnSpacing;
    options.rowSpacing = DesktopCollectionGridMetrics::rowSpacing;
    // One tile measures the height every tile has at a width.
    auto probe = std::make_shared<TzCardTile>(TzCardTileContent{});
    // The probe has no parent widget; the captured shared pointer owns it and keeps it alive as
    // long as a copy of this function exists.
    options.cellHeight = [probe](int width) {
        const int inner = width - 2 * DesktopCollectionGridTile::padding;
        return probe->heightForWidth(inner) + 2 * DesktopCollectionGridTile::padding;
    };
    return options;
}

} // namespace

DesktopCollectionGrid::DesktopCollectionGrid(DesktopCollectionViewModel& model,
                                             std::function<void(const CollectionItemID&)> open, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_open(std::move(open))
    , m_collectionWidth(DesktopCollectionGridMetrics::initialWidth)
{
    setObjectName(QStringLiteral("collection.results"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    followBrandColor(this, QPalette::Window, &TessavaneColor::background);
    setAutoFillBackground(true);
    // The connections below only react to later changes, so the first tiles are built here.
    rebuild();
    connect(&m_model, &DesktopCollectionViewModel::recordsChanged, this, &DesktopCollectionGrid::rebuild);
    connect(&m_model.viewOptions(), &DesktopCollectionViewOptions::gridSizeChanged, this,
            &DesktopCollectionGrid::rebuild);
    connect(&m_model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopCollectionGrid::refreshSelection);
}

// Counts from the width last given to setCollectionWidth, not from this widget's own width. A
// stale width makes the up and down arrows jump by the wrong number of records.
int DesktopCollectionGrid::columnCount() const
{
    return desktopCollectionGridColumnCount(m_collectionWidth, m_model.viewOptions().gridSize());
}

DesktopCollectionGridTile* DesktopCollectionGrid::tileAt(int index) const
{
    return m_cells ? qobject_cast<DesktopCollectionGridTile*>(m_cells->cellAt(index)) : nullptr;
}

// The index must lie within the records: there is no check here, so callers test it first. The
// record is copied into the value, so a tile never refers into the model's list.
DesktopCollectionGridTile::Value DesktopCollectionGrid::valueAt(int index) const
{
    const auto& record = m_model.records()[static_cast<std::size_t>(index)];
    return {.record = record, .isSelected = m_model.selection().selection().ids.contains(record.item.id)};
}

void DesktopCollectionGrid::fillContextMenu(QMenu& menu, int index) const
{
    const auto& records = m_model.records();
    // The index was stored when the tile was made or the menu requested, so it is tested against
    // the records as they are now. Out of range, or with no builder set, the menu stays empty.
    if (index < 0 || index >= static_cast<int>(records.size()) || !m_recordMenu) {
        return;
    }
    m_recordMenu(menu, records[static_cast<std::size_t>(index)]);
}

void DesktopCollectionGrid::rebuild()
{
    // A new size lays new cells; the same size keeps the grid and replaces its cells.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    const int padding = DesktopCollectionGridMetrics::padding;
    layout->setContentsMargins(padding, padding, padding, padding);
    m_cells = new CatalogVirtualGrid(gridOptions(m_model.viewOptions().gridSize()), content);
    layout->addWidget(m_cells);
    layout->addStretch(1);
    // QScrollArea deletes its previous widget here, and the old grid and tiles go with it.
    // Pointers from cells() or tileAt() do not outlive a rebuild.
    setWidget(content);
    const QPointer<DesktopCollectionGrid> self(this);
    // The function is stored by the cell grid and run when a cell is needed, so it goes through
    // the guarded pointer and compares the index with the current record count, not the count
    // passed here.
    m_cells->setCells(static_cast<int>(m_model.records().size()), [self](int index) -> QWidget* {
        if (!self || index >= static_cast<int>(self->m_model.records().size())) {
            return nullptr;
        }
        const auto value = self->valueAt(index);
        const CollectionItemID item = value.record.item.id;
        DesktopCollectionGridTile::Actions actions;
        actions.onSelect = [self, item] {
            if (self) {
                self->m_model.selection().select(item, heldModifiers(QGuiApplication::keyboardModifiers()));
            }
        };
        actions.onOpenDetail = [self, item] {
            if (self && self->m_open) {
                self->m_open(item);
            }
        };
        // Carries the index rather than the item; fillContextMenu looks the record up again when
        // the menu is filled.
        actions.onContextMenu = [self, index](const QPoint& globalPosition) {
            if (self) {
                execCollectionMenu(
                    *self, QStringLiteral("collection.results.menu"),
                    [self, index](QMenu& menu) { self->fillContextMenu(menu, index); }, globalPosition);
            }
        };
        auto* tile = new DesktopCollectionGridTile(value, std::move(actions));
        tile->setObjectName(QString::fromStdString(TypeCertificationIDs::collectionCard(value.record.cardName)));
        // The stack's quantity wins when there is one, else the item's own: a stack of 5 whose
        // item holds 1 is announced as owned 5 times.
        const auto owned = value.record.stackQuantity.value_or(value.record.item.quantity);
        tile->setAccessibleName(QString::fromStdString(
            value.record.cardName + ", " +
            L10n::resolved("collection.owned_times", "Owned \u00D7%lld", {FormatArgument{owned}})));
        return tile;
    });
}

// Visits only the cells that are made; the others read the selection when they are created. Moving
// a single selection between two made tiles returns 2, and a repeated call returns 0 because
// setValue reports equal values as unchanged.
int DesktopCollectionGrid::refreshSelection()
{
    if (!m_cells) {
        return 0;
    }
    int changed = 0;
    for (const int index : m_cells->madeIndices()) {
        auto* tile = tileAt(index);
        if (tile && index < static_cast<int>(m_model.records().size()) && tile->setValue(valueAt(index))) {
            ++changed;
        }
    }
    return changed;
}

// The base class is not called, so arrow keys move the selection instead of scrolling the area by
// a step.
void DesktopCollectionGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        m_model.selection().selectAllVisible();
        event->accept();
        return;
    }
    if (const auto direction = moveDirection(event->key())) {
        m_model.selection().moveSelection(*direction, columnCount(), event->modifiers().testFlag(Qt::ShiftModifier));
        // Looked up after the move, so the view follows the anchor as the selection now has it; an
        // anchor that is not among the loaded records scrolls nothing.
        if (const auto anchor = anchorIndex()) {
            scrollToCell(*anchor);
        }
        event->accept();
        return;
    }
    // Return and the rest belong to the collection area.
    event->ignore();
}

// Tiles open their own menu on a right click; the menu key opens the anchor tile's menu, as a right click on it would.
void DesktopCollectionGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const auto anchor = anchorIndex();
    if (event->reason() != QContextMenuEvent::Keyboard || !anchor || !m_cells) {
        event->ignore();
        return;
    }
    event->accept();
    // Scrolling comes first: the centre is in content coordinates, and mapping it to the screen
    // afterwards takes the new scroll position into account.
    const QPoint centre = scrollToCell(*anchor);
    execCollectionMenu(
        *this, QStringLiteral("collection.results.menu"),
        [this, index = *anchor](QMenu& menu) { fillContextMenu(menu, index); }, widget()->mapToGlobal(centre));
}

// Searches the loaded records by item id from the front, so the cost grows with their number. No
// anchor and an anchor that is not loaded both give an empty result.
std::optional<int> DesktopCollectionGrid::anchorIndex() const
{
    const auto& anchor = m_model.selection().selection().anchor;
    if (!anchor) {
        return std::nullopt;
    }
    const auto& records = m_model.records();
    const auto found = std::ranges::find(records, *anchor, [](const auto& record) { return record.item.id; });
    if (found == records.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - records.begin());
}

QPoint DesktopCollectionGrid::scrollToCell(int index)
{
    const QRect frame = m_cells->cellFrame(index);
    const QPoint centre = m_cells->mapTo(widget(), frame.center());
    // Half the cell's size as margin around its centre brings the whole cell into view, not just
    // its middle: a 150 by 220 cell asks for 75 and 110.
    ensureVisible(centre.x(), centre.y(), frame.width() / 2, frame.height() / 2);
    return centre;
}

} // namespace tessavane
