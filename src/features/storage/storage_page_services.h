#pragma once

#include "features/storage/storage_services.h"
#include "foundation/ids/typed_id.h"
#include "ui/navigation/navigation_client.h"
#include "ui/navigation/navigation_route.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class UserActionFeedbackCenter;
class UserConfirming;
class PreferenceStore;

// What the storage, location, inventory issues and audit export pages are built with.
struct StoragePageServices {
    // None before the application's services are ready: the pages then load nothing.
    std::optional<StorageServices> storage;
    // The banners of the pages' actions; the uninjected center when null.
    UserActionFeedbackCenter* feedback = nullptr;
    // The storage page's style preference; the standard store when null.
    PreferenceStore* defaults = nullptr;
    // Message boxes when null.
    std::shared_ptr<UserConfirming> confirmations;
    // Pushes the location, inventory issues and export pages on the column that shows the page.
    NavigationClient navigation;
    // The route type of a location's page.
    std::string locationRouteType;
    // Opens an owned copy's card page; nothing when empty.
    std::function<void(const CollectionItemID&)> openOwnedCopy;
};

// The pages these pages push besides a location's: the inventory issues page and a location's audit export.
namespace StorageRoutes {

inline constexpr std::string_view inventoryIssuesType = "desktop.inventoryIssues";
inline constexpr std::string_view auditExportType = "desktop.auditExport";

NavigationRoute inventoryIssues();
// The session and location travel in the identifier; either may be missing.
NavigationRoute auditExport(const std::optional<AuditSessionID>& sessionID,
                            const std::optional<LocationID>& locationID);
// None for a route of another type.
std::optional<std::pair<std::optional<AuditSessionID>, std::optional<LocationID>>>
auditExportTarget(const NavigationRoute& route);

} // namespace StorageRoutes

} // namespace tessavane
