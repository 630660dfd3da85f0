/*
 * Provides the sort menu, the segmented pickers and the column menu that operate on the
 * collection's view model. They share one pattern: a user action writes to the model, the model's
 * change signal triggers a refresh, and the refresh sets the visible state. Writing listens to
 * signals that only user actions raise, so a refresh never writes back. Sort changes also reload
 * the collection, while layout, card size and column changes only touch the view options.
 */
#include "features/collection/desktop_collection_view_controls.h"

#include "features/collection/desktop_collection_view_model.h"
#include "models/collection/desktop_collection_control_texts.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QMenu>

#include <cstddef>

namespace tessavane {

void reloadCollectionFromFirstPage(DesktopCollectionViewModel& model)
{
    // The task runs on by itself; the model drops its rows if a later load overtakes it.
    detached(model.reload(true, false), "reload the collection page");
}

// Each option is added in the order of allCollectionSorts, and both refresh and sortOption rely on
// that order. The initial refresh at the end is needed because queryChanged reports later changes
// only.
DesktopCollectionSortMenu::DesktopCollectionSortMenu(DesktopCollectionViewModel& model, bool compact, QWidget* parent)
    : QToolButton(parent)
    , m_model(model)
    , m_compact(compact)
{
    setObjectName("collection.sort");
    const QString label = localizedText("collection.sort");
    setIcon(symbolIcon("arrow.up.arrow.down"));
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);

    auto* menu = new QMenu(this);
    for (const CollectionSort sort : allCollectionSorts) {
        QAction* option = menu->addAction(QString::fromStdString(title(sort)));
        option->setObjectName(QStringLiteral("collection.sort.option.") + QString::fromUtf8(toString(sort)));
        // Changes the key and leaves the direction alone, so choosing the current key again does
        // not reverse the order as a header sort does.
        connect(option, &QAction::triggered, this, [this, sort] {
            CollectionQuery query = m_model.query();
            query.sort = sort;
            m_model.setQuery(query);
            reloadCollectionFromFirstPage(m_model);
        });
        m_options.push_back(option);
    }
    m_ascending = menu->addAction(localizedText("collection.sort_ascending"));
    m_ascending->setObjectName("collection.sort.ascending");
    m_ascending->setCheckable(true);
    // Uses triggered and not toggled: refresh calls setChecked, which emits toggled but not
    // triggered, and so cannot start another reload.
    connect(m_ascending, &QAction::triggered, this, [this](bool on) {
        CollectionQuery query = m_model.query();
        query.ascending = on;
        m_model.setQuery(query);
        reloadCollectionFromFirstPage(m_model);
    });
    setMenu(menu);

    connect(&model, &DesktopCollectionViewModel::queryChanged, this, &DesktopCollectionSortMenu::refresh);
    refresh();
}

