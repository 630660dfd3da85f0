#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// A weakness with its modifier text exactly as the source gave it.
struct CardWeakness {
    std::string id;
    std::string typeName;
    std::optional<TCGTypeID> tcgTypeID;
    std::optional<std::string> value;
    std::int64_t displayOrder = 0;

    friend bool operator==(const CardWeakness&, const CardWeakness&) = default;
};

// A resistance with its modifier text exactly as the source gave it.
struct CardResistance {
    std::string id;
    std::string typeName;
    std::optional<TCGTypeID> tcgTypeID;
    std::optional<std::string> value;
    std::int64_t displayOrder = 0;

    friend bool operator==(const CardResistance&, const CardResistance&) = default;
};

} // namespace tessavane
