#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tessavane {

// A set code with the language mark that was printed straight after it ('SVI EN', 'PAFEN').
struct PeeledSetCode {
    std::string code;
    std::optional<std::string> language;

    friend bool operator==(const PeeledSetCode&, const PeeledSetCode&) = default;
};

// The string rules that tell set codes, language marks, copyright text and standalone collector numbers apart on a
// card's bottom line. Texts are normalised as catalog set codes are (`CatalogSetCodeIndex::normalize`).
namespace EnergyFooterParser {

// The fourteen printed language marks, compared as they stand ("JA" and "JP" stay distinct).
const std::set<std::string, std::less<>>& languageTokens();
bool isLanguageToken(std::string_view normalizedText);

// Splits a trailing language mark off a set code, also the marks recognition misreads ('MEWON' gives 'MEW' and
// "EN"). The code comes back normalised; without a mark, the language is none.
PeeledSetCode peelLanguage(std::string_view text);
// Whether a token can be a set code once its language mark is peeled off: two to four alphanumerics with a letter,
// neither a language mark, copyright text nor a lettered collector number ('A123').
bool isSetCodeShape(std::string_view text);
// A collector number printed without its total ('047', 'TG12'), cleaned of digit look-alikes; none for a year
// such as '2023', for zeros alone, or for look-alike letters without a digit ('OOO', 's').
std::optional<std::string> standaloneCollector(std::string_view text);
// Two to four alphanumerics, at least one a letter, not a language mark. Takes normalised text.
bool isBareSetCodeShape(std::string_view normalizedText);
// Whether the text holds a fragment of the copyright line ("©", "pokemon", "inc" ...), ignoring case.
bool isCopyrightNoise(std::string_view text);

} // namespace EnergyFooterParser

} // namespace tessavane
