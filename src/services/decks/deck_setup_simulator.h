#pragma once

#include "models/decks/battle_deck.h"
#include "models/decks/deck_consistency_report.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// The SplitMix64 generator: the same state always gives the same sequence.
class SeededGenerator {
public:
    explicit SeededGenerator(std::uint64_t state)
        : m_state(state)
    {
    }

    std::uint64_t next();
    // Uniform below the bound (at least 1), by multiplication with rejection.
    std::uint64_t below(std::uint64_t bound);

private:
    std::uint64_t m_state;
};

// One simulated opening: a Basic Pokémon in the hand, and the turn (0 to 2) each target was first seen.
struct DeckSetupTrial {
    bool openedWithBasic = false;
    std::optional<int> attackerTurn;
    std::optional<int> energyTurn;
    std::optional<int> evolutionTurn;
};

// Estimates a deck's opening by shuffling it `trials` times: a hand of seven, then one draw in each of two turns.
struct DeckSetupSimulator {
    // At least 1.
    int trials = 1500;
    std::uint64_t seed = 42;

    // The attacker is a card of the given identity or a card with the primaryAttacker role; without an identity only
    // the role counts.
    DeckConsistencyReport simulate(const BattleDeck& deck,
                                   const std::optional<GameplayIdentityID>& primaryAttackerIdentity) const;
};

} // namespace tessavane
