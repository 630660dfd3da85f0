#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/evolution/evolution_browser_repository.h"
#include "features/pokedex/pokedex_view_model.h"

#include <optional>

namespace tessavane {

class DesktopDestinationPageRegistry;
class DesktopWorkspace;

// Shows the evolution browser at the evolutions destination (its cards open through the workspace, with the
// evolutions origin) and the Pokédex at the Pokédex destination (its species open on the window's catalog
// navigation). Without dependencies the pages stay on their spinner or header.
void registerDesktopPokemonPages(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                 std::optional<EvolutionBrowserDependencies> evolution,
                                 std::optional<PokedexDependencies> pokedex, CatalogNavigationContext navigation);

} // namespace tessavane
