#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The rules of one play format.
struct BattleFormat {
    BattleFormatID id;
    std::string displayName;
    // Compared trimmed and without regard to case.
    std::vector<std::string> allowedRegulationMarks;
    std::optional<Timestamp> effectiveDate;
    std::int64_t deckSize = 60;
    // Most copies of one gameplay identity.
    std::int64_t copyLimit = 4;
    bool basicEnergyUnlimited = true;
    bool requireBasicPokemon = true;
    bool allowAllRegulationMarks = false;
    // No rotation or set-legality check applies.
    bool ignoreRotation = false;

    friend bool operator==(const BattleFormat&, const BattleFormat&) = default;
};

namespace BattleFormatRules {
// The built-in rules for a format without a stored row; the display name is the identifier's own text.
BattleFormat fallback(const BattleFormatID& id);
} // namespace BattleFormatRules

} // namespace tessavane
