#pragma once

#include "foundation/ids/typed_id.h"
#include "models/decks/battle_deck.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One finding about a deck: a rule family, a stable code the screens show as it is, and the card concerned.
struct DeckValidationIssue {
    // Stored as the case name.
    enum class Kind {
        size,
        copyLimit,
        missingBasicPokemon,
        illegalCard,
        bannedCard,
        rotatedCard,
        collectionShortage,
        malformed,
        evolution,
        energy,
        recovery,
        setup,
    };

    Kind kind = Kind::malformed;
    std::string code;
    // Advice that never changes a deck's status.
    bool isWarning = false;
    std::optional<CardID> cardID;
    std::optional<GameplayIdentityID> identityID;
    // The line a finding about one line is about: two prints of one identity (Lysandre and Lysandre ◇) each have
    // their own.
    std::optional<BattleDeckCardID> lineID;

    // "<kind>.<code>".
    std::string id() const;

    friend bool operator==(const DeckValidationIssue&, const DeckValidationIssue&) = default;
};

std::string_view toString(DeckValidationIssue::Kind kind);

// The outcome of checking a deck against a format.
struct DeckValidationResult {
    BattleDeckStatus status = BattleDeckStatus::unknown;
    // Blocking findings and warnings, in the order the rules produced them.
    std::vector<DeckValidationIssue> issues;
    std::int64_t pokemonCount = 0;
    std::int64_t trainerCount = 0;
    std::int64_t energyCount = 0;
    std::int64_t totalCards = 0;
    std::int64_t requiredSize = 0;

    std::vector<DeckValidationIssue> warnings() const;

    friend bool operator==(const DeckValidationResult&, const DeckValidationResult&) = default;
};

} // namespace tessavane
