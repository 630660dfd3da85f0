/*
 * Connects deck routes to the pages that show them. The environment starts from the application's
 * services, gets its push function during registration, and is then copied into each page factory.
 * A factory runs when its route is opened and turns the route's plain identifier back into the
 * typed id or recommendation its page takes.
 */
#include "features/decks/deck_pages.h"

#include "features/decks/deck_builder_view.h"
#include "features/decks/deck_details_view.h"
#include "features/decks/deck_route.h"
#include "features/decks/decks_dashboard_view.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>

namespace tessavane {

DeckPageEnvironment deckPageEnvironment(const std::optional<DeckScreenServices>& services)
{
    DeckPageEnvironment environment;
    if (services) {
        environment.dependencies = services->dependencies;
        environment.search = services->search;
        environment.artworkLoading = services->artworkLoading;
    }
    return environment;
}

void registerDeckPages(NavigationPageRegistry& registry, NavigationPath& path, DeckPageEnvironment environment)
{
    // Set before the registrations, because each factory keeps its own copy of the environment.
    // The weak pointer makes a push after the path's destruction do nothing.
    environment.push = [path = QPointer<NavigationPath>(&path)](const NavigationRoute& route) {
        if (path) {
            path->push(route);
        }
    };
    registry.registerPage(std::string(DeckRoute::detailsType),
                          [environment](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              return new DeckDetailsView(BattleDeckID(route.identifier), environment, parent);
                          });
    registry.registerPage(std::string(DeckRoute::recommendationType),
                          [environment](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              // Looked up when the route is opened, not at registration. Copies of
                              // the environment share one shelf, so a dashboard model set later is
                              // found here.
                              auto recommendation = environment.shelf->recommendation(route.identifier);
                              if (!recommendation) {
                                  return new QWidget(parent);
                              }
                              return new DeckDetailsView(std::move(*recommendation), environment, parent);
                          });
    // Both routes open the builder on the same kind of id; only the flag differs, false for
    // editing and true for adding cards.
    for (const auto& [type, onSearch] :
         {std::pair{DeckRoute::editType, false}, std::pair{DeckRoute::addCardsType, true}}) {
        registry.registerPage(
            std::string(type), [environment, onSearch](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                return new DeckBuilderView(BattleDeckID(route.identifier), onSearch, environment, parent);
            });
    }
    registry.registerPage(std::string(DeckRoute::buildAroundType),
                          [environment](const NavigationRoute& route, QWidget* parent) -> QWidget* {
                              return new DecksDashboardView(CardID(route.identifier), environment, parent);
                          });
}

} // namespace tessavane
