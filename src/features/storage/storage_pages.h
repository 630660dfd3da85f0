#pragma once

#include "features/storage/storage_page_services.h"

#include <functional>

class QWidget;

namespace tessavane {

class NavigationPageRegistry;

// The pages of the storage and audit destinations.
struct StorageDestinationPages {
    std::function<QWidget*(QWidget* parent)> storage;
    std::function<QWidget*(QWidget* parent)> inventoryIssues;
};

// Registers a location's page for `services.locationRouteType`, the inventory issues page and the audit export for
// their routes, and gives the storage and inventory issues pages of the two destinations.
StorageDestinationPages registerStoragePages(NavigationPageRegistry& routes, StoragePageServices services);

} // namespace tessavane
