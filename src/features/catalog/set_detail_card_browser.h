#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "models/catalog/set_card_browse.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tessavane {

class PaginationBarModel;
class TzFilterChip;
class TzPaginationBar;

// The card area of a set page: the type chips (a type menu when they do not fit) and the sort controls, the count
// line, then the current page of the snapshot's cards, in type sections unless a type is selected, over the
// pagination bar; an empty state with a clear-filters button when the filters leave no card. It keeps nothing of
// the browse state: every control reports through its action and the page hands back the next snapshot.
class SetDetailCardBrowser : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(std::optional<std::string> typeID)> selectType;
        std::function<void(SetCardSort sort)> sort;
        std::function<void(bool ascending)> ascending;
        std::function<void(const PageWindow& page)> page;
        std::function<void()> clearFilters;
        // One card's tile.
        std::function<QWidget*(const CatalogCardSummary& card)> cardView;
    };

    static constexpr int minimumCardWidth = 148;
    static constexpr int maximumCardWidth = 210;

    explicit SetDetailCardBrowser(Actions actions, QWidget* parent = nullptr);
    ~SetDetailCardBrowser() override;

    // Shows `snapshot`, the answer to `request`, at `page`. A list of visible cards other than the last one shown
    // returns to the first page; the total count follows the list. A changed window goes back through the page action.
    void display(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request, const PageWindow& page);

    // The page's cards grouped by type; empty while a type is selected.
    static std::vector<SetCardSection> pagedSections(const SetCardBrowseSnapshot& snapshot, const PageWindow& page);
    static QString sortLabel(SetCardSort sort);
    // The sort's label, then the direction.
    static QString sortAccessibilityValue(SetCardSort sort, bool ascending);

    QString countText() const;
    // The cards laid out on this page, in order, section after section.
    const std::vector<CardID>& pageCardIDs() const { return m_pageCardIDs; }
    // The section headers' titles and accessories; empty for a flat grid.
    std::vector<std::pair<QString, QString>> sectionHeaders() const;
    // None for all types.
    TzFilterChip* typeChip(const std::optional<std::string>& typeID) const;
    QComboBox* typeMenu() const { return m_typeMenu; }
    // The chips show, not the type menu.
    bool showsTypeChips() const;
    QToolButton* sortMenuButton() const { return m_sortMenu; }
    QToolButton* directionButton() const { return m_direction; }
    // Null unless the empty state shows.
    QAbstractButton* clearFiltersButton() const { return m_clearFilters; }
    bool showsEmptyState() const { return m_clearFilters != nullptr; }
    TzPaginationBar* paginationBar() const { return m_bar; }
    bool showsPaginationBar() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shown {
        SetCardBrowseSnapshot snapshot;
        SetCardBrowseRequest request;
        PageWindow page;
    };

    void render(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request, const PageWindow& page);
    QWidget* buildControls(const SetCardBrowseSnapshot& snapshot, const SetCardBrowseRequest& request);
    QWidget* buildSortControls(const SetCardBrowseRequest& request, QWidget* parent);
    QWidget* buildContent(const SetCardBrowseSnapshot& snapshot, const PageWindow& page);
    QWidget* buildGrid(const std::vector<CatalogCardSummary>& cards, QWidget* parent);
    void arrangeControls();

    Actions m_actions;
    std::optional<Shown> m_shown;
    std::optional<std::vector<CardID>> m_visibleIDs;
    std::vector<CardID> m_pageCardIDs;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_chips = nullptr;
    QWidget* m_wideRow = nullptr;
    QWidget* m_narrowColumn = nullptr;
    QWidget* m_sortControls = nullptr;
    QComboBox* m_typeMenu = nullptr;
    QToolButton* m_sortMenu = nullptr;
    QToolButton* m_direction = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_content = nullptr;
    QAbstractButton* m_clearFilters = nullptr;
    PaginationBarModel* m_pagination = nullptr;
    TzPaginationBar* m_bar = nullptr;
    bool m_syncing = false;
};

} // namespace tessavane
