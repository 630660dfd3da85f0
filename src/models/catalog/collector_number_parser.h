#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Collector numbers and printed set totals as text recognition reads them, with its usual letter/digit confusions
// repaired.
struct CollectorNumberParser {
    // A collector number and the printed total after it, both cleaned.
    struct Match {
        std::string number;
        std::string total;

        friend bool operator==(const Match&, const Match&) = default;
    };

    // Spaces removed, upper-cased; O, I, L and | read as digits, and S as 5 unless the text starts with a set prefix
    // of two or more letters ("TG O5" gives "TG05", "S12" gives "512").
    static std::string normalizeComponent(std::string_view text);
    // The whole cleaned text as an integer, else its trailing run of at most four digits ("SV045" gives 45).
    static std::optional<std::int64_t> numericValue(std::string_view text);
    // Equal once cleaned, or equal as plain integers, or equal in value with no letters on either side, or equal
    // once zeros are stripped from both ends ("GG050" matches "GG05", "TG05" does not match "TG5").
    static bool numbersMatch(std::string_view lhs, std::string_view rhs);
    // A printed total as read against the catalog's count ("TG30" matches 30).
    static bool totalsMatch(std::string_view printedTotal, std::int64_t catalogTotal);
    // Cleans each slash-separated piece of the lines holding a slash; other lines stay as read, empty lines go.
    static std::string correctLikelyNumberLine(std::string_view text);
    // The leftmost number/total pair anywhere in the text. Any such pair counts, so a date "12/2023" reads as
    // number 12 of 2023.
    static std::optional<Match> firstMatch(std::string_view text);
};

} // namespace tessavane
