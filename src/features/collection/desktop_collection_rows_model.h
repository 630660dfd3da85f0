#pragma once

#include "models/collection/collection_item_record.h"
#include "ui/settings/desktop_preferences.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QAbstractItemView;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPoint;
class QString;
class QWidget;

namespace tessavane {

class DesktopCollectionViewModel;

// Fills a context menu with the commands of one record; the page supplies the record menu.
using DesktopCollectionRecordMenuBuilder = std::function<void(QMenu& menu, const CollectionItemRecord& record)>;

// The rows of the collection list and table: the model's records in the given columns (the list shows the name
// column alone), the column titles as headers and the item identifier under `itemIDRole`.
class DesktopCollectionRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int itemIDRole = Qt::UserRole + 1;

    DesktopCollectionRowsModel(const DesktopCollectionViewModel& model, std::vector<DesktopTableColumn> columns,
                               QObject* parent = nullptr);

    const std::vector<DesktopTableColumn>& columns() const { return m_columns; }
    const CollectionItemRecord& record(int row) const;
    // The row of an item; -1 when it is not on the page.
    int rowOf(const CollectionItemID& item) const;
    // Takes the model's records again.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const DesktopCollectionViewModel& m_model;
    std::vector<DesktopTableColumn> m_columns;
    std::vector<CollectionItemRecord> m_records;
};

// The delegate of cells whose content an index widget draws: it paints the cell's background and selection and
// leaves out the text, which would otherwise show through beside the widget's own.
class DesktopCollectionWidgetCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Shows the view model's selection in a view's own selection model, which the user's clicks never write.
void mirrorCollectionSelection(QAbstractItemView& view, const DesktopCollectionRowsModel& rows,
                               const DesktopCollectionViewModel& model);
// A left press on a row selects its item with the press's modifiers; true when taken.
bool forwardCollectionPress(DesktopCollectionViewModel& model, const DesktopCollectionRowsModel& rows,
                            const QModelIndex& index, const QMouseEvent& event);
// The up and down arrows (with Shift extending) and select-all; true when taken.
bool forwardCollectionKey(DesktopCollectionViewModel& model, const QKeyEvent& event);
// Opens the context menu of a grid tile, a list row or the table at a screen position, unless `fill` leaves it empty.
// The selection stays as it is: the menu's own commands decide what they act on. The menu belongs to `owner`, so it
// goes too should `owner` be destroyed while it is open.
void execCollectionMenu(QWidget& owner, const QString& name, const std::function<void(QMenu&)>& fill,
                        const QPoint& globalPosition);

} // namespace tessavane
