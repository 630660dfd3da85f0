/*
 * Cleans card titles and separates a trailing mechanic word from the name. normalizeTitle first
 * evens out accents, quotes and white space, then calls splitMechanicSuffix, and puts only the
 * remaining name into title case before joining the two again. The split relies on that order,
 * since it looks for exactly one plain blank before the word.
 */
#include "domain/models/recognition/scan_metadata_normalizer.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

#include <array>

namespace tessavane {
namespace {

struct ScanMetadataMechanicSuffix {
    std::string_view key;
    std::string_view display;
};

// Tried in this order, so "vmax" is found before "x" and "v".
constexpr std::array<ScanMetadataMechanicSuffix, 11> scanMetadataMechanicSuffixes{{
    {"v-union", "V-UNION"},
    {"vstar", "VSTAR"},
    {"vmax", "VMAX"},
    {"lv.x", "LV.X"},
    {"break", "BREAK"},
    {"prime", "Prime"},
    {"legend", "LEGEND"},
    {"gx", "GX"},
    {"ex", "ex"},
    {"x", "ex"},
    {"v", "V"},
}};

bool scanMetadataEndsWith(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// The text without its last `count` user-perceived characters.
std::string scanMetadataDroppingLastCharacters(std::string_view text, std::size_t count)
{
    const auto total = Text::characterCount(text);
    if (count >= total) {
        return {};
    }
    // Shortens the text one code point at a time until few enough characters remain. "Pikachu ex"
    // less 3 has 10 - 3 = 7 to keep, so the end moves from 10 to 7 and leaves "Pikachu".
    const auto kept = total - count;
    auto end = text.size();
    while (end > 0 && Text::characterCount(text.substr(0, end)) > kept) {
        --end;
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence; stepping back over them keeps the
        // cut from falling inside a code point.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
    }
    return std::string(text.substr(0, end));
}

std::string scanMetadataStraightQuotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        const auto rest = text.substr(index);
        if (rest.starts_with("\u2019")) {
            result.push_back('\'');
            // Each of these quotes takes three bytes in UTF-8.
            index += 3;
        } else if (rest.starts_with("\u201C") || rest.starts_with("\u201D")) {
            result.push_back('"');
            index += 3;
        } else {
            result.push_back(text[index]);
            ++index;
        }
    }
    return result;
}

} // namespace

std::pair<std::string, std::optional<std::string>> ScanMetadataNormalizer::splitMechanicSuffix(std::string_view title)
{
    const auto lowered = Text::lowercased(title);
    for (const auto& suffix : scanMetadataMechanicSuffixes) {
        // The leading blank demands a separate word, so "Onyx" is not split at its "x". The keys
        // are ASCII, so the byte size of the ending is also its character count.
        const auto ending = " " + std::string(suffix.key);
        if (scanMetadataEndsWith(lowered, ending)) {
            auto base = scanMetadataDroppingLastCharacters(title, ending.size());
            // "Mewtwo X" matches " x", loses 2 of its 8 characters and gives "Mewtwo" with "ex".
            // Only this path trims; a title without a suffix comes back untouched.
            return {Text::trimmed(base), std::string(suffix.display)};
        }
    }
    return {std::string(title), std::nullopt};
}

std::string ScanMetadataNormalizer::normalizeTitle(std::string_view title)
{
    static const RegularExpression whiteSpaceRuns("\\s+");
    auto cleaned = Text::trimmed(scanMetadataStraightQuotes(Text::withoutDiacritics(title)));
    // Turns tabs, line breaks and repeated blanks into single blanks; without this "Pikachu", a
    // tab and "ex" would not be split.
    cleaned = Text::trimmed(whiteSpaceRuns.replacingAll(cleaned, " "));
    if (cleaned.empty()) {
        return cleaned;
    }
    const auto [base, suffix] = splitMechanicSuffix(cleaned);
    // The suffix stays out of the title casing, so "pikachu vmax" becomes "Pikachu VMAX".
    auto result = Text::capitalized(base);
    if (suffix) {
        result = result.empty() ? *suffix : result + " " + *suffix;
    }
    return result;
}

} // namespace tessavane
