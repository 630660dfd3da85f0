/*
 * Shows the page's records as rows and hands input to the model instead of handling it in the
 * view. A press or key goes to the model, its selection signals a new generation, and the table
 * then copies that selection onto its rows. New records rebuild the rows and name cells before the
 * selection is copied again. The mouse and key handlers do not call the base class, so Qt's own
 * selection and cursor movement do not run beside the model's.
 */
#include "features/collection/desktop_collection_table.h"

#include "features/artwork/catalog_image_view.h"
#include "features/collection/collection_record_row.h"
#include "features/collection/desktop_collection_table_columns.h"
#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace tessavane {
namespace {

constexpr int thumbnailWidth = 28;
constexpr int thumbnailHeight = 40;

// The name cell: the card's thumbnail and its name on one line.
QWidget* nameCell(const CollectionItemRecord& record)
{
    auto* cell = new QWidget;
    // Lets presses on the thumbnail or the name fall through to the table, which finds the row
    // from the position.
    cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(8);
    auto* picture = new CatalogImageView(cell);
    picture->setObjectName(QStringLiteral("thumbnail"));
    picture->setFixedSize(thumbnailWidth, thumbnailHeight);
    picture->setConfiguration(collectionRecordRowImageConfiguration(record));
    row->addWidget(picture, 0, Qt::AlignVCenter);
    auto* name = new QLabel(QString::fromStdString(record.cardName), cell);
    name->setObjectName(QStringLiteral("name"));
    name->setWordWrap(false);
    row->addWidget(name, 1, Qt::AlignVCenter);
    return cell;
}

} // namespace

DesktopCollectionTable::DesktopCollectionTable(DesktopCollectionViewModel& model,
                                               std::function<void(const CollectionItemID&)> open, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_open(std::move(open))
    , m_rows(new DesktopCollectionRowsModel(model, desktopCollectionTableColumns(model.viewOptions().columns()), this))
    , m_identity(DesktopTableColumnSet::identity(model.viewOptions().columns()))
{
    setObjectName(QStringLiteral("collection.table"));
    // The model decides the selection; the table only shows it, a row at a time.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setModel(m_rows);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are 46 pixels high: the 40 of the picture and 6 to spare, of which the cell's margins
    // take 4.
    verticalHeader()->setDefaultSectionSize(thumbnailHeight + 6);
    auto* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    // Lifts the header's common minimum, so that the handler below decides how narrow each column
    // may get.
    header->setMinimumSectionSize(0);
    const auto& columns = m_rows->columns();
    for (std::size_t section = 0; section < columns.size(); ++section) {
        header->resizeSection(static_cast<int>(section),
                              DesktopCollectionTableColumnLayout::of(columns[section]).idealWidth);
    }
    // Each column keeps its own minimum width; none has a maximum.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const auto& shown = m_rows->columns();
        if (section < 0 || section >= static_cast<int>(shown.size())) {
            return;
        }
        const int minimum =
            DesktopCollectionTableColumnLayout::of(shown[static_cast<std::size_t>(section)]).minimumWidth;
        // Setting the minimum raises the signal once more, now with a size equal to the minimum,
        // so this check fails and the recursion stops.
        if (size < minimum) {
            horizontalHeader()->resizeSection(section, minimum);
        }
    });
    const auto name = std::ranges::find(columns, DesktopTableColumn::name);
    if (name != columns.end()) {
        // The view does not own its delegates; the parent given here frees this one.
        setItemDelegateForColumn(static_cast<int>(name - columns.begin()),
                                 new DesktopCollectionWidgetCellDelegate(this));
    }
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(horizontalHeader()->mapToGlobal(position)); });
    rebuild();
    connect(&m_model, &DesktopCollectionViewModel::recordsChanged, this, &DesktopCollectionTable::rebuild);
    connect(&m_model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            [this] { mirrorCollectionSelection(*this, *m_rows, m_model); });
}

void DesktopCollectionTable::rebuild()
{
    // Rows are reloaded first, because the count and the records read below must be the new ones.
    m_rows->reload();
    const auto& columns = m_rows->columns();
    const auto name = std::ranges::find(columns, DesktopTableColumn::name);
    if (name != columns.end()) {
        const int column = static_cast<int>(name - columns.begin());
        for (int row = 0; row < m_rows->rowCount(); ++row) {
            // The view takes ownership of the cell and deletes the one it replaces.
            setIndexWidget(m_rows->index(row, column), nameCell(m_rows->record(row)));
        }
    }
    // Records can change without a new generation, so the selection is copied here as well.
    mirrorCollectionSelection(*this, *m_rows, m_model);
}

void DesktopCollectionTable::fillContextMenu(QMenu& menu) const
{
    const auto selected = m_model.selection().selectedRecords();
    // The first selected copy in page order decides the record menu, wherever the pointer is. With
    // no selected copy on the page, only the sort commands are offered.
    if (!selected.empty() && m_recordMenu) {
        m_recordMenu(menu, selected.front());
    }
    for (const auto& command : desktopCollectionSortCommands) {
        auto* action = menu.addAction(QString::fromStdString(L10n::text(command.titleKey)));
        action->setObjectName(QString::fromUtf8(command.titleKey.data(), static_cast<int>(command.titleKey.size())));
        DesktopCollectionViewModel* model = &m_model;
        // The handler holds the model and not the table, and the connection ends with the model.
        connect(action, &QAction::triggered, model, [model, sort = command.sort] { applyHeaderSort(*model, sort); });
    }
}

void DesktopCollectionTable::showContextMenu(const QPoint& globalPosition)
{
    execCollectionMenu(
        *this, QStringLiteral("collection.table.menu"), [this](QMenu& menu) { fillContextMenu(menu); }, globalPosition);
}

void DesktopCollectionTable::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // The event carries viewport coordinates, which is what indexAt expects. A press on blank
    // space gives an invalid index, and that is passed on too.
    forwardCollectionPress(m_model, *m_rows, indexAt(event->position().toPoint()), *event);
    event->accept();
}

void DesktopCollectionTable::mouseMoveEvent(QMouseEvent* event)
{
    // No drag selection.
    event->accept();
}

void DesktopCollectionTable::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void DesktopCollectionTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Anywhere on the table, with exactly one item selected.
    const auto& ids = m_model.selection().selection().ids;
    // The first press of the double click has already gone to the model, so the selection read
    // here includes its effect.
    if (event->button() == Qt::LeftButton && ids.size() == 1 && m_open) {
        m_open(*ids.begin());
    }
    event->accept();
}

void DesktopCollectionTable::keyPressEvent(QKeyEvent* event)
{
    // A key the model takes stops here; an ignored one travels on to the parent widget.
    if (forwardCollectionKey(m_model, *event)) {
        event->accept();
        return;
    }
    // Return and the rest belong to the collection area.
    event->ignore();
}

void DesktopCollectionTable::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // The menu works on the selection as it stands; this handler does not select the row under the
    // pointer.
    showContextMenu(event->globalPos());
}

} // namespace tessavane
