/*
 * Shows the pricing ledger and the missing-price list as tables, with text cells drawn by the
 * models and the card and action cells covered by real buttons. Content enters through each
 * table's setContent(), which chooses columns for the width, resets the model, sizes the columns,
 * installs the buttons and finally draws the sort arrow. The model reset has to come first,
 * because the header sections and the cells that carry buttons depend on it. Clicks leave through
 * the callbacks in m_actions; the tables change no row themselves and keep rows in the order
 * given.
 */
#include "features/pricing/pricing_tables.h"

#include "models/pricing/missing_price_row_status_names.h"
#include "models/pricing/pricing_page_query.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace tessavane {
namespace {

const QString emDash = QStringLiteral("\u2014");

// Gives an empty text a visible mark, so "" becomes "—" and the cell does not look like one that
// failed to load.
QString orDash(const std::string& text)
{
    return text.empty() ? emDash : QString::fromStdString(text);
}

// A small busy indicator drawn in place of the button's label.
class RefreshingIndicator final : public QProgressBar {
public:
    explicit RefreshingIndicator(QWidget* parent)
        : QProgressBar(parent)
    {
        // Equal minimum and maximum put a QProgressBar into its busy state, which shows activity
        // without a percentage.
        setRange(0, 0);
        setTextVisible(false);
        setFixedSize(28, 6);
        setAccessibleName(localizedText("pricing.build.row_refreshing"));
    }
};

// The returned button fits any cell because setIndexWidget() reparents it. The title is also the
// tooltip, so a name cut off by a narrow column can still be read.
QAbstractButton* makeCardButton(const std::string& title, std::function<void()> open, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("pricing-open-card"));
    button->setText(QString::fromStdString(title));
    button->setToolTip(QString::fromStdString(title));
    button->setAccessibleName(QString::fromStdString(title));
    button->setAccessibleDescription(localizedText("pricing.open_card_details"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setCursor(Qt::PointingHandCursor);
    // The callback is called without a test, and an empty std::function would throw here. Callers
    // pass the closure from rowAction(), which always holds a callable and does the test for the
    // table's own action.
    QObject::connect(button, &QToolButton::clicked, button, [open = std::move(open)] { open(); });
    return button;
}

template <typename Column>
void applyColumnWidths(QTableView& table, const std::vector<Column>& columns, double contentWidth)
{
    // The model must already hold the same columns, in the same order: the header has sections
    // only for columns of the model, and a resize mode can be set only on an existing section.
    auto* header = table.horizontalHeader();
    for (int index = 0; index < static_cast<int>(columns.size()); ++index) {
        const auto width = PricingTableColumns::width(columns[static_cast<std::size_t>(index)], contentWidth);
        // A maximum of 0 stands for "no upper limit": that column stretches over the space the
        // others leave, and the header computes its width. Any other column starts at its ideal
        // width and can be dragged.
        header->setSectionResizeMode(index, width.maximum == 0 ? QHeaderView::Stretch : QHeaderView::Interactive);
        table.setColumnWidth(index, width.ideal);
    }
    // Lower limit for dragging, so that a user cannot shrink an interactive column until it
    // disappears.
    header->setMinimumSectionSize(36);
}

void setupPricingTable(QTableView& table)
{
    // Rows are acted on through their buttons alone, so selection, editing, focus and the context
    // menu of the table itself are all switched off. The buttons are separate widgets and keep
    // their own focus policy.
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setAlternatingRowColors(false);
    table.setShowGrid(false);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setFocusPolicy(Qt::NoFocus);
    table.verticalHeader()->hide();
    table.setContextMenuPolicy(Qt::NoContextMenu);
    // Keeps the view from calling sort() on the model when a header is clicked. The clicks are
    // handled by connectHeaderSort() instead, which needs clickable sections to receive
    // sectionClicked.
    table.setSortingEnabled(false);
    table.horizontalHeader()->setSectionsClickable(true);
    table.horizontalHeader()->setHighlightSections(false);
}

template <typename Column>
void showSortIndicator(QTableView& table, const std::optional<std::pair<Column, bool>>& sort,
                       const std::optional<int>& section)
{
    auto* header = table.horizontalHeader();
    if (sort && section) {
        header->setSortIndicatorShown(true);
        // With the view's own sorting off, this only draws the arrow. The rows must already arrive
        // in the order it announces.
        header->setSortIndicator(*section, sort->second ? Qt::AscendingOrder : Qt::DescendingOrder);
    } else {
        header->setSortIndicatorShown(false);
    }
}

// Sorts by a clicked header the column shows and allows; a second click on the sorted column reverses it.
template <typename Cells, typename Column>
void connectHeaderSort(QTableView& table, const Cells& cells, bool (*sortable)(Column),
                       const std::function<void(Column, bool)>& sort)
{
    // The lambda keeps references, not copies. They hold because the table is the context object,
    // which ends the connection when it is destroyed, while the cells are its child and the sort
    // callback is one of its members.
    QObject::connect(
        table.horizontalHeader(), &QHeaderView::sectionClicked, &table, [&table, &cells, sortable, &sort](int section) {
            if (section < 0 || section >= cells.columnCount()) {
                return;
            }
            // The column is looked up at click time because the layout changes with the page
            // width: the same section number can mean another column after the next setContent().
            const Column column = cells.columns()[static_cast<std::size_t>(section)];
            // Clicks on columns without a sort order, or in a table that was given no sort
            // callback, are dropped without a trace.
            if (!sortable(column) || !sort) {
                return;
            }
            const auto* header = table.horizontalHeader();
            const bool reverse = header->isSortIndicatorShown() && header->sortIndicatorSection() == section &&
                                 header->sortIndicatorOrder() == Qt::AscendingOrder;
            sort(column, !reverse);
        });
}

// Runs the table's action, when it has one, on the row.
template <typename Row> std::function<void()> rowAction(const std::function<void(const Row&)>& action, Row row)
{
    // The row is copied into the closure because the model's row vector is replaced by the next
    // setContent(). The action is held by reference, so it must be a member of the table and not a
    // local or a parameter.
    return [&action, row = std::move(row)] {
        if (action) {
            action(row);
        }
    };
}

template <typename Cells, typename Column>
QAbstractButton* buttonInCell(const QTableView& table, const Cells& cells, Column column, int row)
{
    const auto index = cells.columnIndex(column);
    // Null in three cases: the current layout lacks the column, the row is out of range (the model
    // then returns an invalid index), or the cell carries no button.
    return index ? qobject_cast<QAbstractButton*>(table.indexWidget(cells.index(row, *index))) : nullptr;
}

} // namespace

// Chooses one of three looks, with refreshing taking precedence over compact: a row that is both
// shows the busy bar and no icon. The button fits setIndexWidget() without a parent, since the
// view adopts it.
QAbstractButton* makePricingRefreshButton(bool isRefreshing, bool compact, std::function<void()> action,
                                          QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("pricing-refresh-row"));
    button->setToolTip(localizedText("pricing.build.refresh_price"));
    if (isRefreshing) {
        auto* indicator = new RefreshingIndicator(button);
        // The bar is placed by hand, without a layout. At the minimum width it has equal margins:
        // 8 on the left, 28 for the bar and 8 on the right make 44.
        indicator->move(8, 10);
        button->setMinimumWidth(44);
        // A disabled button emits no clicks, so the same row cannot be asked for a second refresh
        // while one is running.
        button->setEnabled(false);
    } else if (compact) {
        button->setIcon(symbolIcon("arrow.clockwise"));
        // An icon alone gives a screen reader nothing to say; in the wide form the button's text
        // serves as its name.
        button->setAccessibleName(localizedText("pricing.build.refresh_price"));
    } else {
        button->setText(localizedText("pricing.build.refresh_price"));
    }
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        // An empty action is allowed and makes the click do nothing.
        if (action) {
            action();
        }
    });
    return button;
}

