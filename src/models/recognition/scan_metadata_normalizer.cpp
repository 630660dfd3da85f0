#include "models/recognition/scan_metadata_normalizer.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/text_lines.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/stage_parser.h"

#include <array>
#include <charconv>

namespace tessavane {
namespace {

// The key must be lower case, since it is compared with a lower-cased title, and ASCII, since its
// byte length is also used as a character count. The display form is returned exactly as written
// here.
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
    // Without this check the unsigned subtraction below would wrap round when more characters are
    // dropped than exist.
    if (count >= total) {
        return {};
    }
    const auto kept = total - count;
    auto end = text.size();
    // Shortens the text one code point at a time until few enough characters remain. Stopping as
    // soon as the count is reached keeps the combining marks of the last kept character. For
    // "Pikachu ex" and a count of 3, the total is 10, 7 are kept, and the cut falls after
    // "Pikachu".
    while (end > 0 && Text::characterCount(text.substr(0, end)) > kept) {
        --end;
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping over them puts the cut at the
        // start of a code point.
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
            // These curly quotes each take three bytes in UTF-8. Everything else is copied byte by
            // byte, which leaves other multi-byte characters intact.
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

// Runs of separators survive as empty pieces.
std::vector<std::string_view> scanMetadataPieces(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator, start)) {
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The rest after the last separator is a piece too, so empty text gives one empty piece and
    // "a--b" gives "a", "" and "b". The pieces are views into the text and must not outlive it.
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string scanMetadataJoined(const std::vector<std::string>& pieces, char separator)
{
    std::string joined;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // Testing the index rather than whether the result is still empty keeps a leading
        // separator: the pieces "" and "a" join to "-a" again, so splitting and joining lose
        // nothing.
        if (index > 0) {
            joined.push_back(separator);
        }
        joined += pieces[index];
    }
    return joined;
}

// The first user-perceived character upper-cased, the rest lower-cased.
std::string scanMetadataCapitalizedPart(std::string_view part)
{
    const auto characters = Text::characters(part);
    if (characters.empty()) {
        return {};
    }
    // Measured in bytes, because the first character can be longer than one byte.
    const auto firstLength = characters.front().size();
    return Text::uppercased(part.substr(0, firstLength)) + Text::lowercased(part.substr(firstLength));
}

// Each hyphenated part on its own, so "ho-oh" gives "Ho-Oh".
std::string scanMetadataCapitalizedWord(std::string_view word)
{
    std::vector<std::string> parts;
    for (const auto part : scanMetadataPieces(word, '-')) {
        parts.push_back(scanMetadataCapitalizedPart(part));
    }
    return scanMetadataJoined(parts, '-');
}

// The text with the digits of its last word read as the letters they resemble ("vs7ar"): a mechanic is printed in
// letters alone, so a digit in a long one's word is a letter misread.
std::string scanMetadataLastWordLettered(std::string text)
{
    static constexpr std::array<std::pair<char, char>, 8> lookAlikes{
        {{'0', 'o'}, {'1', 'i'}, {'3', 'e'}, {'4', 'a'}, {'5', 's'}, {'6', 'g'}, {'7', 't'}, {'8', 'b'}}};
    const auto space = text.rfind(' ');
    // Starts after the last space, or at 0 when there is only one word, so digits in earlier words
    // stay: "porygon2 v5tar" becomes "porygon2 vstar".
    for (std::size_t index = space == std::string::npos ? 0 : space + 1; index < text.size(); ++index) {
        for (const auto& [digit, letter] : lookAlikes) {
            if (text[index] == digit) {
                text[index] = letter;
            }
        }
    }
    return text;
}

// Mechanics this long are never misread into another by a digit.
constexpr std::size_t scanMetadataLetteredSuffixLength = 4;

} // namespace

std::pair<std::string, std::optional<std::string>> ScanMetadataNormalizer::splitMechanicSuffix(std::string_view title)
{
    const auto lowered = Text::lowercased(title);
    const auto lettered = scanMetadataLastWordLettered(lowered);
    for (const auto& suffix : scanMetadataMechanicSuffixes) {
        // The leading space keeps a name that merely ends in these letters whole, and a title that
        // is just "ex" is not split.
        const auto ending = " " + std::string(suffix.key);
        // The lettered form counts only for keys of four characters or more. "vs7ar" is therefore
        // taken as "vstar", while a last word "6x" is not turned into "gx".
        if (scanMetadataEndsWith(lowered, ending) ||
            (suffix.key.size() >= scanMetadataLetteredSuffixLength && scanMetadataEndsWith(lettered, ending))) {
            // Cuts the original title rather than the lowered one, so the base keeps its capitals.
            // Counting in characters matters because lower-casing can change the byte length of
            // the name.
            auto base = scanMetadataDroppingLastCharacters(title, ending.size());
            return {Text::trimmed(base), std::string(suffix.display)};
        }
    }
    return {std::string(title), std::nullopt};
}

std::string ScanMetadataNormalizer::normalizeTitle(std::string_view title)
{
    static const RegularExpression whiteSpaceRuns("\\s+");
    auto cleaned = Text::trimmed(scanMetadataStraightQuotes(Text::withoutDiacritics(title)));
    // Tabs and line breaks become plain blanks here, which the suffix search and the word
    // splitting below both rely on.
    cleaned = Text::trimmed(whiteSpaceRuns.replacingAll(cleaned, " "));
    if (cleaned.empty()) {
        return cleaned;
    }
    const auto [base, suffix] = splitMechanicSuffix(cleaned);
    // Only the base is title-cased; running the suffix through it as well would turn "VMAX" into
    // "Vmax". "PIKACHU  vmax" thus becomes "Pikachu VMAX".
    auto result = titleCaseCardName(base);
    if (suffix) {
        result = result.empty() ? *suffix : result + " " + *suffix;
    }
    return result;
}

std::string ScanMetadataNormalizer::titleCaseCardName(std::string_view name)
{
    std::vector<std::string> words;
    for (const auto word : scanMetadataPieces(name, ' ')) {
        words.push_back(scanMetadataCapitalizedWord(word));
    }
    return scanMetadataJoined(words, ' ');
}

ExtractedCardMetadata ScanMetadataNormalizer::normalize(ExtractedCardMetadata metadata)
{
    // An absent field stays absent, but a name with nothing left after cleaning becomes an empty
    // string, not an absent one.
    if (metadata.probableName) {
        metadata.probableName = normalizeTitle(*metadata.probableName);
    }
    if (metadata.collectorNumber) {
        metadata.collectorNumber = CollectorNumberParser::normalizeComponent(*metadata.collectorNumber);
    }
    if (metadata.setTotal) {
        metadata.setTotal = CollectorNumberParser::normalizeComponent(*metadata.setTotal);
    }
    return metadata;
}

std::optional<std::string> ScanMetadataNormalizer::parseStage(std::string_view rawText)
{
    for (const auto line : Text::nonEmptyLines(rawText)) {
        if (auto stage = StageParser::parse(line)) {
            return stage;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> ScanMetadataNormalizer::parseCopyrightYear(std::string_view rawText)
{
    static const RegularExpression copyrightYear("(?:\u00A9|\\(c\\))\\s*(\\d{4})");
    const auto match = copyrightYear.firstMatch(rawText);
    if (!match) {
        return std::nullopt;
    }
    // Group 1 holds just the digits, without the sign: "(c) 1999" gives "1999".
    const auto& digits = (*match)[1];
    std::int64_t year = 0;
    // from_chars stops without an error at the first character it cannot use, so the end position
    // is checked along with the error code.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return year;
}

std::vector<std::string> ScanMetadataNormalizer::displayAttacks(const ExtractedCardMetadata& metadata)
{
    if (metadata.attacks.empty()) {
        return metadata.attackNames;
    }
    std::vector<std::string> lines;
    lines.reserve(metadata.attacks.size());
    for (const auto& attack : metadata.attacks) {
        // Empty damage is treated like absent damage, so no line ends in a dangling dash. "Tackle"
        // with damage "30" gives "Tackle — 30".
        if (attack.damage && !attack.damage->empty()) {
            lines.push_back(attack.name + " \u2014 " + *attack.damage);
        } else {
            lines.push_back(attack.name);
        }
    }
    return lines;
}

} // namespace tessavane
