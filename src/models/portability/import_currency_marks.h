#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::ImportCurrencyMarks {

// The currencies a sign or code written with an amount stands for.
struct Meaning {
    // ISO 4217 codes: one for "€", "C$" or "EUR", several for "$", "¥" or "kr".
    std::vector<std::string_view> codes;
    // The one the sign means when nothing else tells ("$" is USD, "¥" JPY); none for "kr".
    std::optional<std::string_view> usual;

    bool isDefinite() const { return codes.size() == 1; }
};

// The meaning of a sign ("$", "US$", "€", "£", "¥", "C$", "A$", "kr", ...) or a currency code in any case ("EUR",
// "chf"); none for any other text.
std::optional<Meaning> meaning(std::string_view mark);

// The length of the sign or code the text begins with (the longest one), 0 for none; a code counts only where no
// letter follows it.
std::size_t leadingMarkLength(std::string_view text);
// The same for the sign or code the text ends with, where no letter precedes a code.
std::size_t trailingMarkLength(std::string_view text);

} // namespace tessavane::ImportCurrencyMarks
