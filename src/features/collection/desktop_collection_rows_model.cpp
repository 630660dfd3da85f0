/*
 * Presents the view model's records as a flat Qt table and joins a view's selection, presses, keys
 * and context menu to that view model. The rows are a copy taken at construction and again in
 * `reload()`, so they stay fixed in between even when the view model moves on. Selection runs in a
 * circle: presses and keys change the view model, and `mirrorCollectionSelection` then copies its
 * state into the view. Mirroring finds items by their row in the copy, so after a change of
 * records `reload()` has to come first.
 */
#include "features/collection/desktop_collection_rows_model.h"

#include "features/collection/desktop_collection_table_columns.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

namespace tessavane {

DesktopCollectionRowsModel::DesktopCollectionRowsModel(const DesktopCollectionViewModel& model,
                                                       std::vector<DesktopTableColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_model(model)
    , m_columns(std::move(columns))
    , m_records(model.records())
{
}

const CollectionItemRecord& DesktopCollectionRowsModel::record(int row) const
{
    // `at` throws for a row outside the copy; a negative row turns into a huge unsigned number and
    // throws as well.
    return m_records.at(static_cast<std::size_t>(row));
}

int DesktopCollectionRowsModel::rowOf(const CollectionItemID& item) const
{
    // A linear search in which the first match wins: with the items A, B, C, looking for C gives
    // 2.
    for (std::size_t row = 0; row < m_records.size(); ++row) {
        if (m_records[row].item.id == item) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void DesktopCollectionRowsModel::reload()
{
    // The reset pair makes attached views drop their indexes. A selection model is cleared by it
    // too, so the selection has to be mirrored again afterwards.
    beginResetModel();
    m_records = m_model.records();
    endResetModel();
}

int DesktopCollectionRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children; only the root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int DesktopCollectionRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DesktopCollectionRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const auto& shown = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(
            desktopCollectionTableCellText(m_columns[static_cast<std::size_t>(index.column())], shown));
    // The identifier is the same for whichever column the index names.
    case itemIDRole:
        return QString::fromStdString(shown.item.id.rawValue());
    default:
        return {};
    }
}

QVariant DesktopCollectionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers the rest; for the display role it gives the section number counted
    // from one, so vertical section 0 reads 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromStdString(
        L10n::text(DesktopCollectionTableColumnLayout::of(m_columns[static_cast<std::size_t>(section)]).titleKey));
}

void DesktopCollectionWidgetCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    // Drawn here rather than by the base class, which would read the index's data, text included, again.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Both the text and its feature flag go, so the style neither draws a label nor reserves room
    // for one.
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}

void mirrorCollectionSelection(QAbstractItemView& view, const DesktopCollectionRowsModel& rows,
                               const DesktopCollectionViewModel& model)
{
    auto* selectionModel = view.selectionModel();
    // A view has no selection model until a model is set on it.
    if (!selectionModel) {
        return;
    }
    QItemSelection shown;
    // With no columns this is 0 rather than -1; the indexes are then invalid and `select` ignores
    // them.
    const int lastColumn = std::max(0, rows.columnCount() - 1);
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (model.selection().selection().ids.contains(rows.record(row).item.id)) {
            shown.select(rows.index(row, 0), rows.index(row, lastColumn));
        }
    }
    // A view that already matches is left alone, which spares it needless selection signals.
    if (shown != selectionModel->selection()) {
        selectionModel->select(shown, QItemSelectionModel::ClearAndSelect);
    }
    if (const auto& anchor = model.selection().selection().anchor) {
        if (const int row = rows.rowOf(*anchor); row >= 0) {
            // `NoUpdate` moves the current index without touching the selection set above. An
            // anchor that is not among the rows leaves both the current index and the scroll
            // position as they are.
            selectionModel->setCurrentIndex(rows.index(row, 0), QItemSelectionModel::NoUpdate);
            view.scrollTo(rows.index(row, 0));
        }
    }
}

bool forwardCollectionPress(DesktopCollectionViewModel& model, const DesktopCollectionRowsModel& rows,
                            const QModelIndex& index, const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton || !index.isValid()) {
        return false;
    }
    // On macOS Qt reports the Command key as `ControlModifier`, so this one test serves each
    // platform.
    model.selection().select(rows.record(index.row()).item.id,
                             {.shift = event.modifiers().testFlag(Qt::ShiftModifier),
                              .command = event.modifiers().testFlag(Qt::ControlModifier)});
    return true;
}

bool forwardCollectionKey(DesktopCollectionViewModel& model, const QKeyEvent& event)
{
    // Tested before the switch because the key combination depends on the platform.
    if (event.matches(QKeySequence::SelectAll)) {
        model.selection().selectAllVisible();
        return true;
    }
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    switch (event.key()) {
    case Qt::Key_Up:
        model.selection().moveSelection(DesktopMoveDirection::up, 1, shift);
        return true;
    case Qt::Key_Down:
        model.selection().moveSelection(DesktopMoveDirection::down, 1, shift);
        return true;
    default:
        return false;
    }
}

void execCollectionMenu(QWidget& owner, const QString& name, const std::function<void(QMenu&)>& fill,
                        const QPoint& globalPosition)
{
    // On the heap: the owner's destruction during exec takes the menu with it.
    const QPointer<QMenu> menu = new QMenu(&owner);
    menu->setObjectName(name);
    fill(*menu);
    if (!menu->isEmpty()) {
        menu->exec(globalPosition);
    }
    // If the owner was destroyed meanwhile, the pointer is null and the delete does nothing.
    delete menu.data();
}

} // namespace tessavane
