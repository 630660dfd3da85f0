#pragma once

#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QMenu;
class QToolButton;

namespace tessavane {

class CatalogBrowserViewModel;
class ExplicitSearchField;

// The strip across the top of the catalog browser: the search field, the browse-kind picker (whole catalog only),
// the filters and sort menus and the grid and list buttons. Every control writes the view model and, when that
// changed a value, applies the controls; choosing the value in force does nothing. The search field moves above
// the controls when one row does not fit.
class CatalogBrowserToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalInset = 20;
    static constexpr int searchMinimumWidth = 220;
    static constexpr int searchIdealWidth = 280;
    static constexpr int searchMaximumWidth = 360;

    explicit CatalogBrowserToolbar(CatalogBrowserViewModel& model, QWidget* parent = nullptr);

    ExplicitSearchField* searchField() const { return m_search; }
    // None in a series scope.
    QWidget* browseKindPicker() const { return m_browseKind; }
    QAbstractButton* browseKindButton(int index) const;
    QToolButton* filterMenuButton() const { return m_filterButton; }
    QToolButton* sortMenuButton() const { return m_sortButton; }
    QAbstractButton* gridButton() const { return m_grid; }
    QAbstractButton* listButton() const { return m_list; }
    // The menus as they are about to show, rebuilt from the view model.
    QMenu* filterMenu();
    QMenu* sortMenu();
    bool isSingleRow() const { return m_singleRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void submit(const QString& text);
    void rebuildFilterMenu();
    void rebuildSortMenu();
    void refresh();
    void arrange(int width);

    CatalogBrowserViewModel& m_model;
    ExplicitSearchField* m_search = nullptr;
    QWidget* m_controls = nullptr;
    QWidget* m_browseKind = nullptr;
    QButtonGroup* m_browseKindGroup = nullptr;
    QToolButton* m_filterButton = nullptr;
    QToolButton* m_sortButton = nullptr;
    QAbstractButton* m_grid = nullptr;
    QAbstractButton* m_list = nullptr;
    QBoxLayout* m_firstRow = nullptr;
    QBoxLayout* m_secondRow = nullptr;
    bool m_singleRow = true;
};

} // namespace tessavane
