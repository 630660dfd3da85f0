/*
 * Packs an id into a route as a type string and raw text. The page factories are registered under
 * the same type constants and rebuild the id, so both sides must agree on its kind.
 */
#include "features/decks/deck_route.h"

namespace tessavane::DeckRoute {

NavigationRoute details(const BattleDeckID& id)
{
    return {std::string(detailsType), id.rawValue()};
}

NavigationRoute recommendation(const std::string& recommendationID)
{
    return {std::string(recommendationType), recommendationID};
}

NavigationRoute edit(const BattleDeckID& id)
{
    return {std::string(editType), id.rawValue()};
}

NavigationRoute addCards(const BattleDeckID& id)
{
    return {std::string(addCardsType), id.rawValue()};
}

NavigationRoute buildAround(const CardID& id)
{
    return {std::string(buildAroundType), id.rawValue()};
}

} // namespace tessavane::DeckRoute
