#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Collector numbers and printed set totals as text recognition reads them, with its usual letter/digit confusions
// repaired.
struct CollectorNumberParser {
    // Spaces removed, upper-cased; O, I, L and | read as digits, and S as 5 unless the text starts with a set prefix
    // of two or more letters ("TG O5" gives "TG05", "S12" gives "512").
    static std::string normalizeComponent(std::string_view text);
    // The whole cleaned text as an integer, else its trailing run of at most four digits ("SV045" gives 45).
    static std::optional<std::int64_t> numericValue(std::string_view text);
};

} // namespace tessavane
