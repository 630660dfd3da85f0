#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessavane::EvolutionText {

// Canonical equivalence: a precomposed "é" equals "e" with a combining accent.
bool equal(std::string_view lhs, std::string_view rhs);
// Text order: Unicode scalar values compared after canonical composition.
bool less(std::string_view lhs, std::string_view rhs);
// The canonical composition, whose byte order is text order.
std::string composed(std::string_view text);
// Alike for canonically equivalent texts.
std::size_t hash(std::string_view text);
// Names as the user's locale sorts them, digits by value.
bool localizedLess(std::string_view lhs, std::string_view rhs);
// Case and accents folded in the root locale; plain ASCII takes a shortcut with the same result.
std::string folded(std::string_view text);
// The whitespace-separated words of the text joined by single blanks.
std::string collapsedWords(std::string_view text);

} // namespace tessavane::EvolutionText
