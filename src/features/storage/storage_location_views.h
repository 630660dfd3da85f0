#pragma once

#include "models/collection/collection_location.h"
#include "models/collection/collection_view_style.h"

#include <QToolButton>
#include <QWidget>

#include <vector>

class QLabel;

namespace tessavane {

class CatalogVirtualGrid;
class TessavaneSurface;

// One location in grid style: symbol, name (with the primary badge), card count, kind and path on the brand
// surface; drawn selected while emphasized and always for "loc-main".
class StorageLocationTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumHeight = 132;

    StorageLocationTile(const CollectionLocation& location, bool emphasized, QWidget* parent = nullptr);

    void setEmphasized(bool emphasized);
    bool isDrawnSelected() const;

private:
    CollectionLocation m_location;
    TessavaneSurface* m_surface;
};

// One location in list style: symbol, name and path, card count, kind column and the menu's empty column; its
// highlight is painted while emphasized.
class StorageLocationRow : public QWidget {
    Q_OBJECT

public:
    StorageLocationRow(const CollectionLocation& location, bool emphasized, QWidget* parent = nullptr);

    void setEmphasized(bool emphasized);
    bool isEmphasized() const { return m_emphasized; }
    // A divider under the row; every row of the list but the last has one.
    void setShowsDivider(bool shows);
    bool showsDivider() const { return m_showsDivider; }
    // The kind column's text.
    QString typeLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CollectionLocation m_location;
    bool m_emphasized;
    bool m_showsDivider = false;
};

// The list's column titles above its rows.
class StorageLocationTableHeader : public QWidget {
    Q_OBJECT

public:
    explicit StorageLocationTableHeader(QWidget* parent = nullptr);
};

// The "ellipsis" menu of a location: edit, and delete for every location but the two fixed ones.
class StorageLocationOverflowMenu : public QToolButton {
    Q_OBJECT

public:
    explicit StorageLocationOverflowMenu(bool offersDelete, QWidget* parent = nullptr);

signals:
    void editRequested();
    void deleteRequested();
};

// One location in either style: a click opens it, the overflow and context menus edit or delete it, and the pointer
// over it emphasizes it.
class StorageLocationItem : public QWidget {
    Q_OBJECT

public:
    StorageLocationItem(const CollectionLocation& location, CollectionViewStyle style, QWidget* parent = nullptr);

    const CollectionLocation& location() const { return m_location; }
    StorageLocationTile* tile() const { return m_tile; }
    StorageLocationRow* row() const { return m_row; }
    StorageLocationOverflowMenu* overflowMenu() const { return m_menu; }
    // The context menu's entries, in order: edit, then delete unless the location is a fixed one.
    std::vector<QAction*> contextActions() const { return m_contextActions; }

signals:
    void openRequested();
    void editRequested();
    void deleteRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovering(bool hovering);
    void placeMenu();

    CollectionLocation m_location;
    CollectionViewStyle m_style;
    StorageLocationTile* m_tile = nullptr;
    StorageLocationRow* m_row = nullptr;
    StorageLocationOverflowMenu* m_menu;
    std::vector<QAction*> m_contextActions;
    bool m_hovering = false;
};

// The locations as tiles (grid) or as rows under the column header (list), made only while in view. The grid has
// one to four columns by the page's usable width, each at most 400 points wide.
class StorageLocationCollection : public QWidget {
    Q_OBJECT

public:
    StorageLocationCollection(CollectionViewStyle style, QWidget* parent = nullptr);

    CollectionViewStyle style() const { return m_style; }
    void setLocations(std::vector<CollectionLocation> locations);
    const std::vector<CollectionLocation>& locations() const { return m_locations; }
    CatalogVirtualGrid* cells() const { return m_cells; }
    // The item of a location while it is made, else null.
    StorageLocationItem* item(const LocationID& id) const;

signals:
    void openRequested(const tessavane::CollectionLocation& location);
    void editRequested(const tessavane::CollectionLocation& location);
    void deleteRequested(const tessavane::CollectionLocation& location);

private:
    QWidget* makeCell(int index);

    CollectionViewStyle m_style;
    std::vector<CollectionLocation> m_locations;
    CatalogVirtualGrid* m_cells;
};

} // namespace tessavane
