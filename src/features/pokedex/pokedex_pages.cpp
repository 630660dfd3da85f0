/*
 * Returns a page factory that builds the species page when the destination's kind is pokemonDetail
 * and the list page for every other kind; the lambda keeps its own copy of the dependencies, so it
 * can outlive this call.
 */
#include "features/pokedex/pokedex_pages.h"

#include "features/pokedex/pokemon_detail_view.h"
#include "features/pokedex/pokemon_list_view.h"

namespace tessavane {

CatalogNavigationOwner::PageFactory pokedexCatalogPages(std::optional<PokedexDependencies> dependencies)
{
    return [dependencies](const CatalogDestinationPage& page, const NavigationRoute&,
                          const CatalogNavigationContext& context, QWidget* parent) -> QWidget* {
        if (page.kind == CatalogDestinationPage::Kind::pokemonDetail) {
            return new PokemonDetailView(PokemonID(page.identifier), std::nullopt, dependencies, context, parent);
        }
        return new PokemonListView(dependencies, context, parent);
    };
}

} // namespace tessavane
