/*
 * Answers how many copies of a card are owned, trying the identity table first and the card table
 * second. Special marks in the card's name become part of the identity key. Whoever fills the
 * identity table must therefore build its keys with ownershipIdentity too, or lookups will miss
 * them.
 */
#include "models/decks/deck_ownership_snapshot.h"

#include "models/decks/battle_deck.h"

#include <algorithm>
#include <array>
#include <string>

namespace tessavane {
namespace {

// The marks that make a print a card of its own: Prism Star, Star (two spellings) and Delta Species.
constexpr std::array<std::string_view, 4> ownershipMarks{"◇", "☆", "★", "δ"};

} // namespace

GameplayIdentityID DeckOwnershipSnapshot::ownershipIdentity(const GameplayIdentityID& identity, std::string_view name)
{
    std::string marks;
    // Steps through bytes, and past a whole mark once one matches. Order and repeats are kept:
    // identity "gi.1" with the name "Lysandre ◇" gives "gi.1+◇".
    for (std::size_t at = 0; at < name.size();) {
        const auto mark = std::find_if(ownershipMarks.begin(), ownershipMarks.end(), [&](std::string_view candidate) {
            return name.substr(at).starts_with(candidate);
        });
        if (mark == ownershipMarks.end()) {
            ++at;
            continue;
        }
        marks += *mark;
        at += mark->size();
    }
    return marks.empty() ? identity : GameplayIdentityID(identity.rawValue() + "+" + marks);
}

std::int64_t DeckOwnershipSnapshot::owned(const std::optional<CardID>& cardID,
                                          const std::optional<GameplayIdentityID>& identity,
                                          std::string_view name) const
{
    // A stored count of 0 is returned as found; only an absent key falls through to the card.
    if (identity) {
        if (const auto found = quantityByIdentity.find(ownershipIdentity(*identity, name));
            found != quantityByIdentity.end()) {
            return found->second;
        }
    }
    if (cardID) {
        if (const auto found = quantityByCardID.find(*cardID); found != quantityByCardID.end()) {
            return found->second;
        }
    }
    return 0;
}

std::int64_t DeckOwnershipSnapshot::owned(const BattleDeckCard& line) const
{
    return owned(line.cardID, line.gameplayIdentityID, line.name);
}

std::int64_t DeckOwnershipSnapshot::totalOwnedCopies() const
{
    // Adding the identity table as well would count the same copies twice.
    std::int64_t total = 0;
    for (const auto& [card, quantity] : quantityByCardID) {
        total += quantity;
    }
    return total;
}

} // namespace tessavane
