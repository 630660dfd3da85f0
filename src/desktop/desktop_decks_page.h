#pragma once

#include "features/decks/deck_page_environment.h"

namespace tessavane {

class DesktopDestinationPageRegistry;
class NavigationPageRegistry;
class NavigationPath;

// Shows the Decks page at the decks destination and registers the deck pages its routes push on `path`; they all
// share the environment, so a recommendation route finds the recommendations of the Decks page shown last.
void registerDesktopDecksPage(DesktopDestinationPageRegistry& pages, NavigationPageRegistry& routePages,
                              NavigationPath& path, DeckPageEnvironment environment);

} // namespace tessavane
