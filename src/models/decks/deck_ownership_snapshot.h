#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace tessavane {

// The user's owned copies at one moment, per card and per gameplay identity (all prints together).
struct DeckOwnershipSnapshot {
    std::unordered_map<CardID, std::int64_t> quantityByCardID;
    std::unordered_map<GameplayIdentityID, std::int64_t> quantityByIdentity;

    // The identity's count when the table holds it, else the card's, else 0.
    std::int64_t owned(const std::optional<CardID>& cardID, const std::optional<GameplayIdentityID>& identity) const;
    // Over the per-card table only.
    std::int64_t totalOwnedCopies() const;

    friend bool operator==(const DeckOwnershipSnapshot&, const DeckOwnershipSnapshot&) = default;
};

} // namespace tessavane
