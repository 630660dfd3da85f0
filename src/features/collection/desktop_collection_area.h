#pragma once

#include "features/collection/desktop_collection_rows_model.h"
#include "models/collection/collection_query.h"

#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace tessavane {

class CollectionBrowseEmptyOverlay;
class DesktopCollectionGrid;
class DesktopCollectionList;
class DesktopCollectionTable;
class DesktopCollectionViewModel;
class CollectionPageWorkspace;

// What the collection area shows: the loading placeholder, the empty overlay of a kind, or the results.
struct CollectionBrowseContent {
    enum class Kind { loading, empty, results };
    Kind kind = Kind::loading;
    std::optional<CollectionBrowseEmptyKind> emptyKind;

    // Loading only while nothing is loaded yet: a reload keeps the shown rows.
    static CollectionBrowseContent of(bool hasRows, bool isLoading, std::optional<CollectionBrowseEmptyKind> emptyKind);

    friend bool operator==(const CollectionBrowseContent&, const CollectionBrowseContent&) = default;
};

// An indeterminate progress indicator above "collection.loading", filling its place.
class DesktopCollectionLoadingPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit DesktopCollectionLoadingPlaceholder(QWidget* parent = nullptr);
};

// The collection page's results area ("collection.root"): the loading placeholder, the empty overlay or the
// model's records in its layout (grid, list or table), rebuilt as the model's state changes. It gives the keyboard
// focus to the presentation when a selection appears (unless the search field has it) and opens the one selected
// copy on Return.
class DesktopCollectionArea : public QWidget {
    Q_OBJECT

public:
    DesktopCollectionArea(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                          QWidget* parent = nullptr);

    const CollectionBrowseContent& content() const { return m_content; }
    DesktopCollectionLoadingPlaceholder* loadingPlaceholder() const { return m_placeholder; }
    // Each none while not shown.
    CollectionBrowseEmptyOverlay* emptyOverlay() const { return m_emptyOverlay; }
    DesktopCollectionGrid* grid() const { return m_grid; }
    DesktopCollectionList* list() const { return m_list; }
    DesktopCollectionTable* table() const { return m_table; }
    // The shown grid, list or table.
    QWidget* presentation() const;

    // The area's measured width; 720 until it is first laid out.
    double collectionWidth() const { return m_collectionWidth; }
    // The columns the grid's up and down arrows assume.
    int columnCount() const;

    // Whether the page's search field has the keyboard focus; by default, whether a text field has it.
    void setSearchFieldFocused(std::function<bool()> focused) { m_searchFieldFocused = std::move(focused); }
    // The record menu of grid tiles, list rows and the table's selection.
    void setRecordMenu(DesktopCollectionRecordMenuBuilder menu);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshContent();
    void refreshPresentation();
    void focusOnSelection();
    bool collectionFocused() const;
    void open(const CollectionItemID& item);

    DesktopCollectionViewModel& m_model;
    CollectionPageWorkspace& m_workspace;
    QStackedLayout* m_stack;
    DesktopCollectionLoadingPlaceholder* m_placeholder;
    CollectionBrowseEmptyOverlay* m_emptyOverlay = nullptr;
    DesktopCollectionGrid* m_grid = nullptr;
    DesktopCollectionList* m_list = nullptr;
    DesktopCollectionTable* m_table = nullptr;
    CollectionBrowseContent m_content;
    std::function<bool()> m_searchFieldFocused;
    DesktopCollectionRecordMenuBuilder m_recordMenu;
    std::size_t m_selectedCount = 0;
    double m_collectionWidth;
};

} // namespace tessavane
