#pragma once

#include "models/decks/deck_engine_card.h"
#include "models/decks/deck_ownership_snapshot.h"

#include <map>
#include <string>
#include <vector>

namespace tessavane {

// One candidate per gameplay identity (a Prism Star, Star or δ print apart, as ownership counts them), carrying the
// owned copies of all its prints.
namespace DeckCandidateProvider {

// One card per identity, ordered by identity id: the print owned most, else a marked one, else the lowest card id,
// with the identity's total of owned copies.
std::vector<DeckEngineCard> collapsed(const std::vector<DeckEngineCard>& cards);
DeckOwnershipSnapshot ownershipSnapshot(const std::vector<DeckEngineCard>& cards);

// Collapses cards arriving page by page as collapsing the whole list after every page would, without going over
// the earlier pages again: a page's cards meet each identity's representative carrying the total so far.
class Collapser {
public:
    void add(DeckEngineCard card);
    // What collapsing everything added so far gives.
    void endPage();
    std::vector<DeckEngineCard> cards() const;

private:
    struct Entry {
        DeckEngineCard representative;
        std::int64_t total = 0;
    };
    std::map<std::string, Entry> m_entries;
};

} // namespace DeckCandidateProvider

} // namespace tessavane
