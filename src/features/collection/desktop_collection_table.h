#pragma once

#include "features/collection/desktop_collection_rows_model.h"

#include <QTableView>

#include <functional>
#include <string>

namespace tessavane {

class DesktopCollectionViewModel;

// The collection page's table: the visible columns in their fixed order with their widths, a thumbnail beside the
// card name, one context menu for the whole table (the first selected record's menu, then the sort commands; the
// header offers the same). Clicks, the up and down arrows and select-all go to the model with their modifiers, and
// the table mirrors the model's selection. Built for one set of columns: the area makes a new table when it changes.
class DesktopCollectionTable : public QTableView {
    Q_OBJECT

public:
    // `open` is called with the one selected item on a double click.
    DesktopCollectionTable(DesktopCollectionViewModel& model, std::function<void(const CollectionItemID&)> open,
                           QWidget* parent = nullptr);

    DesktopCollectionRowsModel& rows() const { return *m_rows; }
    // The visible columns' raw values in order, joined with ",".
    const std::string& identity() const { return m_identity; }
    void setRecordMenu(DesktopCollectionRecordMenuBuilder menu) { m_recordMenu = std::move(menu); }
    void fillContextMenu(QMenu& menu) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();
    void showContextMenu(const QPoint& globalPosition);

    DesktopCollectionViewModel& m_model;
    std::function<void(const CollectionItemID&)> m_open;
    DesktopCollectionRowsModel* m_rows;
    std::string m_identity;
    DesktopCollectionRecordMenuBuilder m_recordMenu;
};

} // namespace tessavane
