#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

struct CardAbility {
    AbilityID id;
    CardID cardID;
    std::string name;
    // Kind of ability as the source names it.
    std::optional<std::string> type;
    std::optional<std::string> text;
    std::int64_t displayOrder = 0;

    friend bool operator==(const CardAbility&, const CardAbility&) = default;
};

} // namespace tessavane
