#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::ScanOfferedName {

// The part of recognised text that reads as a card name, to be offered to the user as a search or a button label:
// the leading words made of letters (with the apostrophes, hyphens, periods, "&" and gender signs names use, and
// digits after a word of three letters or more, as in "Porygon2"), up to the first word that is not. Words of three
// letters or more need a vowel. None when fewer than three letters are left: "Ve 400 @" offers nothing,
// "Pikachu 60 HP" offers "Pikachu".
std::optional<std::string> from(std::string_view recognized);

} // namespace tessavane::ScanOfferedName
