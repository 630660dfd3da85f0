#pragma once

#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/decks/battle_deck.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What a recommendation is ranked for; stored as the case name, which is also its id.
enum class DeckRecommendationGoal {
    bestBuildableNow,
    bestCompetitive,
    closestCompetitive,
    mostConsistent,
    aggressive,
    controlDisruption,
    prizeEfficient,
    beginnerFriendly,
    buildAroundCard,
};

// Where a recommendation's cards may come from; stored as the case name.
enum class DeckCandidatePool {
    // Owned cards and the cards already used in a saved deck.
    collection,
    eligibleCatalog,
};

// How many missing cards the user accepts; the value is the count (99: no limit).
enum class DeckMissingCardLimit {
    none = 0,
    one = 1,
    two = 2,
    four = 4,
    eight = 8,
    any = 99,
};

std::string_view toString(DeckRecommendationGoal goal);
std::string_view toString(DeckCandidatePool pool);
const std::array<DeckMissingCardLimit, 6>& allDeckMissingCardLimits();
// Only the six values above.
std::optional<DeckMissingCardLimit> deckMissingCardLimitFromValue(std::int64_t value);

// The build configuration of one recommendation.
struct DeckRecommendationRequest {
    BattleFormatID formatID;
    DeckRecommendationGoal goal = DeckRecommendationGoal::bestBuildableNow;
    DeckCandidatePool candidatePool = DeckCandidatePool::collection;
    bool preferOwnedCards = true;
    DeckMissingCardLimit maximumMissingCards = DeckMissingCardLimit::four;
    std::optional<PokemonTypeClassification> pokemonType;
    std::optional<CardID> buildAroundCardID;
    bool beginnerComplexity = false;

    friend bool operator==(const DeckRecommendationRequest&, const DeckRecommendationRequest&) = default;
};

// One card a deck lacks.
struct DeckMissingCard {
    std::optional<CardID> cardID;
    std::optional<GameplayIdentityID> identityID;
    std::string name;
    std::int64_t missing = 0;
    std::optional<Decimal> estimatedCost;
    std::optional<std::string> currency;

    // The identity's text, else the card's, else the name, then "." and the missing copies.
    std::string id() const;

    friend bool operator==(const DeckMissingCard&, const DeckMissingCard&) = default;
};

// One generated deck suggestion.
struct DeckRecommendation {
    // The template's id, or "around." and the card id for a deck built around a card.
    std::string id;
    std::string name;
    BattleFormatID formatID;
    DeckRecommendationGoal goal = DeckRecommendationGoal::bestBuildableNow;
    BattleDeck deck;
    BattleDeckStatus status = BattleDeckStatus::unknown;
    std::int64_t ownedCount = 0;
    std::int64_t missingCount = 0;
    // 0 to 1.
    double collectionFit = 0;
    std::string consistencyLabel;
    std::optional<std::string> competitiveLabel;
    std::string summary;
    std::vector<std::string> reasons;
    std::optional<CardID> keyArtworkCardID;
    std::vector<DeckMissingCard> missingCards;
    std::optional<Timestamp> evidenceFreshness;
    bool evidenceIsStale = false;
    DeckCandidatePool candidatePool = DeckCandidatePool::collection;

    friend bool operator==(const DeckRecommendation&, const DeckRecommendation&) = default;
};

// A deck explained in words: short bullets, then the paragraphs that apply.
struct DeckExplanation {
    std::vector<std::string> bullets;
    std::optional<std::string> gamePlan;
    std::optional<std::string> openingSetup;
    std::optional<std::string> primaryAttacker;
    std::optional<std::string> backupPlan;
    std::optional<std::string> energyPlan;
    std::optional<std::string> keyTrainers;
    std::optional<std::string> recovery;
    std::optional<std::string> weaknesses;

    friend bool operator==(const DeckExplanation&, const DeckExplanation&) = default;
};

} // namespace tessavane
