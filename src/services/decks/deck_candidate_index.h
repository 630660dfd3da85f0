#pragma once

#include "models/decks/battle_format.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_recommendation.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// The lookups of one recommendation run over its collapsed candidates.
struct CandidateIndex {
    explicit CandidateIndex(std::vector<DeckEngineCard> candidates);

    std::vector<DeckEngineCard> pool;
    // A card id met twice keeps the later candidate.
    std::unordered_map<CardID, DeckEngineCard> byCardID;
    // Pool order within a family; a family without candidates has no entry.
    std::map<CardFamily, std::vector<DeckEngineCard>> byFamily;
    // The pool's owned copies per identity and per card, as the overlay of missing copies reads them.
    DeckOwnershipSnapshot ownership;

    // The name as slots compare it, folded once per distinct name.
    const std::string& foldedName(const DeckEngineCard& card) const;

private:
    mutable std::unordered_map<std::string, std::string> m_foldedNames;
};

// How many copies of each identity a run may still place, and how many of them are owned. Neither goes below 0;
// an identity without an entry counts as 0.
struct CopyState {
    CopyState(const CandidateIndex& index, const DeckRecommendationRequest& request, const BattleFormat& format);

    struct Grant {
        std::int64_t quantity = 0;
        // Of the granted copies, those not owned.
        std::int64_t missing = 0;

        friend bool operator==(const Grant&, const Grant&) = default;
    };
    // Books up to `quantity` copies, owned ones first.
    Grant take(const GameplayIdentityID& identity, std::int64_t quantity);

    std::unordered_map<GameplayIdentityID, std::int64_t> remaining;
    std::unordered_map<GameplayIdentityID, std::int64_t> owned;
};

} // namespace tessavane
