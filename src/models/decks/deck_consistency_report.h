#pragma once

#include "models/decks/deck_validation.h"

#include <optional>
#include <vector>

namespace tessavane {

// How reliably a deck opens, from the seeded simulation of its openings and its list.
struct DeckConsistencyReport {
    // Shares of simulated openings, 0 to 1.
    std::optional<double> openingBasic;
    std::optional<double> primaryAttackerByTurn2;
    std::optional<double> evolutionByTurn2;
    std::optional<double> energyByTurn2;
    // Search and draw copies, 12 copies giving 1.
    double searchAccess = 0;
    // The same copies, 10 giving 1.
    double drawAccess = 0;
    // Energy copies, 12 giving 1.
    double energyReliability = 0;
    // 1 minus the share of Basic Pokémon and search or draw copies, not below 0.
    double deadCardDensity = 0;
    bool hasBackupAttack = false;
    std::vector<DeckValidationIssue> warnings;

    friend bool operator==(const DeckConsistencyReport&, const DeckConsistencyReport&) = default;
};

} // namespace tessavane
