#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/pokedex/pokedex_view_model.h"

#include <optional>

namespace tessavane {

// Builds the Pokédex for the catalog navigation's Pokédex destination and the species page for a Pokémon
// destination, over `dependencies` (none: the pages read nothing).
CatalogNavigationOwner::PageFactory pokedexCatalogPages(std::optional<PokedexDependencies> dependencies);

} // namespace tessavane
