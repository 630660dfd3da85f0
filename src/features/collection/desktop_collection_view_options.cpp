/*
 * Keeps the collection page's display choices in memory, loads them from the preference store at
 * construction and writes them back in save(). The setters go through assignProperty, which pairs
 * each member with its change signal. Column edits and revealInspector() also call m_persist at
 * once, while setLayout(), setGridSize() and setInspectorVisible() leave the store alone, so their
 * caller has to persist.
 */
#include "features/collection/desktop_collection_view_options.h"

#include "foundation/preferences/preference_store.h"
#include "ui/properties/assign_property.h"

#include <utility>

namespace tessavane {

// `preferences` is kept by reference and must outlive this object. m_persist is called without a
// check, so the owner has to pass a callable; an empty std::function throws when called.
DesktopCollectionViewOptions::DesktopCollectionViewOptions(PreferenceStore& preferences, std::function<void()> persist,
                                                           QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_persist(std::move(persist))
    , m_layout(DesktopPreferences::layout(preferences))
    , m_gridSize(DesktopPreferences::gridSize(preferences))
    , m_columns(DesktopPreferences::tableColumns(preferences))
    , m_inspectorVisible(DesktopPreferences::inspectorVisible(preferences))
{
}

void DesktopCollectionViewOptions::setLayout(DesktopCollectionLayout layout)
{
    assignProperty(this, m_layout, layout, &DesktopCollectionViewOptions::layoutChanged);
}

void DesktopCollectionViewOptions::setGridSize(DesktopGridSize size)
{
    assignProperty(this, m_gridSize, size, &DesktopCollectionViewOptions::gridSizeChanged);
}

void DesktopCollectionViewOptions::setColumn(DesktopTableColumn column, bool visible)
{
    // Edits a copy so that assignProperty can compare it with the current set. With two columns
    // shown, hiding one leaves one; hiding that one as well finds size() at 1 and keeps it.
    DesktopTableColumns columns = m_columns;
    if (visible) {
        columns.insert(column);
    } else if (columns.size() > 1) {
        columns.erase(column);
    }
    assignProperty(this, m_columns, std::move(columns), &DesktopCollectionViewOptions::columnsChanged);
    m_persist();
}

void DesktopCollectionViewOptions::resetColumns()
{
    assignProperty(this, m_columns, DesktopTableColumnSet::defaultVisible(),
                   &DesktopCollectionViewOptions::columnsChanged);
    m_persist();
}

void DesktopCollectionViewOptions::setInspectorVisible(bool visible)
{
    assignProperty(this, m_inspectorVisible, visible, &DesktopCollectionViewOptions::inspectorVisibleChanged);
}

void DesktopCollectionViewOptions::revealInspector()
{
    setInspectorVisible(true);
    m_persist();
}

void DesktopCollectionViewOptions::save() const
{
    DesktopPreferences::setLayout(m_layout, m_preferences);
    DesktopPreferences::setGridSize(m_gridSize, m_preferences);
    DesktopPreferences::saveTableColumns(m_columns, m_preferences);
    m_preferences.setBool(DesktopPreferences::inspectorVisibleKey, m_inspectorVisible);
}

} // namespace tessavane
