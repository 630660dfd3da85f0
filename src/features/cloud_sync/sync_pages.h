#pragma once

#include "models/cloud_sync/sync_bookkeeping.h"
#include "ui/navigation/navigation_route.h"

#include <memory>
#include <string_view>

namespace tessavane {

class CloudSyncScreenBackend;
class NavigationPageRegistry;
class NavigationPath;
class UserActionFeedbackCenter;

// The routes of the sync issues list and of the review of one conflict (its identifier the conflict's).
namespace SyncRoutes {
inline constexpr std::string_view issuesType = "cloud.syncIssues";
inline constexpr std::string_view conflictType = "cloud.syncConflict";
NavigationRoute issues();
NavigationRoute conflict(const SyncConflictID& id);
} // namespace SyncRoutes

struct SyncPageServices {
    std::shared_ptr<CloudSyncScreenBackend> backend;
    // The window's banners; the shared fallback when null.
    UserActionFeedbackCenter* feedback = nullptr;
};

// Registers the sync issues list and the conflict review on the column's route pages; a row of the list pushes its
// review on `path`, and the review pops itself once a choice has been tried.
void registerSyncIssuesPages(NavigationPageRegistry& routePages, NavigationPath& path, SyncPageServices services);

} // namespace tessavane
