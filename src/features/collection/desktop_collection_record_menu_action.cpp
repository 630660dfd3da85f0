/*
 * Returns a function that appends the shared record menu's entries for a given record, bound to
 * one model and workspace; once the model is destroyed, it leaves the menu as it was.
 */
#include "features/collection/desktop_collection_record_menu_action.h"

#include "features/collection/desktop_collection_record_menu.h"
#include "features/collection/desktop_collection_view_model.h"

#include <QPointer>

namespace tessavane {

std::function<void(QMenu& menu, const CollectionItemRecord& record)>
desktopCollectionRecordMenuAction(DesktopCollectionViewModel& model, DesktopWorkspace& workspace)
{
    const QPointer<DesktopCollectionViewModel> guarded(&model);
    return [guarded, &workspace](QMenu& menu, const CollectionItemRecord& record) {
        if (guarded) {
            DesktopCollectionRecordMenu::populate(menu, *guarded, workspace, record);
        }
    };
}

} // namespace tessavane