void DesktopCollectionSortMenu::setCompact(bool compact)
{
    m_compact = compact;
    setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

QString DesktopCollectionSortMenu::accessibilityValue() const
{
    return QString::fromStdString(
        DesktopCollectionControlTexts::sortAccessibilityValue(m_model.query().sort, m_model.query().ascending));
}

QAction* DesktopCollectionSortMenu::sortOption(CollectionSort sort) const
{
    // Uses the enum value as an index, which holds only while the values count up from 0 in the
    // order of allCollectionSorts.
    return m_options.at(static_cast<std::size_t>(sort));
}

void DesktopCollectionSortMenu::refresh()
{
    const CollectionQuery& query = m_model.query();
    for (std::size_t index = 0; index < m_options.size(); ++index) {
        // The options are not checkable; the current one is marked by a checkmark icon, and the
        // others get an empty icon to remove an earlier mark.
        const bool current = allCollectionSorts[index] == query.sort;
        m_options[index]->setIcon(current ? symbolIcon("checkmark") : QIcon());
        // Set for each action because Qt can hide menu icons for the whole application, and the
        // mark has to show even then.
        m_options[index]->setIconVisibleInMenu(current);
    }
    m_ascending->setChecked(query.ascending);
    // Tells assistive technology the current key and direction, which the button's own text does
    // not include.
    setAccessibleDescription(accessibilityValue());
}

// A row of checkable buttons of which one at a time is checked. It knows nothing of the model;
// subclasses connect chosen and call setCheckedIndex.
DesktopSegmentedPicker::DesktopSegmentedPicker(std::string_view labelKey, const std::vector<Segment>& segments,
                                               QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    const QString label = localizedText(labelKey);
    setAccessibleName(label);
    setToolTip(label);
    m_group->setExclusive(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (std::size_t index = 0; index < segments.size(); ++index) {
        auto* button = new QToolButton(this);
        const QString title = localizedText(segments[index].titleKey);
        button->setIcon(symbolIcon(segments[index].symbol));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolTip(title);
        button->setAccessibleName(title);
        // The position serves as the button's id, so chosen, setCheckedIndex and segment all speak
        // of the same index starting at 0.
        m_group->addButton(button, static_cast<int>(index));
        row->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so showing the model's state does not
    // emit chosen.
    connect(m_group, &QButtonGroup::idClicked, this, &DesktopSegmentedPicker::chosen);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DesktopSegmentedPicker::setCheckedIndex(int index)
{
    // The group returns null for an id it does not have, and the current choice then stays.
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
    }
}

QToolButton* DesktopSegmentedPicker::segment(int index) const
{
    // The cast holds because the constructor adds nothing but tool buttons; an unknown index gives
    // null.
    return static_cast<QToolButton*>(m_group->button(index));
}

// The segments must stand in the order of allDesktopCollectionLayouts, and the enum values must
// count along with it: a click turns an index into a layout, and show turns the layout back into
// an index.
DesktopCollectionLayoutPicker::DesktopCollectionLayoutPicker(DesktopCollectionViewModel& model, QWidget* parent)
    : DesktopSegmentedPicker("collection.default_view",
                             {{"square.grid.2x2", "desktop.grid_view"},
                              {"list.bullet", "desktop.list_view"},
                              {"tablecells", "desktop.table_view"}},
                             parent)
{
    setObjectName("collection.layout");
    connect(this, &DesktopSegmentedPicker::chosen, this, [&model](int index) {
        model.viewOptions().setLayout(allDesktopCollectionLayouts.at(static_cast<std::size_t>(index)));
    });
    // Used both for the change signal and for the first display, so the picker also follows a
    // layout set elsewhere.
    const auto show = [this, &model] { setCheckedIndex(static_cast<int>(model.viewOptions().layout())); };
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::layoutChanged, this, show);
    show();
}

// Works like the layout picker, with the segments in the order of allDesktopGridSizes. A click on
// the third segment passes index 2 and sets that array's third entry.
DesktopCollectionSizePicker::DesktopCollectionSizePicker(DesktopCollectionViewModel& model, QWidget* parent)
    : DesktopSegmentedPicker("desktop.card_size",
                             {{"rectangle.grid.3x2", "desktop.small_cards"},
                              {"rectangle.grid.2x2", "desktop.medium_cards"},
                              {"rectangle.portrait", "desktop.large_cards"}},
                             parent)
{
    setObjectName("collection.cardSize");
    connect(this, &DesktopSegmentedPicker::chosen, this, [&model](int index) {
        model.viewOptions().setGridSize(allDesktopGridSizes.at(static_cast<std::size_t>(index)));
    });
    const auto show = [this, &model] { setCheckedIndex(static_cast<int>(model.viewOptions().gridSize())); };
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::gridSizeChanged, this, show);
    show();
}

DesktopCollectionColumnsMenu::DesktopCollectionColumnsMenu(DesktopCollectionViewModel& model, QWidget* parent)
    : QToolButton(parent)
    , m_model(model)
{
    setObjectName("collection.columns");
    const QString label = localizedText("desktop.columns");
    setIcon(symbolIcon("rectangle.split.3x1"));
    setToolTip(label);
    setAccessibleName(label);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setPopupMode(QToolButton::InstantPopup);

    auto* menu = new QMenu(this);
    for (const DesktopTableColumn column : allDesktopTableColumns) {
        QAction* toggle = menu->addAction(QString::fromStdString(title(column)));
        toggle->setCheckable(true);
        // Qt has already flipped the tick when this runs, so the tick shows the request and not
        // yet the model's answer.
        connect(toggle, &QAction::triggered, this, [this, column](bool on) {
            m_model.viewOptions().setColumn(column, on);
            // The model may refuse to hide the last column: show what it kept.
            refresh();
        });
        m_toggles.push_back(toggle);
    }
    menu->addSeparator();
    m_reset = menu->addAction(localizedText("desktop.reset_columns"));
    // Needs no refresh of its own: a reset that changes the columns comes back through
    // columnsChanged.
    connect(m_reset, &QAction::triggered, this, [this] { m_model.viewOptions().resetColumns(); });
    setMenu(menu);

    connect(&model.viewOptions(), &DesktopCollectionViewOptions::columnsChanged, this,
            &DesktopCollectionColumnsMenu::refresh);
    refresh();
}

QAction* DesktopCollectionColumnsMenu::columnToggle(DesktopTableColumn column) const
{
    // Relies on the enum values matching the positions in allDesktopTableColumns, the order in
    // which the toggles were added.
    return m_toggles.at(static_cast<std::size_t>(column));
}

void DesktopCollectionColumnsMenu::refresh()
{
    for (std::size_t index = 0; index < m_toggles.size(); ++index) {
        // Reads each tick from the model. setChecked does not emit triggered, so this does not set
        // the columns again.
        m_toggles[index]->setChecked(m_model.viewOptions().isColumnVisible(allDesktopTableColumns[index]));
    }
}

} // namespace tessavane
