#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_format.h"
#include "models/decks/deck_archetype_template.h"
#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_ownership_snapshot.h"
#include "models/decks/deck_recommendation.h"
#include "services/decks/deck_candidate_index.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

// Ranked, validated decks from archetype templates (or around one card) fitted to the candidate cards. Pure: every
// run builds its own index and copy bookkeeping.
namespace DeckRecommendationEngine {

// Competitive boosts by archetype key; a template profits only from the entry under its id.
using CompetitiveBoosts = std::map<std::string, double>;

// Empty templates: the built-in ones of the request's format. Never fails; throws CancellationError between
// templates once the token is cancelled.
std::vector<DeckRecommendation> recommend(const DeckRecommendationRequest& request, const BattleFormat& format,
                                          const std::vector<DeckEngineCard>& cards,
                                          const std::vector<DeckArchetypeTemplate>& templates,
                                          const CompetitiveBoosts& competitiveBoosts,
                                          const CancellationToken& cancellation = {});
// None when the deck is rejected.
std::optional<DeckRecommendation> fit(const DeckArchetypeTemplate& archetype, const DeckRecommendationRequest& request,
                                      const BattleFormat& format, const CandidateIndex& index, double competitiveBoost);
// None when the card is not a candidate or its deck is rejected.
std::optional<DeckRecommendation> buildAround(const CardID& cardID, const DeckRecommendationRequest& request,
                                              const BattleFormat& format, const CandidateIndex& index);
// The localized high, medium or low wording by the deck's draw and search copies.
std::string consistencyLabel(const DeckArchetypeTemplate& archetype, const BattleDeck& deck);
// Higher ranks first.
double rank(const DeckRecommendation& recommendation, const DeckRecommendationRequest& request);

// ---- Slot matching and filling (deck_slot_filling.cpp) ----

// A line of the candidate's print with its catalog facts under a new id; the deck id is set by the deck it joins.
BattleDeckCard candidateLine(const DeckEngineCard& card, std::int64_t quantity, std::vector<BattleCardRole> roles,
                             std::size_t position);
// The missing copies a request accepts: its limit, or the deck size for `any`.
std::int64_t missingAllowance(DeckMissingCardLimit limit, const BattleFormat& format);
// The slot's best candidate with copies left: owned first when asked, then the build-around card, then the
// requested type, then by name.
std::optional<DeckEngineCard> bestMatch(const DeckTemplateSlot& slot, const CandidateIndex& index,
                                        const std::unordered_map<GameplayIdentityID, std::int64_t>& remaining,
                                        const DeckRecommendationRequest& request, bool preferOwned);
// Adds copies until the deck size: owned Basics, then (whole catalog) unowned ones within the allowance, then owned
// copies of any card, then (whole catalog) unowned ones within the allowance.
void fillToSixty(std::vector<BattleDeckCard>& lines, CopyState& state, const CandidateIndex& index,
                 const BattleFormat& format, const DeckRecommendationRequest& request, bool preferOwned);
// Removes trainer copies that are not the primary attacker, from the end, until the deck fits or none is left.
void trim(BattleDeck& deck, std::int64_t size);
// The copies of the lines the pool's owned copies do not cover.
std::int64_t overlayMissing(const std::vector<BattleDeckCard>& lines, const CandidateIndex& index);

struct OverlayCounts {
    std::int64_t ownedCount = 0;
    std::int64_t missingCount = 0;
    std::vector<DeckMissingCard> missingCards;

    friend bool operator==(const OverlayCounts&, const OverlayCounts&) = default;
};
// Owned copies per identity are used up line by line; per card they are not. A missing card's cost comes from the
// first fallback of its identity.
OverlayCounts overlayCounts(const BattleDeck& deck, const DeckOwnershipSnapshot& snapshot,
                            const std::vector<DeckMissingCard>& fallbackNames);

} // namespace DeckRecommendationEngine

} // namespace tessavane
