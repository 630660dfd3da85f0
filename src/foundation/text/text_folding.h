#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessavane::Text {

// Case and diacritic folding. Always uses the root locale, never the user's: under a Turkish locale "TRAINER"
// must still fold to "trainer", or every rule that compares folded texts would miss.
std::string fold(std::string_view text);

// Each word (a run between white space) with its first letter in title case and the rest in lower case, in the root
// locale: "PIKACHU ho-oh" gives "Pikachu Ho-oh". White space is kept as it is.
std::string capitalized(std::string_view text);

// A-Z to a-z and nothing else, as SQLite's LOWER() folds; every other byte is kept.
std::string asciiLowercased(std::string_view text);

// Lower case only, accents kept, in the root locale for the same reason as `fold`.
std::string lowercased(std::string_view text);
// Upper case in the root locale; full mappings, so "ß" becomes "SS".
std::string uppercased(std::string_view text);

// Accents and other combining marks dropped, case kept: "Flabébé" gives "Flabebe". Letters without a
// decomposition (ß, Ø, other scripts) stay as they are.
std::string withoutDiacritics(std::string_view text);

// The form rules compare card texts in: folded, apostrophes (' ’ `) removed, every run of other characters than
// a-z and 0-9 turned into one blank, trimmed. "Farfetch’d" gives "farfetchd", "Ho-Oh" gives "ho oh".
std::string foldedForm(std::string_view text);

// Without white space and line breaks (the Unicode White_Space characters, ASCII and beyond) at both ends.
// Empty text stays empty. Trimming stops at bytes that are not valid UTF-8.
std::string trimmed(std::string_view text);
// As `trimmed`, without a copy: the view points into `text`, so it lives only as long as `text` does.
std::string_view trimmedView(std::string_view text);
// Empty after trimming.
bool isBlank(std::string_view text);
// The runs between white space (the same characters trimming removes); no empty words.
std::vector<std::string> whitespaceSeparatedWords(std::string_view text);

} // namespace tessavane::Text
