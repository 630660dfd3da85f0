/*
 * Builds the cards, format and requests that deck recommendation tests feed to the engine. The
 * values fit together: card() gives mark H, which standard() allows, and the requests name the
 * same standard format id. catalogRequest() starts from collectionRequest() and changes its pool
 * and preference, so a new default there reaches both.
 */
#pragma once

#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_recommendation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::deckpool {

// A Standard-legal print of mark "H" whose identity is "gi." and its card id.
inline DeckEngineCard card(const std::string& id, const std::string& name, CardFamily family, std::int64_t owned = 0,
                           std::vector<PokemonTypeClassification> types = {})
{
    DeckEngineCard card;
    card.cardID = CardID(id);
    card.name = name;
    card.family = family;
    card.identity = GameplayIdentityID("gi." + id);
    card.owned = owned;
    card.types = std::move(types);
    card.regulationMark = "H";
    card.setStandardLegal = true;
    // Trainers and Energy keep the default stage; a caller that wants an evolved Pokémon must
    // overwrite Basic.
    if (family == CardFamily::pokemon) {
        card.stage = "Basic";
    }
    return card;
}

inline BattleFormat standard()
{
    BattleFormat format;
    format.id = BattleFormatID("standard");
    format.displayName = "Standard";
    format.allowedRegulationMarks = {"G", "H", "I"};
    return format;
}

// Every card the single-prize template and the shared trainer package name, owned as given (trainers and Energy
// once per copy the template asks for, plus the Energy to fill a deck).
inline std::vector<DeckEngineCard> singlePrizeCollection(std::int64_t pikachuOwned)
{
    // The trainers take 14 cards, so 46 are left of 60. Energy fills what Pikachu leaves: 4
    // Pikachu give 42 Energy, 0 give 46, and the total stays 60. Counts above 46 would make the
    // Energy negative.
    return {
        card("pikachu", "Pikachu", CardFamily::pokemon, pikachuOwned, {PokemonTypeClassification::electric}),
        card("research", "Professor's Research", CardFamily::trainer, 4),
        card("ultra", "Ultra Ball", CardFamily::trainer, 4),
        card("boss", "Boss's Orders", CardFamily::trainer, 2),
        card("switch", "Switch", CardFamily::trainer, 2),
        card("candy", "Rare Candy", CardFamily::trainer, 2),
        card("lightning", "Lightning Energy", CardFamily::energy, 46 - pikachuOwned,
             {PokemonTypeClassification::electric}),
    };
}

inline DeckRecommendationRequest collectionRequest(DeckMissingCardLimit limit = DeckMissingCardLimit::none)
{
    DeckRecommendationRequest request;
    request.formatID = BattleFormatID("standard");
    request.goal = DeckRecommendationGoal::bestBuildableNow;
    request.candidatePool = DeckCandidatePool::collection;
    request.preferOwnedCards = true;
    request.maximumMissingCards = limit;
    return request;
}

// Owned cards are not preferred unless asked for, the reverse of collectionRequest().
inline DeckRecommendationRequest catalogRequest(DeckMissingCardLimit limit, bool preferOwned = false)
{
    auto request = collectionRequest(limit);
    request.candidatePool = DeckCandidatePool::eligibleCatalog;
    request.preferOwnedCards = preferOwned;
    return request;
}

} // namespace tessavane::deckpool
