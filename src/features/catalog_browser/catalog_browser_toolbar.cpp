/*
 * Builds the browser's top strip and ties it to the view model's controls in both directions. User
 * input is written to the controls and then takes effect through applyControls, or beginSearch for
 * a query. Change signals from the controls lead back to refresh, which copies their state into
 * the widgets, so the widgets hold no state of their own that counts. The two menus are filled
 * anew just before they show. On a resize, arrange moves the controls block as a whole between the
 * first and the second row.
 */
#include "features/catalog_browser/catalog_browser_toolbar.h"

#include "features/catalog_browser/catalog_browser_view_model.h"
#include "ui/components/explicit_search_field.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

namespace tessavane {
namespace {

// Empties a menu rebuilt from the view model, its submenus too.
void clearMenu(QMenu* menu)
{
    // QMenu::clear deletes the menu's own actions but leaves submenus made with addMenu alive as
    // child widgets. Without the next step, two more hidden submenus would pile up at each opening
    // of the filter menu.
    menu->clear();
    // Direct children only: a nested menu goes with its parent, and listing it here as well would
    // delete it twice.
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
}

// Strips white space at both ends and keeps it inside: "  red  fox " becomes "red  fox". Text of
// blanks alone becomes empty, which submit treats like a cleared field.
std::string trimmedText(const QString& text)
{
    return text.trimmed().toStdString();
}

// The grid and list buttons on their rounded well.
class ViewToggleWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TessavaneColor::surfaceElevated());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// The button shows an icon only, so the label has to reach the user as tooltip and accessible
// name. It is checkable but joins no button group; refresh sets the checked state of both buttons.
QToolButton* viewButton(const char* objectName, const char* symbol, const char* labelKey, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFixedSize(32, 28);
    button->setAccessibleName(localizedText(labelKey));
    button->setToolTip(localizedText(labelKey));
    return button;
}

} // namespace