// ---- Rows of a table ----

template <typename Row, typename Column>
PricingRowsTableModel<Row, Column>::PricingRowsTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

template <typename Row, typename Column>
void PricingRowsTableModel<Row, Column>::setContent(std::vector<Row> rows, std::vector<Column> columns)
{
    // Rows and columns change inside one reset, so a view never sees new rows under old columns.
    // The reset also makes an attached view discard its index widgets, which is why the tables
    // install every button again afterwards. References taken from rows() or columns() before this
    // call are no longer valid.
    beginResetModel();
    m_rows = std::move(rows);
    m_columns = std::move(columns);
    endResetModel();
}

// Translates a column into its position in the current layout, or nothing when the width left it
// out. With the columns card, set and action, action gives 2 and series gives no value.
template <typename Row, typename Column>
std::optional<int> PricingRowsTableModel<Row, Column>::columnIndex(Column column) const
{
    const auto found = std::find(m_columns.begin(), m_columns.end(), column);
    if (found == m_columns.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - m_columns.begin());
}

template <typename Row, typename Column>
int PricingRowsTableModel<Row, Column>::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must report zero; the same holds for the
    // columns below.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

template <typename Row, typename Column>
int PricingRowsTableModel<Row, Column>::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

template <typename Row, typename Column>
QVariant PricingRowsTableModel<Row, Column>::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles and the hidden vertical header get an empty value, which leaves their appearance
    // to Qt.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) {
        return {};
    }
    return localizedText(PricingTableColumns::titleKey(m_columns[static_cast<std::size_t>(section)]));
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiations named here. A new pair of row and column types needs its own line, placed after
// the definitions.
template class PricingRowsTableModel<CollectionPricingLedgerRow, PricingLedgerColumn>;
template class PricingRowsTableModel<MissingCatalogPriceRow, PricingMissingColumn>;

