#include "models/recognition/footer_text_shapes.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/collector_number_parser.h"
#include "models/recognition/catalog_set_code_index.h"

#include <algorithm>
#include <array>

namespace tessavane::EnergyFooterParser {

namespace {

// Longest first, so "ENG" is tried before the two-letter marks.
constexpr std::array<std::string_view, 14> footerLanguageMarksByLength = {
    "ENG", "EN", "FR", "DE", "ES", "IT", "PT", "JA", "JP", "KO", "ZH", "CN", "KR", "TW",
};

// Endings recognition reads in place of a printed "EN".
constexpr std::array<std::string_view, 3> footerMisreadEnglishMarks = {"ON", "EM", "IN"};

// Entries must stay lower case, as they are searched for in lowercased text. A fragment matches
// anywhere, not only as a whole word.
constexpr std::array<std::string_view, 8> footerCopyrightFragments = {
    "©", "(c)", "pokemon", "nintendo", "creatures", "freak", "game", "inc",
};

struct FooterCharacterCounts {
    std::size_t letters = 0;
    std::size_t numbers = 0;
    // Stays true for empty text, so callers also require a letter.
    bool allAlphanumeric = true;
};

FooterCharacterCounts footerCharacterCounts(std::string_view text)
{
    FooterCharacterCounts counts;
    const auto scalars = UnicodeScalars::decode(text);
    if (!scalars) {
        // Text that does not decode reports no letters and not alphanumeric, which makes both
        // shape tests refuse it.
        counts.allAlphanumeric = false;
        return counts;
    }
    for (const char32_t scalar : *scalars) {
        counts.letters += UnicodeScalars::isLetter(scalar) ? 1 : 0;
        counts.numbers += UnicodeScalars::isNumber(scalar) ? 1 : 0;
        counts.allAlphanumeric = counts.allAlphanumeric && UnicodeScalars::isAlphanumeric(scalar);
    }
    return counts;
}

// The ending is counted in bytes and must not be longer than the text. Callers check ends_with
// first, and the endings are plain ASCII, where bytes and characters agree.
std::string_view footerWithoutEnding(std::string_view text, std::size_t endingBytes)
{
    return text.substr(0, text.size() - endingBytes);
}

} // namespace

const std::set<std::string, std::less<>>& languageTokens()
{
    static const auto tokens = [] {
        std::set<std::string, std::less<>> marks;
        for (const auto mark : footerLanguageMarksByLength) {
            marks.emplace(mark);
        }
        return marks;
    }();
    return tokens;
}

bool isLanguageToken(std::string_view normalizedText)
{
    return languageTokens().contains(normalizedText);
}

bool isBareSetCodeShape(std::string_view normalizedText)
{
    const auto length = Text::characterCount(normalizedText);
    // A lone mark such as "EN" has a valid length and only letters, so it needs its own exclusion.
    if (length < 2 || length > 4 || isLanguageToken(normalizedText)) {
        return false;
    }
    const auto counts = footerCharacterCounts(normalizedText);
    return counts.letters > 0 && counts.allAlphanumeric;
}

bool isCopyrightNoise(std::string_view text)
{
    const auto lower = Text::lowercased(text);
    for (const auto fragment : footerCopyrightFragments) {
        if (lower.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Splits a code from its language mark, trying real marks, then misread ones, then a lone "O". The
// order matters: "PAKO" becomes "PA" with "KO" before the last rule could make it "PAK" with "EN".
// If nothing fits, the whole normalized text comes back without a language.
PeeledSetCode peelLanguage(std::string_view text)
{
    const auto normalized = CatalogSetCodeIndex::normalize(text);
    const std::string_view code = normalized;
    const auto length = Text::characterCount(code);
    for (const auto mark : footerLanguageMarksByLength) {
        if (code.ends_with(mark) && length >= mark.size() + 2) {
            const auto rest = footerWithoutEnding(code, mark.size());
            if (isBareSetCodeShape(rest)) {
                return {std::string(rest), std::string(mark)};
            }
        }
    }
    for (const auto misread : footerMisreadEnglishMarks) {
        if (!code.ends_with(misread)) {
            continue;
        }
        const auto rest = footerWithoutEnding(code, misread.size());
        const auto restLength = Text::characterCount(rest);
        // A misread ending is weaker evidence, so three characters must remain instead of two:
        // "PAFON" gives "PAF" with "EN", but "ABON" stays whole.
        if (restLength >= 3 && restLength <= 4 && isBareSetCodeShape(rest)) {
            return {std::string(rest), "EN"};
        }
    }
    // Handles an "EN" of which only an "O" was read. "SVIO" gives "SVI", while "SV1O" stays whole
    // because its rest has only two letters.
    if (length == 4 && code.ends_with('O')) {
        const auto rest = footerWithoutEnding(code, 1);
        if (isBareSetCodeShape(rest) && footerCharacterCounts(rest).letters == 3) {
            return {std::string(rest), "EN"};
        }
    }
    return {normalized, std::nullopt};
}

bool isSetCodeShape(std::string_view text)
{
    // Peeling comes before the length check, so "SVIEN" is measured as the three characters of
    // "SVI".
    const auto code = peelLanguage(text).code;
    const auto length = Text::characterCount(code);
    if (length < 2 || length > 4 || isLanguageToken(code) || isCopyrightNoise(code)) {
        return false;
    }
    const auto counts = footerCharacterCounts(code);
    // One letter with three digits, like "A123", has the shape of a collector number and is
    // refused; "A12" still passes.
    if (counts.letters == 0 || (counts.letters == 1 && counts.numbers > 2)) {
        return false;
    }
    return counts.allAlphanumeric;
}

std::optional<std::string> standaloneCollector(std::string_view text)
{
    static const RegularExpression collectorShape("[A-Z]{1,4}[0-9]{1,4}|[0-9]{1,4}");
    auto cleaned = CollectorNumberParser::normalizeComponent(text);
    // The pattern knows only capitals and digits, so it has to run on the normalized text. It also
    // guarantees a digit for the search below.
    if (!collectorShape.matchesWhole(cleaned)) {
        return std::nullopt;
    }
    // A four-digit year of the copyright line.
    if (cleaned.size() == 4 && cleaned.starts_with("20")) {
        return std::nullopt;
    }
    // No card is numbered zero.
    const auto digits = cleaned.find_first_of("0123456789");
    // Looks for a nonzero digit from the first digit on, so "000" and "TG00" are refused and
    // "TG01" is kept.
    if (cleaned.find_first_not_of('0', digits) == std::string::npos) {
        return std::nullopt;
    }
    // Letters that only look like digits, without one digit among them, are no number: the retreat cost's circles
    // read "OOO", a stray "s" or "|", a regulation mark with the promo star after it ("F|"). A set code's last
    // letter read as a digit ("SVI") is judged by the footer parser.
    if (digits <= 1 &&
        std::ranges::none_of(text, [](char character) { return character >= '0' && character <= '9'; })) {
        return std::nullopt;
    }
    return cleaned;
}

} // namespace tessavane::EnergyFooterParser
