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
    // Whether one line is the copyright line: a year ("©2021") or the rights holders' names. It never holds the
    // card's number, whatever digits it shows.
    static bool isCopyrightLine(std::string_view line);
    // The number and total of one line that has a number's form: none from the copyright line; from an
    // illustrator's credit ("Illus. 5ban Graphics 047/198") only a word that is a number with its total, never letters
    // of the credit glued to a slash; and none where the total is lettered unlike the number (a lettered total
    // repeats the number's letters, "TG05/TG30", "RC1/RC32"). A regulation mark and the promo star read before a
    // promo number ("D1/SWSH095", "F|/SM33") stand before the number: that number comes back with an empty total, as
    // promos print none.
    static std::optional<Match> numberLineMatch(std::string_view line);
};

} // namespace tessavane
