#pragma once

#include "features/collection/desktop_collection_rows_model.h"

#include <QListView>

#include <functional>

namespace tessavane {

class DesktopCollectionViewModel;

// The collection page's list: one `CollectionRecordRow` per record. Clicks, the up and down arrows and select-all go
// to the model with their modifiers, and the list mirrors the model's selection.
class DesktopCollectionList : public QListView {
    Q_OBJECT

public:
    // `open` is called with the item of a double-clicked row.
    DesktopCollectionList(DesktopCollectionViewModel& model, std::function<void(const CollectionItemID&)> open,
                          QWidget* parent = nullptr);

    DesktopCollectionRowsModel& rows() const { return *m_rows; }
    void setRecordMenu(DesktopCollectionRecordMenuBuilder menu) { m_recordMenu = std::move(menu); }
    // The menu of a right-clicked row, whether selected or not: that row's record menu; nothing outside the rows.
    void fillContextMenu(QMenu& menu, int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();

    DesktopCollectionViewModel& m_model;
    std::function<void(const CollectionItemID&)> m_open;
    DesktopCollectionRowsModel* m_rows;
    DesktopCollectionRecordMenuBuilder m_recordMenu;
};

} // namespace tessavane
