#pragma once

#include "foundation/ids/typed_id.h"
#include "models/decks/deck_recommendation.h"
#include "ui/navigation/navigation_route.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tessavane {

// Where a deck page leads: the details of a stored deck or of an unsaved recommendation, the builder on its deck or
// on its search, or a catalog card's page. Pushed on the detail column's path as a route of its own type.
namespace DeckRoute {

inline constexpr std::string_view detailsType = "decks.deckDetails";
inline constexpr std::string_view recommendationType = "decks.recommendedDeck";
inline constexpr std::string_view editType = "decks.editDeck";
inline constexpr std::string_view addCardsType = "decks.addCards";
inline constexpr std::string_view buildAroundType = "decks.buildAround";

NavigationRoute details(const BattleDeckID& id);
NavigationRoute recommendation(const std::string& recommendationID);
NavigationRoute edit(const BattleDeckID& id);
NavigationRoute addCards(const BattleDeckID& id);
// The Decks page told which card to build around.
NavigationRoute buildAround(const CardID& id);

} // namespace DeckRoute

// What the deck details page shows: a stored deck, or a recommendation held by value as it was when opened.
using DeckDetailsSource = std::variant<BattleDeckID, DeckRecommendation>;

} // namespace tessavane
