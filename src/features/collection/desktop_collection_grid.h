#pragma once

#include "features/collection/desktop_collection_grid_tile.h"
#include "features/collection/desktop_collection_rows_model.h"

#include <QScrollArea>

#include <functional>
#include <optional>

namespace tessavane {

class CatalogVirtualGrid;
class DesktopCollectionViewModel;

// The collection page's grid: one tile per loaded record, made only while it lies in view (so artwork loads only
// for those), laid out by the grid size's tile widths. Clicks and keys go to the model with their modifiers; the
// tiles mirror the model's selection, and a selection change redraws only the tiles whose state changed.
class DesktopCollectionGrid : public QScrollArea {
    Q_OBJECT

public:
    // `open` is called with the item of a double-clicked tile.
    DesktopCollectionGrid(DesktopCollectionViewModel& model, std::function<void(const CollectionItemID&)> open,
                          QWidget* parent = nullptr);

    CatalogVirtualGrid* cells() const { return m_cells; }
    // The tile of a record while it is made, else none.
    DesktopCollectionGridTile* tileAt(int index) const;
    // The width the arrow keys count columns at; the page keeps it equal to the collection area's width.
    void setCollectionWidth(double width) { m_collectionWidth = width; }
    int columnCount() const;
    // Read when a tile is right-clicked, so tiles made before and after share it.
    void setRecordMenu(DesktopCollectionRecordMenuBuilder menu) { m_recordMenu = std::move(menu); }
    // The menu of a right-clicked tile, whether selected or not: its record's menu.
    void fillContextMenu(QMenu& menu, int index) const;

    // Makes the tiles again from the model's records.
    void rebuild();
    // Gives every made tile its selection state; returns how many changed.
    int refreshSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DesktopCollectionGridTile::Value valueAt(int index) const;
    // The record index of the selection's anchor, when it is loaded.
    std::optional<int> anchorIndex() const;
    // Scrolls the cell into view; its centre in the content widget's coordinates.
    QPoint scrollToCell(int index);

    DesktopCollectionViewModel& m_model;
    std::function<void(const CollectionItemID&)> m_open;
    DesktopCollectionRecordMenuBuilder m_recordMenu;
    CatalogVirtualGrid* m_cells = nullptr;
    double m_collectionWidth;
};

} // namespace tessavane