// The model is kept by reference and must outlive every use of the toolbar. The scope is read here
// once to choose the search key and to decide whether the picker exists.
CatalogBrowserToolbar::CatalogBrowserToolbar(CatalogBrowserViewModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName("catalogBrowser.toolbar");
    const bool catalogScope = model.scope().isCatalog();

    // Starting from the applied query lets a toolbar built for a model that already has a search
    // show that search.
    m_search =
        new ExplicitSearchField(QString::fromStdString(model.controls().appliedSearchQuery()),
                                catalogScope ? "sets.search" : "sets.search_in_series", std::nullopt, false, this);
    m_search->setObjectName("catalogBrowser.searchField");
    m_search->setMinimumWidth(searchMinimumWidth);
    m_search->setMaximumWidth(searchMaximumWidth);
    m_search->setSynchronizationID(model.controls().searchFieldRevision());
    m_search->setOnSubmit([this](const QString& text) { submit(text); });
    // Clearing takes the same path as submitting empty text, so it does nothing when no query is
    // applied.
    m_search->setOnClear([this] { submit({}); });

    // One widget holds everything but the search field, so arrange can move the block in one step
    // and measure it by its size hint.
    m_controls = new QWidget(this);
    m_controls->setObjectName("catalogBrowser.controls");
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);

    // In a series scope both picker members stay null, which browseKindButton and refresh check
    // for.
    if (catalogScope) {
        m_browseKind = new QWidget(m_controls);
        m_browseKind->setObjectName("catalogBrowser.browseKindPicker");
        m_browseKind->setAccessibleName(localizedText("sets.filter_series"));
        m_browseKind->setMaximumWidth(220);
        auto* segments = new QHBoxLayout(m_browseKind);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(0);
        m_browseKindGroup = new QButtonGroup(m_browseKind);
        m_browseKindGroup->setExclusive(true);
        const std::pair<CatalogBrowseKind, const char*> kinds[] = {{CatalogBrowseKind::series, "sets.browse_series"},
                                                                   {CatalogBrowseKind::sets, "sets.browse_sets"}};
        for (const auto& [kind, key] : kinds) {
            auto* segment = new QPushButton(localizedText(key), m_browseKind);
            segment->setCheckable(true);
            segment->setAccessibleName(localizedText(key));
            // The kind's number serves as the button id: idClicked hands it back below and refresh
            // finds the segment by it. QButtonGroup reserves -1 for ids it assigns itself, so no
            // kind may have that value.
            m_browseKindGroup->addButton(segment, static_cast<int>(kind));
            segments->addWidget(segment);
        }
        // idClicked answers to user clicks and not to setChecked, so refresh can check a segment
        // without coming back here. It also fires for the segment already checked, hence the
        // comparison.
        connect(m_browseKindGroup, &QButtonGroup::idClicked, this, [this](int id) {
            const auto kind = static_cast<CatalogBrowseKind>(id);
            if (kind != m_model.controls().browseKind()) {
                m_model.controls().setBrowseKind(kind);
                m_model.applyControls();
            }
        });
        controls->addWidget(m_browseKind);
    }

    m_filterButton = new QToolButton(m_controls);
    m_filterButton->setObjectName("catalogBrowser.filterMenu");
    m_filterButton->setText(localizedText("collection.filters"));
    m_filterButton->setAccessibleName(localizedText("collection.filters"));
    m_filterButton->setIcon(symbolIcon("line.3.horizontal.decrease.circle"));
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setPopupMode(QToolButton::InstantPopup);
    // The button does not take ownership of a menu it is given, so the menu gets the button as
    // parent. It starts empty and is filled on aboutToShow, when it can reflect the current state.
    m_filterButton->setMenu(new QMenu(m_filterButton));
    connect(m_filterButton->menu(), &QMenu::aboutToShow, this, &CatalogBrowserToolbar::rebuildFilterMenu);
    controls->addWidget(m_filterButton);

    m_sortButton = new QToolButton(m_controls);
    m_sortButton->setObjectName("catalogBrowser.sortMenu");
    m_sortButton->setAccessibleName(localizedText("collection.sort"));
    m_sortButton->setIcon(symbolIcon("arrow.up.arrow.down"));
    m_sortButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setMenu(new QMenu(m_sortButton));
    connect(m_sortButton->menu(), &QMenu::aboutToShow, this, &CatalogBrowserToolbar::rebuildSortMenu);
    controls->addWidget(m_sortButton);

    auto* toggle = new ViewToggleWell(m_controls);
    toggle->setObjectName("catalogBrowser.viewToggle");
    auto* pair = new QHBoxLayout(toggle);
    // Two buttons of 32 by 28 without a gap, plus 2 pixels on each side, ask for a well of 68 by
    // 32.
    pair->setContentsMargins(2, 2, 2, 2);
    pair->setSpacing(0);
    m_grid = viewButton("catalogBrowser.viewGrid", "square.grid.2x2", "sets.view_grid", toggle);
    m_list = viewButton("catalogBrowser.viewList", "list.bullet", "sets.view_list", toggle);
    for (const auto& [button, style] :
         {std::pair{m_grid, CollectionViewStyle::grid}, std::pair{m_list, CollectionViewStyle::list}}) {
        pair->addWidget(button);
        // Also when the presentation is already shown: the preferences are stored and the lists start over.
        connect(button, &QAbstractButton::clicked, this, [this, style = style] {
            m_model.controls().setViewStyle(style);
            m_model.applyControls();
            // A click toggles a checkable button by itself: clicking the grid button while the
            // grid is shown unchecks it. Refreshing here puts both buttons right even if the
            // unchanged style raises no signal.
            refresh();
        });
    }
    controls->addWidget(toggle);

    // The width offered decides between one row and two, so the one row's width is no minimum.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* rows = new QVBoxLayout(this);
    // By default a layout imposes its own minimum size on the widget. The toolbar could then not
    // become narrower than the one row, and arrange would not see a width that calls for two.
    rows->setSizeConstraint(QLayout::SetNoConstraint);
    rows->setContentsMargins(horizontalInset, 0, horizontalInset, 0);
    rows->setSpacing(8);
    m_firstRow = new QHBoxLayout;
    m_firstRow->setSpacing(12);
    m_firstRow->addWidget(m_search, 0, Qt::AlignVCenter);
    // The stretch keeps the search field at the left and pushes the controls to the right edge. In
    // the second row the stretch comes after the controls, so there they sit at the left.
    m_firstRow->addStretch(1);
    m_firstRow->addWidget(m_controls, 0, Qt::AlignVCenter);
    m_secondRow = new QHBoxLayout;
    m_secondRow->setSpacing(0);
    m_secondRow->addStretch(1);
    rows->addLayout(m_firstRow);
    rows->addLayout(m_secondRow);

    // Changes made outside the toolbar, such as a filter reset, arrive through these signals too.
    // The braced list needs one common type, so a signal with a different signature must be
    // connected separately.
    for (const auto signal :
         {&CatalogBrowserControls::browseKindChanged, &CatalogBrowserControls::viewStyleChanged,
          &CatalogBrowserControls::sortChanged, &CatalogBrowserControls::filtersChanged,
          &CatalogBrowserControls::appliedSearchQueryChanged, &CatalogBrowserControls::searchFieldRevisionChanged}) {
        connect(&model.controls(), signal, this, &CatalogBrowserToolbar::refresh);
    }
    // No signal has fired yet, so this first call supplies the sort title and the checked buttons.
    refresh();
}

