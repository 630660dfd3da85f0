/*
 * Prepares the candidate lookups of a recommendation run and keeps its running copy budget. The
 * index is built first; a copy state then reads its pool once, and each take draws down both
 * counters. The budget belongs to identities, so prints of one identity share it.
 */
#include "services/decks/deck_candidate_index.h"

#include "foundation/text/text_folding.h"
#include "models/decks/deck_candidate_provider.h"
#include "models/decks/deck_card_kinds.h"

#include <algorithm>

namespace tessavane {
namespace {

std::int64_t valueOr0(const std::unordered_map<GameplayIdentityID, std::int64_t>& map,
                      const GameplayIdentityID& identity)
{
    const auto found = map.find(identity);
    return found == map.end() ? 0 : found->second;
}

// For a deck size of 60 and a copy limit of 4, a basic Energy gets 60 where the format frees it;
// other cards get 4.
std::int64_t catalogCopies(const DeckEngineCard& card, const BattleFormat& format)
{
    const bool unlimitedEnergy = card.family == CardFamily::energy && format.basicEnergyUnlimited &&
                                 DeckCardKinds::isBasicEnergy(card.name, card.energyKind);
    return unlimitedEnergy ? format.deckSize : format.copyLimit;
}

} // namespace

// Ownership reads the pool member because the parameter has been moved from, so pool must stay
// declared before ownership.
CandidateIndex::CandidateIndex(std::vector<DeckEngineCard> candidates)
    : pool(std::move(candidates))
    , ownership(DeckCandidateProvider::ownershipSnapshot(pool))
{
    for (const auto& card : pool) {
        byCardID.insert_or_assign(card.cardID, card);
        byFamily[card.family].push_back(card);
        if (!m_foldedNames.contains(card.name)) {
            m_foldedNames.emplace(card.name, Text::foldedForm(card.name));
        }
    }
}

// Const, yet a miss writes to the mutable map, so threads sharing an index need their own locking.
// Later insertions leave the returned reference valid.
const std::string& CandidateIndex::foldedName(const DeckEngineCard& card) const
{
    if (const auto found = m_foldedNames.find(card.name); found != m_foldedNames.end()) {
        return found->second;
    }
    // A card from outside the pool: folded on demand and remembered for the run's later lookups.
    return m_foldedNames.emplace(card.name, Text::foldedForm(card.name)).first->second;
}

CopyState::CopyState(const CandidateIndex& index, const DeckRecommendationRequest& request, const BattleFormat& format)
{
    const bool catalog = request.candidatePool == DeckCandidatePool::eligibleCatalog;
    for (const auto& card : index.pool) {
        owned[card.identity] += card.owned;
        // Two prints of one identity, owned 2 and 1, give 3 copies in the owned pool. In the
        // catalog pool the first print sets the limit and the second must not add to it.
        if (catalog) {
            remaining.try_emplace(card.identity, catalogCopies(card, format));
        } else {
            remaining[card.identity] += card.owned;
        }
    }
    if (!request.buildAroundCardID) {
        return;
    }
    const auto found = index.byCardID.find(*request.buildAroundCardID);
    if (found == index.byCardID.end()) {
        return;
    }
    const auto& card = found->second;
    const auto current = remaining.find(card.identity);
    const std::int64_t base = catalog ? (current == remaining.end() ? format.copyLimit : current->second)
                                      : std::max<std::int64_t>(card.owned, 1);
    const std::int64_t now = current == remaining.end() ? 0 : current->second;
    // Gives the requested card at least one copy even when none is owned, and never lowers the
    // budget.
    remaining[card.identity] = std::max({now, base, std::int64_t{1}});
}

CopyState::Grant CopyState::take(const GameplayIdentityID& identity, std::int64_t quantity)
{
    const auto left = valueOr0(remaining, identity);
    // A negative request grants 0. With 4 remaining and 1 owned, a request for 3 grants 3 with 2
    // missing; the next request for 3 grants 1, also missing.
    const auto granted = std::clamp<std::int64_t>(quantity, 0, left);
    const auto ownedLeft = valueOr0(owned, identity);
    const auto fromOwned = std::min(ownedLeft, granted);
    remaining[identity] = left - granted;
    owned[identity] = ownedLeft - fromOwned;
    return {granted, granted - fromOwned};
}

} // namespace tessavane
