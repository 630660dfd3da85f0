#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Reads a Pokémon card's hit points from a header line, repairing the letters recognition makes of digits.
struct HPParser {
    // Upper-case look-alikes and the vertical bar become digits (O, Q, D to 0; I, L, | to 1; Z to 2; S to 5; G to 6;
    // B to 8); lower-case text is left alone.
    static std::string repairDigits(std::string_view text);
    // Hit points from 30 to 400 next to an "HP" label ("HP 120", "120HP", "H 90"). Each pattern is tried at its
    // leftmost match only, so "HP 20 ... 60 HP" gives 60 from the second pattern.
    static std::optional<int> firstMatch(std::string_view text);
};

} // namespace tessavane
