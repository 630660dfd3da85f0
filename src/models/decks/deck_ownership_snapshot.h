#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tessavane {

struct BattleDeckCard;

// The user's owned copies at one moment, per card and per gameplay identity (all prints together).
struct DeckOwnershipSnapshot {
    std::unordered_map<CardID, std::int64_t> quantityByCardID;
    // Keyed by `ownershipIdentity`, so a Prism Star, Star or δ print counts apart from its namesake.
    std::unordered_map<GameplayIdentityID, std::int64_t> quantityByIdentity;

    // The identity owned copies of a card named `name` count under. The identity folds the marks of a Prism Star
    // (◇), a Star (☆, ★) and a Delta Species (δ) away, yet each such print is a card of its own, as the copy limit
    // reads it: the marks in the name are joined on. A name without them keeps the identity as it is.
    static GameplayIdentityID ownershipIdentity(const GameplayIdentityID& identity, std::string_view name);

    // The count of the identity a card of that name counts under when the table holds it, else the card's, else 0.
    std::int64_t owned(const std::optional<CardID>& cardID, const std::optional<GameplayIdentityID>& identity,
                       std::string_view name = {}) const;
    // The same for a deck line's card, identity and name.
    std::int64_t owned(const BattleDeckCard& line) const;
    // Over the per-card table only.
    std::int64_t totalOwnedCopies() const;

    friend bool operator==(const DeckOwnershipSnapshot&, const DeckOwnershipSnapshot&) = default;
};

} // namespace tessavane