// ---- Ledger cells ----

PricingLedgerTableModel::PricingLedgerTableModel(QObject* parent)
    : PricingLedgerRowsModel(parent)
{
}

QString PricingLedgerTableModel::priceText(const CollectionPricingLedgerRow& row)
{
    // moneyText() may return no text, and that alone decides between an amount and the "missing"
    // wording.
    const auto text = PricingPageQuery::moneyText(row.marketPrice, row.currency);
    return text ? QString::fromStdString(*text) : localizedText("pricing.build.row_missing");
}

QString PricingLedgerTableModel::statusText(const CollectionPricingLedgerRow& row)
{
    // Both conditions are needed: a row marked as manual but without a price has to read as
    // missing, not as a manual value.
    if (row.isManualValue() && row.isPriced()) {
        return localizedText("pricing.manual_value");
    }
    return localizedText(row.isPriced() ? "pricing.build.row_priced" : "pricing.build.row_missing");
}

// Uses a dash where priceText() uses words, so a row without a price does not say "missing" again
// in its total.
QString PricingLedgerTableModel::totalText(const CollectionPricingLedgerRow& row)
{
    const auto text = PricingPageQuery::moneyText(row.totalValue, row.currency);
    return text ? QString::fromStdString(*text) : emDash;
}

QVariant PricingLedgerTableModel::data(const QModelIndex& index, int role) const
{
    // An index can outlive the content it was made for, so the bounds are checked against the
    // present rows and columns before either vector is read.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    const PricingLedgerColumn column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        // These two cells are covered by buttons; text returned here would be painted underneath
        // them.
        case PricingLedgerColumn::card:
        case PricingLedgerColumn::action:
            return {};
        case PricingLedgerColumn::set:
            return QString::fromStdString(row.setName);
        case PricingLedgerColumn::series:
            return orDash(row.seriesName);
        case PricingLedgerColumn::variant:
            // A variant that is absent and one that is present but empty both end as a dash.
            return orDash(row.variantName.value_or(""));
        case PricingLedgerColumn::quantity:
            // Plain digits, no grouping.
            return QString::number(row.quantity);
        case PricingLedgerColumn::marketPrice:
            return priceText(row);
        case PricingLedgerColumn::totalValue:
            return totalText(row);
        case PricingLedgerColumn::status:
            return statusText(row);
        }
        return {};
    case Qt::ToolTipRole:
        // The price column is headed "market price"; a value set by hand says so where it is shown.
        if (column == PricingLedgerColumn::marketPrice && row.isManualValue()) {
            return localizedText("pricing.manual_value");
        }
        return {};
    case Qt::TextAlignmentRole:
        // Numbers are aligned right so that their digits line up down the column.
        if (column == PricingLedgerColumn::quantity || column == PricingLedgerColumn::marketPrice ||
            column == PricingLedgerColumn::totalValue) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        switch (column) {
        case PricingLedgerColumn::set:
        case PricingLedgerColumn::series:
        case PricingLedgerColumn::status:
            return TessavaneColor::textSecondary();
        case PricingLedgerColumn::marketPrice:
            // A missing price is dimmed, so the real amounts stand out in the column.
            return row.isPriced() ? TessavaneColor::textPrimary() : TessavaneColor::textSecondary();
        case PricingLedgerColumn::totalValue:
            return row.totalValue ? TessavaneColor::textPrimary() : TessavaneColor::textSecondary();
        default:
            return {};
        }
    default:
        return {};
    }
}

