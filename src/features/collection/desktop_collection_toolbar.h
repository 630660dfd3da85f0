#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tessavane {

class CollectionBrowseSession;
class CollectionResultCountLabel;
class DesktopCollectionColumnsMenu;
class DesktopCollectionFilterPopover;
class DesktopCollectionLayoutPicker;
class DesktopCollectionSearchField;
class DesktopCollectionSizePicker;
class DesktopCollectionSortMenu;
class DesktopCollectionTypesPopover;
class DesktopCollectionViewModel;

// The two rows at the top of the collection page: the search field, then the result count, the filter button and
// the control row (type button, sort menu, layout picker, card-size picker in grid layout, column menu in table
// layout, selection count). The control row turns compact (type button and sort menu as symbols) when its full form
// does not fit. The filter and type popovers show while the model's flags say so; dismissing one clears its flag.
class DesktopCollectionToolbar : public QWidget {
    Q_OBJECT

public:
    DesktopCollectionToolbar(DesktopCollectionViewModel& model, CollectionBrowseSession& browse,
                             QWidget* parent = nullptr);
    ~DesktopCollectionToolbar() override;

    DesktopCollectionSearchField* searchField() const { return m_search; }
    CollectionResultCountLabel* resultCount() const { return m_resultCount; }
    QToolButton* filterButton() const { return m_filterButton; }
    QToolButton* typesButton() const { return m_typesButton; }
    DesktopCollectionSortMenu* sortMenu() const { return m_sortMenu; }
    DesktopCollectionLayoutPicker* layoutPicker() const { return m_layoutPicker; }
    DesktopCollectionSizePicker* sizePicker() const { return m_sizePicker; }
    DesktopCollectionColumnsMenu* columnsMenu() const { return m_columnsMenu; }
    QLabel* selectionLabel() const { return m_selectionLabel; }
    // Present only while shown.
    DesktopCollectionFilterPopover* filterPopover() const { return m_filterPopover; }
    DesktopCollectionTypesPopover* typesPopover() const { return m_typesPopover; }
    bool isCompact() const { return m_compact; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshFilterButton();
    void refreshSelectionLabel();
    void refreshLayoutControls();
    void arrangeControls();
    void presentFilters(bool shown);
    void presentTypes(bool shown);

    DesktopCollectionViewModel& m_model;
    CollectionBrowseSession& m_browse;
    DesktopCollectionSearchField* m_search = nullptr;
    CollectionResultCountLabel* m_resultCount = nullptr;
    QToolButton* m_filterButton = nullptr;
    QWidget* m_controlsHolder = nullptr;
    QWidget* m_controlRow = nullptr;
    QToolButton* m_typesButton = nullptr;
    DesktopCollectionSortMenu* m_sortMenu = nullptr;
    DesktopCollectionLayoutPicker* m_layoutPicker = nullptr;
    DesktopCollectionSizePicker* m_sizePicker = nullptr;
    DesktopCollectionColumnsMenu* m_columnsMenu = nullptr;
    QLabel* m_selectionLabel = nullptr;
    QPointer<DesktopCollectionFilterPopover> m_filterPopover;
    QPointer<DesktopCollectionTypesPopover> m_typesPopover;
    // How much wider the type button and sort menu are with their titles than as symbols.
    int m_compactSaving = 0;
    bool m_compact = false;
};

} // namespace tessavane
