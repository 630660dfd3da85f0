/*
 * Translates the services of the browser pages into the view's environment, leaving out the parts
 * whose services are not there.
 */
#include "features/catalog_browser/catalog_browser_pages.h"

#include "services/catalog/catalog_set_editing_service.h"

namespace tessavane {

CatalogBrowserView::Environment catalogBrowserEnvironment(const CatalogBrowserPageServices& services)
{
    CatalogBrowserView::Environment environment;
    if (services.repository) {
        environment.browser =
            CatalogBrowserViewModel::Environment{services.repository, services.setEditing, services.feedback};
        // The editor needs the repository as well as its own two services, since this check sits
        // inside the one above. With set editing but no editor cards, the view model still gets
        // set editing.
        if (services.setEditing && services.setEditorCards) {
            environment.editor = SetEditorServices{services.setEditorCards, services.setEditing};
        }
    }
    environment.defaults = services.defaults;
    environment.navigation = services.navigation;
    environment.setRouteType = services.setRouteType;
    environment.cardRouteType = services.cardRouteType;
    environment.panels = services.panels.get();
    environment.offlineArtwork = services.offlineArtwork;
    environment.openDownloadStatus = services.openDownloadStatus;
    return environment;
}

} // namespace tessavane