// ---- Missing-price cells ----

PricingMissingTableModel::PricingMissingTableModel(QObject* parent)
    : PricingMissingRowsModel(parent)
{
}

// Answers only for text and text colour. Every other role falls through to the empty value at the
// end, so alignment stays at Qt's default and there are no tooltips from the model.
QVariant PricingMissingTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    const PricingMissingColumn column = m_columns[static_cast<std::size_t>(index.column())];
    if (role == Qt::DisplayRole) {
        switch (column) {
        case PricingMissingColumn::card:
        // Left blank because setContent() lays a button over both cells in every row.
        case PricingMissingColumn::action:
            return {};
        case PricingMissingColumn::set:
            return QString::fromStdString(row.setName);
        case PricingMissingColumn::series:
            return orDash(row.seriesName);
        case PricingMissingColumn::variant:
            return orDash(row.variantName);
        case PricingMissingColumn::status:
            return localizedText(missingPriceRowStatusTitleKey(row.status));
        }
    }
    if (role == Qt::ForegroundRole && (column == PricingMissingColumn::set || column == PricingMissingColumn::series ||
                                       column == PricingMissingColumn::status)) {
        return TessavaneColor::textSecondary();
    }
    return {};
}

// ---- Tables ----

namespace {

// Decides two things for the ledger: which header clicks reach the sort callback, and which sort
// column may show an arrow. A new column is not sortable until it is listed here.
bool isSortableLedgerColumn(PricingLedgerColumn column)
{
    switch (column) {
    case PricingLedgerColumn::card:
    case PricingLedgerColumn::set:
    case PricingLedgerColumn::series:
    case PricingLedgerColumn::quantity:
    case PricingLedgerColumn::marketPrice:
    case PricingLedgerColumn::totalValue:
        return true;
    default:
        return false;
    }
}

bool isSortableMissingColumn(PricingMissingColumn column)
{
    return column == PricingMissingColumn::card || column == PricingMissingColumn::set;
}

} // namespace

PricingLedgerTable::PricingLedgerTable(PricingTableActions actions, QWidget* parent)
    : QTableView(parent)
    , m_actions(std::move(actions))
    , m_cells(new PricingLedgerTableModel(this))
{
    setObjectName(QStringLiteral("pricing.ledgerTable"));
    setModel(m_cells);
    setupPricingTable(*this);
    // Must be given the member and not the constructor parameter: the connection keeps a reference
    // to the callback, and the parameter has been moved from and ends with the constructor.
    connectHeaderSort(*this, *m_cells, &isSortableLedgerColumn, m_actions.sortLedger);
}

