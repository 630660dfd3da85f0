/*
 * Turns catalog destinations into pages on a navigation stack. A client's callbacks convert a
 * destination to a route and push it on a path; when a page is wanted for that route, the factory
 * registered for its type turns the route back into a page description with `forRoute` and hands
 * that to one page factory, which picks the builder by kind. Each page receives the same installed
 * context, so the pages it opens land on the same path. The type list, the route mapping and the
 * kind switch have to stay in step: a destination that one of them lacks does not reach its page.
 */
#include "features/card_details/catalog_navigation.h"

#include "ui/localization/localized_text.h"
#include "ui/navigation/navigation_page_registry.h"
#include "ui/navigation/navigation_path.h"

#include <QPointer>
#include <QWidget>

namespace tessavane {

// Takes the callbacks of `openingOn` and adds `openMore`, which is the whole difference between
// the two clients. A page holding a client from `openingOn` alone finds `openMore` empty and has
// to test it before calling.
CatalogNavigationClient CatalogNavigationClient::appendingTo(NavigationPath& path)
{
    CatalogNavigationClient client = openingOn(path);
    // The pointer is guarded, so the client may be copied into pages and outlive the path: once
    // the path is destroyed the pointer reads null and the call does nothing.
    client.openMore = [target = QPointer<NavigationPath>(&path)](const MoreOwnedDestination& destination) {
        if (target) {
            target->push(destination.route());
        }
    };
    return client;
}

// Each callback captures its own guarded pointer instead of the `path` reference, which would
// dangle in a copy of the client kept longer than the path. `openMore` is left empty.
CatalogNavigationClient CatalogNavigationClient::openingOn(NavigationPath& path)
{
    CatalogNavigationClient client;
    client.open = [target = QPointer<NavigationPath>(&path)](const CatalogBrowserDestination& destination) {
        if (target) {
            target->push(destination.route());
        }
    };
    client.openChecklist = [target = QPointer<NavigationPath>(&path)](const ChecklistRoute& destination) {
        if (target) {
            target->push(destination.route());
        }
    };
    client.openCard = [target = QPointer<NavigationPath>(&path)](const CardID& card) {
        if (target) {
            target->push(CardIdentifierDestination::route(card));
        }
    };
    client.openSetChecklist = [target = QPointer<NavigationPath>(&path)](const SetChecklistDestination& destination) {
        if (target) {
            target->push(destination.route());
        }
    };
    client.close = [target = QPointer<NavigationPath>(&path)](const NavigationRoute& route) {
        // Pops only if the top route equals the given one, so a late or repeated close cannot
        // remove another page. With set A below card B, closing A does nothing and closing B pops
        // it. The top is tested before it is dereferenced because an empty path has none.
        if (target && target->top() && *target->top() == route) {
            target->pop();
        }
    };
    return client;
}

// Tries the destination families one after the other; the first that recognises the route decides
// the page, and a route that none recognises gives none. Several destinations share one page kind:
// a card from the browser, the wishlist, a bare identifier or a checklist row becomes
// `cardDetails`, differing only in its origin.
std::optional<CatalogDestinationPage> CatalogDestinationPage::forRoute(const NavigationRoute& route)
{
    using Kind = CatalogDestinationPage::Kind;
    // The raw identifier text of the route. It serves the cases where the whole text is the page's
    // identifier; the missing-cards and set checklist pages take theirs from the parsed
    // destination.
    const std::string& id = route.identifier;
    if (const auto catalog = CatalogBrowserDestination::from(route)) {
        switch (catalog->kind) {
        case CatalogBrowserDestination::Case::series:
            return CatalogDestinationPage{Kind::seriesBrowser, id, std::nullopt};
        case CatalogBrowserDestination::Case::set:
            return CatalogDestinationPage{Kind::setDetail, id, std::nullopt};
        case CatalogBrowserDestination::Case::card:
            return CatalogDestinationPage{Kind::cardDetails, id, CardDetailOrigin::sets};
        }
    }
    if (const auto wishlist = WishlistTrackedDestination::from(route)) {
        switch (wishlist->kind) {
        case WishlistTrackedDestination::Case::wishlist:
            return CatalogDestinationPage{Kind::wishlist, {}, std::nullopt};
        case WishlistTrackedDestination::Case::wishlistCard:
            return CatalogDestinationPage{Kind::cardDetails, id, CardDetailOrigin::wishlist};
        case WishlistTrackedDestination::Case::trackedSet:
            return CatalogDestinationPage{Kind::setDetail, id, std::nullopt};
        case WishlistTrackedDestination::Case::browseSets:
            return CatalogDestinationPage{Kind::setList, {}, std::nullopt};
        }
    }
    if (const auto more = MoreOwnedDestination::from(route)) {
        switch (more->kind) {
        case MoreOwnedDestination::Case::search:
            return CatalogDestinationPage{Kind::empty, {}, std::nullopt};
        case MoreOwnedDestination::Case::pokedex:
            return CatalogDestinationPage{Kind::pokemonList, {}, std::nullopt};
        case MoreOwnedDestination::Case::pokemon:
            return CatalogDestinationPage{Kind::pokemonDetail, id, std::nullopt};
        case MoreOwnedDestination::Case::missingCards:
            // The set and the completion mode come from the parsed destination. The mode goes into
            // `missingCardsMode`, where none means the plain list; `checklistMode` merely keeps
            // its default here, as it has to be filled to reach the last field.
            return CatalogDestinationPage{Kind::missingCards, more->identifier, CardDetailOrigin::sets,
                                          CompletionMode::core, more->completionMode};
        }
    }
    if (route.type == CardIdentifierDestination::routeType) {
        return CatalogDestinationPage{Kind::cardDetails, id, CardDetailOrigin::catalog};
    }
    if (const auto setChecklist = SetChecklistDestination::from(route)) {
        // A checklist route's identifier carries the mode before the set id, so the raw text would
        // be no valid set id for the page.
        return CatalogDestinationPage{Kind::setChecklist, setChecklist->setID.rawValue(), std::nullopt,
                                      setChecklist->mode};
    }
    if (const auto checklist = ChecklistRoute::from(route)) {
        if (checklist->kind == ChecklistRoute::Case::ownedCopies) {
            return CatalogDestinationPage{Kind::ownedCopies, id, std::nullopt};
        }
        return CatalogDestinationPage{Kind::cardDetails, id, CardDetailOrigin::sets};
    }
    return std::nullopt;
}

// Builds one sample destination per case and keeps just the type of its route, so the type strings
// stay defined by the destinations themselves. The case lists are written out by hand: a new enum
// case must be added here too, or no page is registered for its route type.
std::vector<std::string> CatalogNavigationOwner::routeTypes()
{
    std::vector<std::string> types;
    const auto add = [&types](const NavigationRoute& route) { types.push_back(route.type); };
    for (const auto kind : {CatalogBrowserDestination::Case::series, CatalogBrowserDestination::Case::set,
                            CatalogBrowserDestination::Case::card}) {
        add(CatalogBrowserDestination{kind, {}}.route());
    }
    for (const auto kind :
         {WishlistTrackedDestination::Case::wishlist, WishlistTrackedDestination::Case::wishlistCard,
          WishlistTrackedDestination::Case::trackedSet, WishlistTrackedDestination::Case::browseSets}) {
        add(WishlistTrackedDestination{kind, {}}.route());
    }
    for (const auto kind : {MoreOwnedDestination::Case::search, MoreOwnedDestination::Case::pokedex,
                            MoreOwnedDestination::Case::pokemon, MoreOwnedDestination::Case::missingCards}) {
        add(MoreOwnedDestination{kind, {}}.route());
    }
    types.emplace_back(CardIdentifierDestination::routeType);
    for (const auto kind : {ChecklistRoute::Case::ownedCopies, ChecklistRoute::Case::catalog}) {
        add(ChecklistRoute{kind, {}}.route());
    }
    types.emplace_back(SetChecklistDestination::routeType);
    return types;
}

// The context decides who owns the destinations. An enclosing owner makes this call a no-op that
// ignores `registry`, `path` and `pages`, unless `nested` asks for a fresh registration, as for a
// stack of its own.
CatalogNavigationContext CatalogNavigationOwner::install(const CatalogNavigationContext& inherited,
                                                         NavigationPageRegistry& registry, NavigationPath* path,
                                                         bool nested, PageFactory pages)
{
    if (inherited.owned && !nested) {
        return inherited;
    }
    // Starts from the inherited client, which survives when there is no path. The client must be
    // final before the loop below, since each registered factory copies `installed`.
    CatalogNavigationContext installed{inherited.client, true};
    if (path) {
        installed.client = CatalogNavigationClient::appendingTo(*path);
    }
    for (const std::string& type : routeTypes()) {
        // The route is resolved when a page is built, not at registration, so one factory per type
        // serves every identifier. `pages` is called without a test and must hold a callable.
        registry.registerPage(type, [pages, installed](const NavigationRoute& route, QWidget* parent) -> QWidget* {
            const auto page = CatalogDestinationPage::forRoute(route);
            return page ? pages(*page, route, installed, parent) : nullptr;
        });
    }
    return installed;
}

// Returns one factory that dispatches on the page kind. The four optional builders may be empty;
// each is tested at the call, and the pages of an absent one fall back to `unbuilt` with a heading
// for that area. `unbuilt` itself is called untested and has to be set.
CatalogNavigationOwner::PageFactory catalogDestinationPages(UnbuiltCatalogPageFactory unbuilt,
                                                            CatalogNavigationOwner::PageFactory pokedexPages,
                                                            CatalogNavigationOwner::PageFactory setPages,
                                                            CatalogNavigationOwner::PageFactory setListPages,
                                                            CatalogNavigationOwner::PageFactory wishlistPages)
{
    return [unbuilt, pokedexPages, setPages, setListPages,
            wishlistPages](const CatalogDestinationPage& page, const NavigationRoute& route,
                           const CatalogNavigationContext& context, QWidget* parent) -> QWidget* {
        using Kind = CatalogDestinationPage::Kind;
        switch (page.kind) {
        case Kind::empty: {
            auto* empty = new QWidget(parent);
            empty->setObjectName(QStringLiteral("catalogNavigation.empty"));
            return empty;
        }
        case Kind::setDetail:
            if (setPages) {
                return setPages(page, route, context, parent);
            }
            return unbuilt(route, localizedText("tab.sets"), parent);
        case Kind::seriesBrowser:
        // The series page and the set list share a builder, which tells them apart by `page.kind`.
        case Kind::setList:
            if (setListPages) {
                return setListPages(page, route, context, parent);
            }
            return unbuilt(route, localizedText("tab.sets"), parent);
        case Kind::cardDetails:
        // The window registers the owned copies list over this page (`registerOwnedCopiesPages`).
        case Kind::ownedCopies:
            return unbuilt(route, localizedText("desktop.card_details"), parent);
        case Kind::wishlist:
            if (wishlistPages) {
                return wishlistPages(page, route, context, parent);
            }
            return unbuilt(route, localizedText("more.wishlist"), parent);
        case Kind::pokemonList:
        case Kind::pokemonDetail:
            if (pokedexPages) {
                return pokedexPages(page, route, context, parent);
            }
            return unbuilt(route, localizedText("more.pokedex"), parent);
        case Kind::missingCards:
            if (setListPages) {
                return setListPages(page, route, context, parent);
            }
            return unbuilt(route, localizedText("intelligence.missing_cards"), parent);
        case Kind::setChecklist:
            if (setListPages) {
                return setListPages(page, route, context, parent);
            }
            return unbuilt(route, localizedText("intelligence.checklist"), parent);
        }
        // Reached only with a kind outside the enumerators, since each case above returns; the
        // page then has no heading.
        return unbuilt(route, QString(), parent);
    };
}

// Starts from an empty context, which is not owned, so `install` always registers and gives the
// result a client on `path`.
CatalogNavigationContext registerCatalogNavigation(NavigationPageRegistry& registry, NavigationPath& path,
                                                   UnbuiltCatalogPageFactory unbuilt,
                                                   CatalogNavigationOwner::PageFactory pokedexPages,
                                                   CatalogNavigationOwner::PageFactory setPages,
                                                   CatalogNavigationOwner::PageFactory setListPages,
                                                   CatalogNavigationOwner::PageFactory wishlistPages)
{
    return CatalogNavigationOwner::install({}, registry, &path, false,
                                           catalogDestinationPages(std::move(unbuilt), std::move(pokedexPages),
                                                                   std::move(setPages), std::move(setListPages),
                                                                   std::move(wishlistPages)));
}

} // namespace tessavane
