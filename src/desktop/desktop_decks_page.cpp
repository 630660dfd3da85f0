/*
 * Connects the deck pages to the navigation path and registers the dashboard as the root page,
 * with one environment for both.
 */
#include "desktop/desktop_decks_page.h"

#include "desktop/desktop_destination_page_registry.h"
#include "features/decks/deck_pages.h"
#include "features/decks/decks_dashboard_view.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>

namespace tessavane {

void registerDesktopDecksPage(DesktopDestinationPageRegistry& pages, NavigationPageRegistry& routePages,
                              NavigationPath& path, DeckPageEnvironment environment)
{
    // Set before the environment is used below: the page factory copies it at capture, so a later
    // `push` would not reach the dashboard.
    environment.push = [path = QPointer<NavigationPath>(&path)](const NavigationRoute& route) {
        if (path) {
            path->push(route);
        }
    };
    registerDeckPages(routePages, path, environment);
    pages.registerPage(DesktopDestination::decks, [environment](QWidget* parent) -> QWidget* {
        auto* page = new DecksDashboardView(std::nullopt, environment, parent);
        page->setObjectName("decks.page");
        return page;
    });
}

} // namespace tessavane