void PricingLedgerTable::setContent(std::vector<CollectionPricingLedgerRow> rows, double contentWidth,
                                    const std::set<std::string>& refreshing,
                                    std::optional<std::pair<PricingLedgerColumn, bool>> sort)
{
    // The same column list goes to the model and to the width calculation, which keeps section
    // numbers and widths in step.
    const auto columns = PricingTableColumns::ledger(contentWidth);
    m_cells->setContent(std::move(rows), columns);
    applyColumnWidths(*this, columns, contentWidth);
    const bool compact = PricingTableColumns::compactButtons(contentWidth);
    // Both indexes are dereferenced directly, so the ledger layout has to include the card and
    // action columns at every width.
    const int cardColumn = *m_cells->columnIndex(PricingLedgerColumn::card);
    const int actionColumn = *m_cells->columnIndex(PricingLedgerColumn::action);
    for (int index = 0; index < m_cells->rowCount(); ++index) {
        const auto& row = m_cells->rows()[static_cast<std::size_t>(index)];
        setIndexWidget(m_cells->index(index, cardColumn),
                       makeCardButton(row.title, rowAction(m_actions.openOwned, row), nullptr));
        // A priced row gets no refresh button, even if its id is in the refreshing set;
        // refreshButton() then returns null for it.
        if (!row.isPriced()) {
            setIndexWidget(m_cells->index(index, actionColumn),
                           makePricingRefreshButton(refreshing.contains(row.id.rawValue()), compact,
                                                    rowAction(m_actions.refreshOwned, row), nullptr));
        }
    }
    // No arrow is drawn when the sort column is not sortable or when the current width hides it.
    // The rows keep their order either way.
    const std::optional<int> section =
        sort && isSortableLedgerColumn(sort->first) ? m_cells->columnIndex(sort->first) : std::nullopt;
    showSortIndicator(*this, sort, section);
}

QAbstractButton* PricingLedgerTable::refreshButton(int row) const
{
    return buttonInCell(*this, *m_cells, PricingLedgerColumn::action, row);
}

QAbstractButton* PricingLedgerTable::cardButton(int row) const
{
    return buttonInCell(*this, *m_cells, PricingLedgerColumn::card, row);
}

PricingMissingTable::PricingMissingTable(PricingTableActions actions, QWidget* parent)
    : QTableView(parent)
    , m_actions(std::move(actions))
    , m_cells(new PricingMissingTableModel(this))
{
    setObjectName(QStringLiteral("pricing.missingTable"));
    setModel(m_cells);
    setupPricingTable(*this);
    connectHeaderSort(*this, *m_cells, &isSortableMissingColumn, m_actions.sortMissing);
}

void PricingMissingTable::setContent(std::vector<MissingCatalogPriceRow> rows, double contentWidth,
                                     std::optional<std::pair<PricingMissingColumn, bool>> sort)
{
    const auto columns = PricingTableColumns::missing(contentWidth);
    m_cells->setContent(std::move(rows), columns);
    applyColumnWidths(*this, columns, contentWidth);
    const bool compact = PricingTableColumns::compactButtons(contentWidth);
    // As in the ledger, the layout must contain the card and action columns at every width.
    const int cardColumn = *m_cells->columnIndex(PricingMissingColumn::card);
    const int actionColumn = *m_cells->columnIndex(PricingMissingColumn::action);
    for (int index = 0; index < m_cells->rowCount(); ++index) {
        const auto& row = m_cells->rows()[static_cast<std::size_t>(index)];
        setIndexWidget(m_cells->index(index, cardColumn),
                       makeCardButton(row.title, rowAction(m_actions.openCard, row), nullptr));
        // Here the busy state comes from the row's own status, not from a separate set of ids, so
        // a row must be handed over again with a new status before its button changes.
        setIndexWidget(m_cells->index(index, actionColumn),
                       makePricingRefreshButton(row.status == MissingPriceRowStatus::refreshing, compact,
                                                rowAction(m_actions.refreshMissing, row), nullptr));
    }
    const std::optional<int> section = sort ? m_cells->columnIndex(sort->first) : std::nullopt;
    showSortIndicator(*this, sort, section);
}

QAbstractButton* PricingMissingTable::refreshButton(int row) const
{
    return buttonInCell(*this, *m_cells, PricingMissingColumn::action, row);
}

QAbstractButton* PricingMissingTable::cardButton(int row) const
{
    return buttonInCell(*this, *m_cells, PricingMissingColumn::card, row);
}

} // namespace tessavane
