#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One printed symbol of an attack's cost; the same energy twice stays two rows.
struct AttackEnergyCost {
    std::string energyName;
    std::optional<TCGTypeID> tcgTypeID;
    std::int64_t quantity = 1;
    std::int64_t displayOrder = 0;

    friend bool operator==(const AttackEnergyCost&, const AttackEnergyCost&) = default;
};

// An attack with its texts exactly as the source printed them.
struct CardAttack {
    AttackID id;
    CardID cardID;
    std::string name;
    std::optional<std::string> text;
    std::optional<std::string> damage;
    std::optional<std::int64_t> convertedEnergyCost;
    std::int64_t displayOrder = 0;
    // Ascending by display order.
    std::vector<AttackEnergyCost> costs;

    friend bool operator==(const CardAttack&, const CardAttack&) = default;
};

} // namespace tessavane
