#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::ImportConditionReader {

// The stored condition code ("near_mint", ...) a file's condition text stands for: this program's codes and the
// words and abbreviations collectors write (Mint, Near Mint/NM, Lightly Played/Light Played/LP/Excellent, Moderately
// Played/MP, Heavily Played/HP, Damaged/DMG, and a bare Played/PL as Moderately Played), in any case, with or without
// blanks, hyphens and underscores between the words; a marketplace's codes as their nearest grades (Mint/MT,
// Good/GD as Moderately Played, Poor/PO as Damaged), a range as its lower grade ("NM/M", "NM-MT", "EX/NM") and a
// grade with a "+" or "-" as the grade ("EX+", "NM-"). None for any other text.
std::optional<std::string> conditionCode(std::string_view text);
// Whether the text is a word of another grading scale taken as its nearest grade here ("Excellent" as Lightly
// Played, "Played" as Moderately Played, "NM/M" as Near Mint, "EX+" as Lightly Played), which a collector may want
// to check.
bool isNearestGrade(std::string_view text);

} // namespace tessavane::ImportConditionReader
