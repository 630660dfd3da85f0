/*
 * Registers two page factories that build a new view per call from dependencies captured by value,
 * so they stay usable after this function has returned.
 */
#include "desktop/desktop_pokemon_pages.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_workspace.h"
#include "features/evolution/evolved_pokemon_view.h"
#include "features/pokedex/pokemon_list_view.h"

#include <QPointer>

namespace tessavane {

void registerDesktopPokemonPages(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                 std::optional<EvolutionBrowserDependencies> evolution,
                                 std::optional<PokedexDependencies> pokedex, CatalogNavigationContext navigation)
{
    // Both the factory and the card callback hold the workspace through a QPointer, which turns
    // null when the workspace is destroyed; opening a card then does nothing, where a captured
    // reference would dangle.
    pages.registerPage(DesktopDestination::evolved,
                       [workspace = QPointer<DesktopWorkspace>(&workspace), evolution](QWidget* parent) -> QWidget* {
                           EvolvedPokemonView::Environment environment;
                           environment.openCard = [workspace](const CardID& card) {
                               if (workspace) {
                                   workspace->setShowCardDetail(card);
                               }
                           };
                           return new EvolvedPokemonView(evolution, std::move(environment), parent);
                       });
    pages.registerPage(DesktopDestination::pokedex, [pokedex, navigation](QWidget* parent) -> QWidget* {
        return new PokemonListView(pokedex, navigation, parent);
    });
}

} // namespace tessavane
