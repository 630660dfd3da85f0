#pragma once

#include "features/decks/deck_page_environment.h"

namespace tessavane {

class NavigationPageRegistry;
class NavigationPath;

// The deck pages for their routes on `path`: a stored deck's or a shown recommendation's details (an empty page for
// a recommendation no longer shown), the builder on its deck or its search, and the Decks page built around a card.
// The environment's `push` is set to push on `path`.
void registerDeckPages(NavigationPageRegistry& registry, NavigationPath& path, DeckPageEnvironment environment);

// The environment of the deck pages over the given services; none leaves every page on its progress indicator.
DeckPageEnvironment deckPageEnvironment(const std::optional<DeckScreenServices>& services);

} // namespace tessavane