// The index is the number of a CatalogBrowseKind, not a position. The result is null without a
// picker and for a number that has no button.
QAbstractButton* CatalogBrowserToolbar::browseKindButton(int index) const
{
    return m_browseKindGroup ? m_browseKindGroup->button(index) : nullptr;
}

// Filling the menu first gives callers its entries without showing it. The rebuild deletes the
// former actions and submenus, so pointers to them from an earlier call must not be used
// afterwards.
QMenu* CatalogBrowserToolbar::filterMenu()
{
    rebuildFilterMenu();
    return m_filterButton->menu();
}

QMenu* CatalogBrowserToolbar::sortMenu()
{
    rebuildSortMenu();
    return m_sortButton->menu();
}

// Compares after trimming, so submitting " fox " while "fox" is applied starts no search. The
// query is stored before beginSearch so that the search finds the new text in the controls.
void CatalogBrowserToolbar::submit(const QString& text)
{
    std::string trimmed = trimmedText(text);
    if (trimmed == m_model.controls().appliedSearchQuery()) {
        return;
    }
    m_model.controls().setAppliedSearchQuery(std::move(trimmed));
    m_model.beginSearch();
}

void CatalogBrowserToolbar::rebuildFilterMenu()
{
    QMenu* menu = m_filterButton->menu();
    clearMenu(menu);
    // This copy only decides which entries are checked; the handlers read the filters again when
    // triggered.
    const CatalogBrowserFilters filters = m_model.controls().filters();

    QMenu* series = menu->addMenu(localizedText("sets.filter_series"));
    series->setObjectName("catalogBrowser.filterSeries");
    // A series scope keeps the submenu in place but disabled.
    series->setEnabled(m_model.scope().isCatalog());
    // An action group is exclusive by default, which gives the single check mark. As a child of
    // the submenu it is deleted with it on the next rebuild.
    auto* seriesGroup = new QActionGroup(series);
    // The first choice carries an empty name, the value that means no series filter, so the
    // comparison below checks it when none is set.
    std::vector<std::pair<QString, std::string>> seriesChoices{{localizedText("sets.filter_all_series"), {}}};
    for (const auto& name : m_model.availableSeriesNames()) {
        seriesChoices.emplace_back(QString::fromStdString(name), name);
    }
    for (const auto& [title, value] : seriesChoices) {
        QAction* action = series->addAction(title);
        action->setCheckable(true);
        action->setChecked(value == filters.seriesName);
        action->setData(QString::fromStdString(value));
        seriesGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, value = value] {
            // Taking the current filters and changing one field keeps the others, such as a chosen
            // year.
            auto changed = m_model.controls().filters();
            if (changed.seriesName == value) {
                return;
            }
            changed.seriesName = value;
            m_model.controls().setFilters(std::move(changed));
            m_model.applyControls();
        });
    }

    QMenu* years = menu->addMenu(localizedText("sets.filter_year"));
    years->setObjectName("catalogBrowser.filterYear");
    auto* yearGroup = new QActionGroup(years);
    // Inside this menu 0 stands for all years. An unset filter becomes 0 for the check mark, and
    // the handler turns 0 back into an unset year, while 1999 is stored as 1999.
    std::vector<std::pair<QString, int>> yearChoices{{localizedText("sets.filter_all_years"), 0}};
    for (const int year : m_model.availableYears()) {
        // Plain digits: a year never takes a grouping separator.
        yearChoices.emplace_back(QString::number(year), year);
    }
    for (const auto& [title, value] : yearChoices) {
        QAction* action = years->addAction(title);
        action->setCheckable(true);
        action->setChecked(value == filters.year.value_or(0));
        action->setData(value);
        yearGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, value = value] {
            auto changed = m_model.controls().filters();
            const std::optional<int> year = value == 0 ? std::nullopt : std::optional<int>(value);
            if (changed.year == year) {
                return;
            }
            changed.year = year;
            m_model.controls().setFilters(std::move(changed));
            m_model.applyControls();
        });
    }

    QAction* clear = menu->addAction(localizedText("sets.clear_filters"));
    clear->setObjectName("catalogBrowser.clearFilters");
    clear->setEnabled(m_model.controls().hasActiveConstraints());
    connect(clear, &QAction::triggered, this, [this] { m_model.clearFilters(); });
}

