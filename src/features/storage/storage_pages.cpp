/*
 * Ties the storage routes to the widgets that show them and returns factories for the two pages
 * opened as destinations. Each lambda builds its page when called, so registering alone creates no
 * widget.
 */
#include "features/storage/storage_pages.h"

#include "features/storage/audit_export_view.h"
#include "features/storage/inventory_issues_view.h"
#include "features/storage/location_detail_view.h"
#include "features/storage/storage_view.h"
#include "ui/navigation/navigation_page_registry.h"

namespace tessavane {

StorageDestinationPages registerStoragePages(NavigationPageRegistry& routes, StoragePageServices services)
{
    // Each lambda keeps its own copy of the services as they stand now; if storage is none at this
    // point, the pages it builds later get none too.
    routes.registerPage(services.locationRouteType, [services](const NavigationRoute& route, QWidget* parent) {
        return new LocationDetailView(LocationID(route.identifier), services, parent);
    });
    routes.registerPage(
        std::string(StorageRoutes::inventoryIssuesType),
        [services](const NavigationRoute&, QWidget* parent) { return new InventoryIssuesView(services, parent); });
    routes.registerPage(std::string(StorageRoutes::auditExportType),
                        [services](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                            // When auditExportTarget gives none, the export opens with neither a
                            // session nor a location.
                            const auto target = StorageRoutes::auditExportTarget(route);
                            return new AuditExportView(target ? target->first : std::nullopt,
                                                       target ? target->second : std::nullopt, services.storage,
                                                       parent);
                        });
    return {
        [services](QWidget* parent) -> QWidget* { return new StorageView(services, parent); },
        [services](QWidget* parent) -> QWidget* { return new InventoryIssuesView(services, parent); },
    };
}

} // namespace tessavane
