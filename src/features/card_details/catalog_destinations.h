#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/completion_mode.h"
#include "ui/navigation/navigation_route.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The destination values browsing pages push to open one another. Each is a case with an identifier where the case
// has one; equal and hashed by case and identifier text. On a navigation path each is one route of its own type.

struct CatalogBrowserDestination {
    enum class Case { series, set, card };
    Case kind = Case::set;
    std::string identifier;

    static CatalogBrowserDestination series(const SeriesID& id) { return {Case::series, id.rawValue()}; }
    static CatalogBrowserDestination set(const SetID& id) { return {Case::set, id.rawValue()}; }
    static CatalogBrowserDestination card(const CardID& id) { return {Case::card, id.rawValue()}; }

    NavigationRoute route() const;
    static std::optional<CatalogBrowserDestination> from(const NavigationRoute& route);
    std::size_t hashValue() const;

    friend bool operator==(const CatalogBrowserDestination&, const CatalogBrowserDestination&) = default;
};

struct WishlistTrackedDestination {
    enum class Case { wishlist, wishlistCard, trackedSet, browseSets };
    Case kind = Case::wishlist;
    // Empty for the cases without one.
    std::string identifier;

    static WishlistTrackedDestination wishlist() { return {Case::wishlist, {}}; }
    static WishlistTrackedDestination wishlistCard(const CardID& id) { return {Case::wishlistCard, id.rawValue()}; }
    static WishlistTrackedDestination trackedSet(const SetID& id) { return {Case::trackedSet, id.rawValue()}; }
    static WishlistTrackedDestination browseSets() { return {Case::browseSets, {}}; }

    NavigationRoute route() const;
    static std::optional<WishlistTrackedDestination> from(const NavigationRoute& route);
    std::size_t hashValue() const;

    friend bool operator==(const WishlistTrackedDestination&, const WishlistTrackedDestination&) = default;
};

struct MoreOwnedDestination {
    enum class Case { search, pokedex, pokemon, missingCards };
    Case kind = Case::search;
    std::string identifier;
    // The completion a set's missing cards are counted against (the set page's mode); none for the plain list.
    std::optional<CompletionMode> completionMode;

    static MoreOwnedDestination search() { return {Case::search, {}}; }
    static MoreOwnedDestination pokedex() { return {Case::pokedex, {}}; }
    static MoreOwnedDestination pokemon(const PokemonID& id) { return {Case::pokemon, id.rawValue()}; }
    static MoreOwnedDestination missingCards(const SetID& id, std::optional<CompletionMode> mode = std::nullopt)
    {
        return {Case::missingCards, id.rawValue(), mode};
    }

    NavigationRoute route() const;
    static std::optional<MoreOwnedDestination> from(const NavigationRoute& route);
    std::size_t hashValue() const;

    friend bool operator==(const MoreOwnedDestination&, const MoreOwnedDestination&) = default;
};

// The routes of a card checklist's rows.
struct ChecklistRoute {
    enum class Case { ownedCopies, catalog };
    Case kind = Case::catalog;
    std::string identifier;

    static ChecklistRoute ownedCopies(const CardID& id) { return {Case::ownedCopies, id.rawValue()}; }
    static ChecklistRoute catalog(const CardID& id) { return {Case::catalog, id.rawValue()}; }

    NavigationRoute route() const;
    static std::optional<ChecklistRoute> from(const NavigationRoute& route);
    std::size_t hashValue() const;

    friend bool operator==(const ChecklistRoute&, const ChecklistRoute&) = default;
};

// The checklist of one set, opened in a completion mode; one route type, the mode before the set id.
struct SetChecklistDestination {
    static constexpr std::string_view routeType = "catalog.setChecklist";
    SetID setID;
    CompletionMode mode = CompletionMode::core;

    NavigationRoute route() const;
    // None for another route type or an identifier without a known mode.
    static std::optional<SetChecklistDestination> from(const NavigationRoute& route);

    friend bool operator==(const SetChecklistDestination&, const SetChecklistDestination&) = default;
};

// A bare card identifier is a destination of its own.
struct CardIdentifierDestination {
    static constexpr std::string_view routeType = "catalog.cardIdentifier";
    static NavigationRoute route(const CardID& id) { return {std::string(routeType), id.rawValue()}; }
};

} // namespace tessavane

template <> struct std::hash<tessavane::CatalogBrowserDestination> {
    std::size_t operator()(const tessavane::CatalogBrowserDestination& value) const noexcept
    {
        return value.hashValue();
    }
};
template <> struct std::hash<tessavane::WishlistTrackedDestination> {
    std::size_t operator()(const tessavane::WishlistTrackedDestination& value) const noexcept
    {
        return value.hashValue();
    }
};
template <> struct std::hash<tessavane::MoreOwnedDestination> {
    std::size_t operator()(const tessavane::MoreOwnedDestination& value) const noexcept { return value.hashValue(); }
};
template <> struct std::hash<tessavane::ChecklistRoute> {
    std::size_t operator()(const tessavane::ChecklistRoute& value) const noexcept { return value.hashValue(); }
};