void CatalogBrowserToolbar::rebuildSortMenu()
{
    QMenu* menu = m_sortButton->menu();
    clearMenu(menu);
    // Decides which list of sorts and which direction the whole menu works on. The direction
    // handler captures it, so it writes the direction the menu was built to show.
    const bool seriesSorts = m_model.controls().usesSeriesSort();

    QMenu* picker = menu->addMenu(localizedText("collection.sort"));
    picker->setObjectName("catalogBrowser.sortPicker");
    auto* group = new QActionGroup(picker);
    // Captures locals by reference, which holds because it is called only while this method runs.
    // The handler passed in outlives it and therefore captures its own values.
    const auto addChoice = [&](std::string_view key, bool checked, std::function<void()> choose) {
        QAction* action = picker->addAction(localizedText(key));
        action->setCheckable(true);
        action->setChecked(checked);
        group->addAction(action);
        connect(action, &QAction::triggered, this, std::move(choose));
    };
    if (seriesSorts) {
        for (const CatalogSeriesSort sort : allCatalogSeriesSorts) {
            addChoice(titleKey(sort), sort == m_model.controls().seriesSort(), [this, sort] {
                if (sort != m_model.controls().seriesSort()) {
                    m_model.controls().setSeriesSort(sort);
                    m_model.applyControls();
                }
            });
        }
    } else {
        for (const CatalogSetSort sort : allCatalogSetSorts) {
            addChoice(titleKey(sort), sort == m_model.controls().setSort(), [this, sort] {
                if (sort != m_model.controls().setSort()) {
                    m_model.controls().setSetSort(sort);
                    m_model.applyControls();
                }
            });
        }
    }

    QAction* ascending = menu->addAction(localizedText("sets.sort_ascending"));
    ascending->setObjectName("catalogBrowser.sortAscending");
    ascending->setCheckable(true);
    ascending->setChecked(seriesSorts ? m_model.controls().seriesAscending() : m_model.controls().setAscending());
    // Connected after the initial setChecked, which would otherwise emit toggled and write to the
    // model just by opening the menu. A toggle is a change by nature, so no comparison is needed.
    connect(ascending, &QAction::toggled, this, [this, seriesSorts](bool on) {
        if (seriesSorts) {
            m_model.controls().setSeriesAscending(on);
        } else {
            m_model.controls().setSetAscending(on);
        }
        m_model.applyControls();
    });
}

// Copies the controls' state into the widgets. Setting a check mark emits no clicked signal, so
// nothing done to the buttons here is written back to the model.
void CatalogBrowserToolbar::refresh()
{
    m_search->setAppliedQuery(QString::fromStdString(m_model.controls().appliedSearchQuery()));
    m_search->setSynchronizationID(m_model.controls().searchFieldRevision());
    if (m_browseKindGroup) {
        if (QAbstractButton* segment = m_browseKindGroup->button(static_cast<int>(m_model.controls().browseKind()))) {
            segment->setChecked(true);
        }
    }
    const QString title = QString::fromStdString(m_model.controls().activeSortControlTitle());
    m_sortButton->setText(title);
    // The accessible name stays the fixed sort label; the current sort goes into the description
    // so that assistive tools can tell both.
    m_sortButton->setAccessibleDescription(title);
    const bool grid = m_model.controls().viewStyle() == CollectionViewStyle::grid;
    m_grid->setChecked(grid);
    m_list->setChecked(!grid);
}

void CatalogBrowserToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void CatalogBrowserToolbar::arrange(int width)
{
    // The search field counts with its minimum, so it shrinks before the row breaks. The 12 must
    // match the spacing of the first row. With controls 400 wide the sum is 40 + 220 + 12 + 400 =
    // 672: one row at 672, two at 671.
    const int needed = 2 * horizontalInset + searchMinimumWidth + 12 + m_controls->sizeHint().width();
    const bool singleRow = width >= needed;
    // Layouts are touched only when the answer flips. The flag starts as true, in line with the
    // constructor, which puts the controls in the first row.
    if (singleRow == m_singleRow) {
        return;
    }
    m_singleRow = singleRow;
    if (singleRow) {
        m_secondRow->removeWidget(m_controls);
        m_firstRow->addWidget(m_controls, 0, Qt::AlignVCenter);
    } else {
        m_firstRow->removeWidget(m_controls);
        // Index 0 places the controls before the stretch; appended, they would end up at the
        // right.
        m_secondRow->insertWidget(0, m_controls, 0, Qt::AlignVCenter);
    }
}

} // namespace tessavane
