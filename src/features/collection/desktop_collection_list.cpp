/*
 * Shows the records as fixed-height rows of real widgets and passes input on to the view model
 * instead of handling it in the view. A records change reloads the rows model, creates the row
 * widgets anew and then mirrors the selection; a selection change runs the mirroring alone.
 * Presses and keys travel the other way, through the shared forwarding helpers to the model, whose
 * signal brings the result back.
 */
#include "features/collection/desktop_collection_list.h"

#include "features/collection/collection_record_row.h"
#include "features/collection/desktop_collection_view_model.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace tessavane {
namespace {

// Rows take the height of their record row; the record row itself is drawn by its index widget.
class RecordRowDelegate : public DesktopCollectionWidgetCellDelegate {
public:
    RecordRowDelegate(int height, QObject* parent)
        : DesktopCollectionWidgetCellDelegate(parent)
        , m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), m_height};
    }

private:
    int m_height;
};

} // namespace

DesktopCollectionList::DesktopCollectionList(DesktopCollectionViewModel& model,
                                             std::function<void(const CollectionItemID&)> open, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_open(std::move(open))
    , m_rows(new DesktopCollectionRowsModel(model, {DesktopTableColumn::name}, this))
{
    setObjectName(QStringLiteral("collection.list"));
    // The model decides the selection; the list only shows it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because the delegate returns the same height for every index, so the view need not
    // measure each row.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSpacing(2);
    setModel(m_rows);
    {
        // A throwaway row with an empty record gives the height. It is polished first so that
        // style settings count in its size hint, and the 8 added equals the 4 above and 4 below
        // that rebuild() sets as margins: a hint of 40 would make rows of 48.
        CollectionRecordRow probe{CollectionItemRecord{}};
        probe.ensurePolished();
        setItemDelegate(new RecordRowDelegate(probe.sizeHint().height() + 8, this));
    }
    rebuild();
    connect(&m_model, &DesktopCollectionViewModel::recordsChanged, this, &DesktopCollectionList::rebuild);
    connect(&m_model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            [this] { mirrorCollectionSelection(*this, *m_rows, m_model); });
}

void DesktopCollectionList::rebuild()
{
    // Reload first, since the loop reads its row count and records from the rows model.
    m_rows->reload();
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        auto* widget = new CollectionRecordRow(m_rows->record(row));
        // Clicks and menus belong to the list.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->setContentsMargins(8, 4, 8, 4);
        // The view takes ownership of the widget.
        setIndexWidget(m_rows->index(row, 0), widget);
    }
    // Comes last because records may have moved to other rows.
    mirrorCollectionSelection(*this, *m_rows, m_model);
}

void DesktopCollectionList::fillContextMenu(QMenu& menu, int row) const
{
    if (row < 0 || row >= m_rows->rowCount() || !m_recordMenu) {
        return;
    }
    m_recordMenu(menu, m_rows->record(row));
}

void DesktopCollectionList::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // The base class is not called, so the view's own press handling stays out. A press beside the
    // rows is forwarded too, with an invalid index.
    forwardCollectionPress(m_model, *m_rows, indexAt(event->position().toPoint()), *event);
    event->accept();
}

void DesktopCollectionList::mouseMoveEvent(QMouseEvent* event)
{
    // No drag selection.
    event->accept();
}

void DesktopCollectionList::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void DesktopCollectionList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only the left button opens a record, and an empty callback makes the double click do
    // nothing.
    if (event->button() == Qt::LeftButton && index.isValid() && m_open) {
        m_open(m_rows->record(index.row()).item.id);
    }
    event->accept();
}

void DesktopCollectionList::keyPressEvent(QKeyEvent* event)
{
    if (forwardCollectionKey(m_model, *event)) {
        event->accept();
        return;
    }
    // Return and the rest belong to the collection area.
    event->ignore();
}

void DesktopCollectionList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // -1 stands for a spot outside the rows, for which fillContextMenu() adds nothing.
    const int row = index.isValid() ? index.row() : -1;
    event->accept();
    execCollectionMenu(
        *this, QStringLiteral("collection.list.menu"), [this, row](QMenu& menu) { fillContextMenu(menu, row); },
        event->globalPos());
}

} // namespace tessavane
