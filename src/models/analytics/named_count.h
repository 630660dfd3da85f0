#pragma once

#include "foundation/decimal/decimal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// A labelled count row of a distribution; each producer decides what its two optional columns hold.
struct NamedCount {
    // Stable key of the row within its list.
    std::string id;
    std::string name;
    std::int64_t count = 0;
    std::optional<std::int64_t> secondary;
    // An amount, such as a market value.
    std::optional<Decimal> value;

    friend bool operator==(const NamedCount&, const NamedCount&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::NamedCount> {
    std::size_t operator()(const tessavane::NamedCount& row) const noexcept
    {
        std::size_t seed = std::hash<std::string>{}(row.id);
        const auto mix = [&seed](std::size_t value) {
            seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        };
        mix(std::hash<std::string>{}(row.name));
        mix(std::hash<std::int64_t>{}(row.count));
        mix(row.secondary ? std::hash<std::int64_t>{}(*row.secondary) : 0x51ed270bU);
        mix(row.value ? std::hash<tessavane::Decimal>{}(*row.value) : 0x2545f491U);
        return seed;
    }
};
