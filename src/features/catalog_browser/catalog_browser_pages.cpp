#include "features/catalog_browser/catalog_browser_pages.h"

#include "domain/services/catalog/catalog_set_editing_service.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/platform/file_dialog_panels.h"

namespace tessavane {
namespace {

CatalogBrowserView* catalogBrowserPagesMakePage(const std::shared_ptr<const CatalogBrowserPageServices>& services,
                                                CatalogBrowserScope scope, std::optional<CatalogBrowseKind> kind,
                                                QWidget* parent)
{
    return new CatalogBrowserView(catalogBrowserEnvironment(*services), std::move(scope), kind, parent);
}

} // namespace

CatalogBrowserView::Environment catalogBrowserEnvironment(const CatalogBrowserPageServices& services)
{
    CatalogBrowserView::Environment environment;
    if (services.repository) {
        environment.browser =
            CatalogBrowserViewModel::Environment{services.repository, services.setEditing, services.feedback};
        if (services.setEditing && services.setEditorCards) {
            environment.editor = SetEditorServices{services.setEditorCards, services.setEditing};
        }
    }
    environment.defaults = services.defaults;
    environment.navigation = services.navigation;
    environment.setRouteType = services.setRouteType;
    environment.cardRouteType = services.cardRouteType;
    environment.panels = services.panels.get();
    return environment;
}

std::function<QWidget*(QWidget* parent)> registerCatalogBrowserPages(NavigationPageRegistry& routes,
                                                                     CatalogBrowserPageServices services)
{
    if (!services.panels) {
        services.panels = std::make_shared<FileDialogPanels>();
    }
    auto shared = std::make_shared<const CatalogBrowserPageServices>(std::move(services));
    routes.registerPage(std::string(CatalogBrowserView::seriesRouteType),
                        [shared](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                            return catalogBrowserPagesMakePage(
                                shared, CatalogBrowserScope::series(SeriesID(route.identifier)), std::nullopt, parent);
                        });
    return [shared](QWidget* parent) -> QWidget* {
        return catalogBrowserPagesMakePage(shared, CatalogBrowserScope::catalog(), CatalogBrowseKind::sets, parent);
    };
}

} // namespace tessavane
