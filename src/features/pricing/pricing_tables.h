#pragma once

#include "features/pricing/pricing_table_columns.h"
#include "models/pricing/collection_pricing_ledger.h"
#include "models/pricing/missing_catalog_price_row.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAbstractButton;

namespace tessavane {

// One page of rows with the columns the page's width leaves, each column headed by its title.
template <typename Row, typename Column> class PricingRowsTableModel : public QAbstractTableModel {
public:
    explicit PricingRowsTableModel(QObject* parent = nullptr);

    void setContent(std::vector<Row> rows, std::vector<Column> columns);
    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<Column>& columns() const { return m_columns; }
    std::optional<int> columnIndex(Column column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
};

using PricingLedgerRowsModel = PricingRowsTableModel<CollectionPricingLedgerRow, PricingLedgerColumn>;
using PricingMissingRowsModel = PricingRowsTableModel<MissingCatalogPriceRow, PricingMissingColumn>;

// The cells of the ledger table: one page of owned items.
class PricingLedgerTableModel : public PricingLedgerRowsModel {
    Q_OBJECT

public:
    explicit PricingLedgerTableModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    // The market price in the row's currency, else "pricing.build.row_missing".
    static QString priceText(const CollectionPricingLedgerRow& row);
    // The total in the row's currency, else "—".
    static QString totalText(const CollectionPricingLedgerRow& row);
    // "Priced", "Missing", or "Manual Value" for a value the user set by hand.
    static QString statusText(const CollectionPricingLedgerRow& row);
};

// The cells of the missing-price table: one database page of catalog targets.
class PricingMissingTableModel : public PricingMissingRowsModel {
    Q_OBJECT

public:
    explicit PricingMissingTableModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
};

// What the page's tables do with a row.
struct PricingTableActions {
    std::function<void(const CollectionPricingLedgerRow&)> openOwned;
    std::function<void(const CollectionPricingLedgerRow&)> refreshOwned;
    std::function<void(const MissingCatalogPriceRow&)> openCard;
    std::function<void(const MissingCatalogPriceRow&)> refreshMissing;
    // A click on a sortable header: the column and whether ascending.
    std::function<void(PricingLedgerColumn, bool)> sortLedger;
    std::function<void(PricingMissingColumn, bool)> sortMissing;
};

// The row refresh button: a small progress indicator while refreshing, the "arrow.clockwise" symbol when compact,
// else "pricing.build.refresh_price"; disabled while refreshing; tooltip "pricing.build.refresh_price".
QAbstractButton* makePricingRefreshButton(bool isRefreshing, bool compact, std::function<void()> action,
                                          QWidget* parent);

// The ledger table: no selection, the card cell a button that opens the owned item, a refresh button on every row
// without a market price. Only the card, set, series, quantity, price and total headers sort.
class PricingLedgerTable : public QTableView {
    Q_OBJECT

public:
    PricingLedgerTable(PricingTableActions actions, QWidget* parent = nullptr);

    PricingLedgerTableModel& cells() const { return *m_cells; }
    void setContent(std::vector<CollectionPricingLedgerRow> rows, double contentWidth,
                    const std::set<std::string>& refreshing, std::optional<std::pair<PricingLedgerColumn, bool>> sort);
    // The refresh button of a row, when it has one.
    QAbstractButton* refreshButton(int row) const;
    QAbstractButton* cardButton(int row) const;

private:
    PricingTableActions m_actions;
    PricingLedgerTableModel* m_cells;
};

// The missing-price table: no selection, the card cell a button that opens the catalog card, a refresh button on
// every row. Only the card and set headers sort (through the database).
class PricingMissingTable : public QTableView {
    Q_OBJECT

public:
    PricingMissingTable(PricingTableActions actions, QWidget* parent = nullptr);

    PricingMissingTableModel& cells() const { return *m_cells; }
    void setContent(std::vector<MissingCatalogPriceRow> rows, double contentWidth,
                    std::optional<std::pair<PricingMissingColumn, bool>> sort);
    QAbstractButton* refreshButton(int row) const;
    QAbstractButton* cardButton(int row) const;

private:
    PricingTableActions m_actions;
    PricingMissingTableModel* m_cells;
};

} // namespace tessavane
