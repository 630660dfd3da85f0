/*
 * Merges the prints of a card into one candidate and tallies owned copies. Collapser keeps, per
 * ownership identity, a representative print and a running total; collapsed runs it over a whole
 * list without ending a page. Ownership snapshots use the same identity, so both count alike.
 */
#include "models/decks/deck_candidate_provider.h"

namespace tessavane::DeckCandidateProvider {
namespace {

bool hasMark(const DeckEngineCard& card)
{
    return card.regulationMark && !card.regulationMark->empty();
}

// Compares owned copies, then marks, then card id. A full tie keeps the current representative.
bool replaces(const DeckEngineCard& later, const DeckEngineCard& representative)
{
    if (later.owned != representative.owned) {
        return later.owned > representative.owned;
    }
    if (hasMark(later) != hasMark(representative)) {
        return hasMark(later);
    }
    return later.cardID.rawValue() < representative.cardID.rawValue();
}

} // namespace

void Collapser::add(DeckEngineCard card)
{
    // Read first, because the card is moved from below.
    const auto owned = card.owned;
    // A Prism Star print is a candidate of its own, with its own owned copies.
    auto key = DeckOwnershipSnapshot::ownershipIdentity(card.identity, card.name).rawValue();
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        m_entries.emplace(std::move(key), Entry{std::move(card), owned});
        return;
    }
    found->second.total += owned;
    if (replaces(card, found->second.representative)) {
        found->second.representative = std::move(card);
    }
}

void Collapser::endPage()
{
    for (auto& [identity, entry] : m_entries) {
        // Later pages compete with the total: after prints owned 2 and 1, a print owned 3 no
        // longer wins on copies, though it would have beaten the 2.
        entry.representative.owned = entry.total;
    }
}

std::vector<DeckEngineCard> Collapser::cards() const
{
    std::vector<DeckEngineCard> result;
    result.reserve(m_entries.size());
    for (const auto& [identity, entry] : m_entries) {
        result.push_back(entry.representative);
        // The representative may still carry only its own print's count, so the copy gets the
        // total.
        result.back().owned = entry.total;
    }
    return result;
}

std::vector<DeckEngineCard> collapsed(const std::vector<DeckEngineCard>& cards)
{
    Collapser collapser;
    for (const auto& card : cards) {
        collapser.add(card);
    }
    return collapser.cards();
}

DeckOwnershipSnapshot ownershipSnapshot(const std::vector<DeckEngineCard>& cards)
{
    DeckOwnershipSnapshot snapshot;
    for (const auto& card : cards) {
        // A new key starts at zero, so repeated cards and prints sharing an identity add up.
        snapshot.quantityByCardID[card.cardID] += card.owned;
        snapshot.quantityByIdentity[DeckOwnershipSnapshot::ownershipIdentity(card.identity, card.name)] += card.owned;
    }
    return snapshot;
}

} // namespace tessavane::DeckCandidateProvider
