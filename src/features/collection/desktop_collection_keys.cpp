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
    if (m_focus.isSearchFieldFocused()) {
        if (!m_workspace.collectionBrowse().searchText().isEmpty()) {
            m_model.clearSearch();
        } else {
            m_focus.setSearchFieldFocused(false);
        }
        return true;
    }
    if (m_model.showFilters()) {
        m_model.setShowFilters(false);
        return true;
    }
    if (m_model.inspectorVisible()) {
        m_model.setInspectorVisible(false);
        m_model.persistPreferences();
        return true;
    }
    return false;
}

bool DesktopCollectionKeys::handleDelete()
{
    if (m_focus.isSearchFieldFocused() || m_model.selection().ids.empty()) {
        return false;
    }
    m_model.setConfirmRemove(true);
    return true;
}

DesktopCollectionEvents::DesktopCollectionEvents(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                                                 DesktopSearchFieldFocus& focus, QObject* parent)
    : QObject(parent)
{
    connect(&workspace, &CollectionPageWorkspace::searchFocusedChanged, this, [&workspace, &focus] {
        if (!workspace.searchFocused()) {
            return;
        }
        focus.setSearchFieldFocused(true);
        workspace.setSearchFocused(false);
    });
    const auto persist = [&model] { model.persistPreferences(); };
    connect(&model, &DesktopCollectionViewModel::layoutChanged, this, persist);
    connect(&model, &DesktopCollectionViewModel::gridSizeChanged, this, persist);
    connect(&model, &DesktopCollectionViewModel::columnsChanged, this, persist);
    connect(&model, &DesktopCollectionViewModel::inspectorVisibleChanged, this, persist);
}

} // namespace tessavane
