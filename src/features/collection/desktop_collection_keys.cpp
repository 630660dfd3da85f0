/*
 * Dismisses one layer of the collection page per Escape press, raises the remove confirmation on
 * Delete, and turns change signals into focus moves and saved preferences. Both key handlers
 * return whether they consumed the key, and Delete sets only a flag on the sheets, so nothing is
 * removed here.
 */
#include "features/collection/desktop_collection_keys.h"

#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_collection_view_model.h"

namespace tessavane {

DesktopCollectionKeys::DesktopCollectionKeys(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                                             DesktopSearchFieldFocus& focus)
    : m_model(model)
    , m_workspace(workspace)
    , m_focus(focus)
{
}

bool DesktopCollectionKeys::handleEscape()
{
    // A focused field takes every Escape, even with the filters open. Applied text is cleared
    // first without moving the focus; only when none is left does the field give up focus.
    if (m_focus.isSearchFieldFocused()) {
        if (!m_workspace.collectionBrowse().searchText().isEmpty()) {
            m_model.clearSearch();
        } else {
            m_focus.setSearchFieldFocused(false);
        }
        return true;
    }
    if (m_model.sheets().showFilters()) {
        m_model.sheets().setShowFilters(false);
        return true;
    }
    if (m_model.viewOptions().inspectorVisible()) {
        m_model.viewOptions().setInspectorVisible(false);
        m_model.persistPreferences();
        return true;
    }
    return false;
}

bool DesktopCollectionKeys::handleDelete()
{
    if (m_focus.isSearchFieldFocused() || m_model.selection().selection().ids.empty()) {
        return false;
    }
    m_model.sheets().setConfirmRemove(true);
    return true;
}

DesktopCollectionEvents::DesktopCollectionEvents(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                                                 DesktopSearchFieldFocus& focus, QObject* parent)
    : QObject(parent)
{
    // The connections end with this object, while the model, workspace and focus it captures by
    // reference have to outlive it.
    connect(&workspace, &CollectionPageWorkspace::searchFocusedChanged, this, [&workspace, &focus] {
        if (!workspace.searchFocused()) {
            return;
        }
        focus.setSearchFieldFocused(true);
        // Reset the request so that the next one counts as a change again; a signal from this
        // reset stops at the check above.
        workspace.setSearchFocused(false);
    });
    const auto persist = [&model] { model.persistPreferences(); };
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::layoutChanged, this, persist);
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::gridSizeChanged, this, persist);
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::columnsChanged, this, persist);
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::inspectorVisibleChanged, this, persist);
}

} // namespace tessavane
