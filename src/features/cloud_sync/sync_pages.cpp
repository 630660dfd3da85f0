/*
 * Builds the routes of the sync issues list and the conflict review, and registers a page factory
 * for each. A route carries only an identifier, so the two factories share a map through which the
 * list hands the full record to the review. Opening a row stores the record under its raw id and
 * pushes the route; the review's factory looks up the same id.
 */
#include "features/cloud_sync/sync_pages.h"

#include "features/cloud_sync/sync_conflict_review_view.h"
#include "features/cloud_sync/sync_issues_view.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>

#include <map>
#include <string>

namespace tessavane {

namespace SyncRoutes {

NavigationRoute issues()
{
    return {std::string(issuesType), {}};
}

// The raw id is also the key of the shared map, so both must keep the same form for the review to
// find its record.
NavigationRoute conflict(const SyncConflictID& id)
{
    return {std::string(conflictType), id.rawValue()};
}

} // namespace SyncRoutes

void registerSyncIssuesPages(NavigationPageRegistry& routePages, NavigationPath& path, SyncPageServices services)
{
    // The conflicts the list opened, which their reviews show; a review pushed otherwise shows its conflict's id only.
    auto opened = std::make_shared<std::map<std::string, SyncConflictRecord>>();
    // The factories and callbacks can outlive the navigation path; the guarded pointer turns null
    // with it, and pushing or popping is then skipped.
    const QPointer<NavigationPath> column(&path);
    routePages.registerPage(std::string(SyncRoutes::issuesType),
                            [services, opened, column](const NavigationRoute&, QWidget* parent) -> QWidget* {
                                return new SyncIssuesView(
                                    services.backend,
                                    [opened, column](const SyncConflictRecord& conflict) {
                                        (*opened)[conflict.id.rawValue()] = conflict;
                                        // The record is stored before the push, because the
                                        // review's factory looks it up by the pushed route.
                                        // Opening the same conflict again replaces the earlier
                                        // entry.
                                        if (column) {
                                            column->push(SyncRoutes::conflict(conflict.id));
                                        }
                                    },
                                    parent);
                            });
    routePages.registerPage(std::string(SyncRoutes::conflictType),
                            [services, opened, column](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                                SyncConflictRecord conflict;
                                // The record is copied out rather than moved, so the entry remains
                                // for a later build of the same route.
                                if (const auto found = opened->find(route.identifier); found != opened->end()) {
                                    conflict = found->second;
                                } else {
                                    conflict.id = SyncConflictID(route.identifier);
                                }
                                return new SyncConflictReviewView(
                                    services.backend, std::move(conflict), services.feedback,
                                    [column] {
                                        if (column) {
                                            column->pop();
                                        }
                                    },
                                    parent);
                            });
}

} // namespace tessavane
