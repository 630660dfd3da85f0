#pragma once

#include "features/card_details/catalog_destinations.h"
#include "models/card_details/card_detail_origin.h"
#include "ui/navigation/navigation_route.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tessavane {

class NavigationPageRegistry;
class NavigationPath;

// How a page opens series, set and card pages, and the search, Pokédex, Pokémon and missing-cards pages, without
// knowing where it is shown. The default `open` does nothing; `openMore` is empty unless an owner holding a path
// installed the client.
struct CatalogNavigationClient {
    std::function<void(const CatalogBrowserDestination&)> open = [](const CatalogBrowserDestination&) {};
    std::function<void(const MoreOwnedDestination&)> openMore;
    // A card's owned copies and checklist rows; empty unless a client holding a path was made.
    std::function<void(const ChecklistRoute&)> openChecklist;
    // Opens a bare card identifier's page; empty unless an owner holding a path installed the client.
    std::function<void(const CardID&)> openCard;
    // A set's checklist; empty unless a client holding a path was made.
    std::function<void(const SetChecklistDestination&)> openSetChecklist;
    // Leaves the page of `route` when it is on top; empty unless a client holding a path was made.
    std::function<void(const NavigationRoute&)> close;

    // Every operation appends its destination to `path` (a path already destroyed is left alone).
    static CatalogNavigationClient appendingTo(NavigationPath& path);
    // `open`, `openChecklist` and `openCard` append to `path`; no `openMore`: the client of the window's own card
    // pages.
    static CatalogNavigationClient openingOn(NavigationPath& path);
};

// What a page inherits of catalog navigation from the page that built it: the client, and whether an owner above
// has registered the destinations.
struct CatalogNavigationContext {
    CatalogNavigationClient client;
    bool owned = false;
};

// The page a pushed destination opens, with what it is built with.
struct CatalogDestinationPage {
    enum class Kind {
        seriesBrowser,
        setDetail,
        cardDetails,
        wishlist,
        setList,
        // Nothing is shown.
        empty,
        pokemonList,
        pokemonDetail,
        missingCards,
        ownedCopies,
        setChecklist,
    };
    Kind kind = Kind::empty;
    // The series, set, card or Pokémon; empty for pages of no identifier.
    std::string identifier;
    // The card pages' origin, and the missing-cards page's origin for the cards it opens.
    std::optional<CardDetailOrigin> origin;
    // The checklist's starting mode.
    CompletionMode checklistMode = CompletionMode::core;
    // The completion the missing-cards page counts against; none for the plain list.
    std::optional<CompletionMode> missingCardsMode;

    // None for a route that is not a catalog destination.
    static std::optional<CatalogDestinationPage> forRoute(const NavigationRoute& route);

    friend bool operator==(const CatalogDestinationPage&, const CatalogDestinationPage&) = default;
};

// The navigation owner: registers the page of every destination type on a stack's page registry and marks what it
// encloses as owned. Main thread only.
class CatalogNavigationOwner {
public:
    // Builds the page of a destination; the page gets a context marked owned.
    using PageFactory = std::function<QWidget*(const CatalogDestinationPage& page, const NavigationRoute& route,
                                               const CatalogNavigationContext& context, QWidget* parent)>;

    // The route types registered, in registration order.
    static std::vector<std::string> routeTypes();

    // Inside an owned subtree, and not `nested`, nothing changes. Otherwise the destinations are registered on
    // `registry`, the result is owned and, with a path, carries a client appending to it; without one it keeps the
    // inherited client.
    static CatalogNavigationContext install(const CatalogNavigationContext& inherited, NavigationPageRegistry& registry,
                                            NavigationPath* path, bool nested, PageFactory pages);
};

// The pages of later screens until they are built: `unbuilt` makes the named empty page with a heading; the search
// destination shows an empty page. `pokedexPages`, when given, builds the Pokédex and species pages; `setPages` the
// set pages; `setListPages` the series page, the set list, the missing cards and the set checklist; `wishlistPages`
// the wishlist page.
using UnbuiltCatalogPageFactory =
    std::function<QWidget*(const NavigationRoute& route, const QString& heading, QWidget* parent)>;
CatalogNavigationOwner::PageFactory catalogDestinationPages(UnbuiltCatalogPageFactory unbuilt,
                                                            CatalogNavigationOwner::PageFactory pokedexPages = {},
                                                            CatalogNavigationOwner::PageFactory setPages = {},
                                                            CatalogNavigationOwner::PageFactory setListPages = {},
                                                            CatalogNavigationOwner::PageFactory wishlistPages = {});

// The main window's owner: installed once, on the root of its detail stack, with that stack's path.
CatalogNavigationContext registerCatalogNavigation(NavigationPageRegistry& registry, NavigationPath& path,
                                                   UnbuiltCatalogPageFactory unbuilt,
                                                   CatalogNavigationOwner::PageFactory pokedexPages = {},
                                                   CatalogNavigationOwner::PageFactory setPages = {},
                                                   CatalogNavigationOwner::PageFactory setListPages = {},
                                                   CatalogNavigationOwner::PageFactory wishlistPages = {});

} // namespace tessavane
