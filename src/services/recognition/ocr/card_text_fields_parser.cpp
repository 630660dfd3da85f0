#include "services/recognition/ocr/card_text_fields_parser.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/text_lines.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/collector_number_parser.h"
#include "models/recognition/footer_text_shapes.h"
#include "services/recognition/ocr/ocr_spatial_engine.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace tessavane {

namespace {

// Where the regulation mark is looked for when no observation lies in the collector region.
constexpr std::size_t textFieldsRegulationTailCharacters = 120;

std::string textFieldsJoinedTexts(const std::vector<OCRObservation>& observations)
{
    std::string joined;
    for (std::size_t index = 0; index < observations.size(); ++index) {
        if (index > 0) {
            joined += ' ';
        }
        joined += observations[index].text;
    }
    return joined;
}

// The first capture group of the first match, trimmed.
std::optional<std::string> textFieldsTrimmedGroup(const RegularExpression& pattern, std::string_view text)
{
    const auto match = pattern.firstMatch(text);
    if (!match) {
        return std::nullopt;
    }
    return Text::trimmed((*match)[1]);
}

std::optional<int> textFieldsRetreatCost(const std::string& footerText)
{
    static const RegularExpression pattern(R"(retreat(?:\s*cost)?[:\s]*(\d{1,2}))");
    const auto match = pattern.firstMatch(Text::lowercased(footerText));
    if (!match) {
        return std::nullopt;
    }
    // Digits of other scripts match \d but are not a number here.
    const auto& digits = (*match)[1];
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

bool textFieldsIsLetterOrNumber(const std::string& character)
{
    const auto scalars = UnicodeScalars::decode(character);
    if (!scalars || scalars->empty()) {
        return false;
    }
    const char32_t base = scalars->front();
    return UnicodeScalars::isLetter(base) || UnicodeScalars::isNumber(base);
}

// The runs of letters and numbers, split at every other character; no empty tokens.
std::vector<std::string> textFieldsTokens(std::string_view text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const auto& character : Text::characters(text)) {
        if (textFieldsIsLetterOrNumber(character)) {
            token += character;
        } else if (!token.empty()) {
            tokens.push_back(std::move(token));
            token.clear();
        }
    }
    if (!token.empty()) {
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// A lettered number standing alone, a promo's or a gallery's ("SWSH095", "TG12").
bool textFieldsIsLetteredNumber(std::string_view word)
{
    const bool holdsDigit =
        std::ranges::any_of(word, [](char character) { return character >= '0' && character <= '9'; });
    const auto number = EnergyFooterParser::standaloneCollector(word);
    return holdsDigit && number && number->front() >= 'A' && number->front() <= 'Z';
}

// A line of the footer's own shape: the number line, with or without its total, or the mark read alone ("G", "|G|").
// The mark is printed beside the number; a capital of a body line ("G-Max Wildfire") is none.
bool textFieldsIsFooterLine(std::string_view line)
{
    if (CollectorNumberParser::firstMatch(line)) {
        return true;
    }
    const auto words = Text::whitespaceSeparatedWords(line);
    if (std::ranges::any_of(words, [](const std::string& word) { return textFieldsIsLetteredNumber(word); })) {
        return true;
    }
    const auto tokens = textFieldsTokens(line);
    return tokens.size() == 1 && Text::characterCount(tokens.front()) == 1;
}

// The footer lines among the lines wholly within the text's last characters.
std::string textFieldsFooterLinesOfTail(std::string_view text)
{
    const auto characters = Text::characters(text);
    std::size_t tailOffset = 0;
    for (std::size_t index = 0; index + textFieldsRegulationTailCharacters < characters.size(); ++index) {
        tailOffset += characters[index].size();
    }
    std::string zone;
    for (const auto line : Text::nonEmptyLines(text)) {
        if (static_cast<std::size_t>(line.data() - text.data()) < tailOffset || !textFieldsIsFooterLine(line)) {
            continue;
        }
        zone += zone.empty() ? std::string(line) : " " + std::string(line);
    }
    return zone;
}

std::string textFieldsRegulationZone(std::string_view text, const std::vector<OCRObservation>& observations,
                                     const CardOCRRegionLayout& layout)
{
    auto zone = textFieldsJoinedTexts(OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::collector, layout));
    if (!zone.empty()) {
        return zone;
    }
    return textFieldsFooterLinesOfTail(text);
}

bool textFieldsIsPrintedMarkLetter(const std::string& token)
{
    return token.size() == 1 && token[0] >= 'D' && token[0] <= 'I';
}

} // namespace

FooterStatsExtraction CardTextFieldsParser::extractFooterStats(const std::vector<OCRObservation>& observations,
                                                               const CardOCRRegionLayout& layout)
{
    static const RegularExpression weaknessPattern(R"([Ww]eakness[:\s]+([^\/]+))");
    static const RegularExpression resistancePattern(R"([Rr]esistance[:\s]+([^\/]+))");
    const auto footerText =
        textFieldsJoinedTexts(OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::footerStats, layout));
    return {.weakness = textFieldsTrimmedGroup(weaknessPattern, footerText),
            .resistance = textFieldsTrimmedGroup(resistancePattern, footerText),
            .retreatCost = textFieldsRetreatCost(footerText)};
}

std::optional<std::string> CardTextFieldsParser::regulationMark(std::string_view text,
                                                                const std::vector<OCRObservation>& observations,
                                                                const CardOCRRegionLayout& layout,
                                                                const std::vector<std::string>& regulationCodes)
{
    // Marks are printed as capitals: a letter read in lower case is a round symbol, the rarity dot or an energy, read
    // as "e".
    const auto tokens = textFieldsTokens(textFieldsRegulationZone(text, observations, layout));
    if (!regulationCodes.empty()) {
        const std::unordered_set<std::string> known(regulationCodes.begin(), regulationCodes.end());
        const auto found = std::ranges::find_if(tokens, [&known](const auto& token) { return known.contains(token); });
        return found == tokens.end() ? std::nullopt : std::optional(*found);
    }
    const auto found = std::ranges::find_if(tokens, textFieldsIsPrintedMarkLetter);
    return found == tokens.end() ? std::nullopt : std::optional(*found);
}

std::optional<std::string> CardTextFieldsParser::extractIllustrator(const std::vector<OCRObservation>& observations,
                                                                    const CardOCRRegionLayout& layout,
                                                                    std::string_view fallbackText)
{
    for (const auto& observation : OCRSpatialEngine::inRegion(observations, CardOCRRegionKind::collector, layout)) {
        if (auto name = illustrator(observation.text)) {
            return name;
        }
    }
    if (auto name = illustrator(fallbackText)) {
        return name;
    }
    for (const auto& observation : observations) {
        if (auto name = illustratorCutShort(observation.text)) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CardTextFieldsParser::illustratorCutShort(std::string_view line)
{
    // The whole line is the credit, its name two or three capitalised words: a sentence of the card's text that
    // begins after a word's "us." goes on in small letters.
    static const RegularExpression cutShort(R"(^\s*[Il1|!]{0,3}us\.\s+([A-Z][a-z]+(?: [A-Z][A-Za-z'-]+){1,2})\s*$)");
    return textFieldsTrimmedGroup(cutShort, line);
}

std::optional<std::string> CardTextFieldsParser::illustrator(std::string_view text)
{
    // The abbreviation first: "Illustrator" never matches it, as no white space follows "Illus" there.
    static const RegularExpression abbreviated(R"(Illus\.?\s+([A-Za-z][A-Za-z .'-]{2,40}))");
    static const RegularExpression spelledOut(R"(Illustrator:?\s+([A-Za-z][A-Za-z .'-]{2,40}))");
    if (auto name = textFieldsTrimmedGroup(abbreviated, text)) {
        return name;
    }
    return textFieldsTrimmedGroup(spelledOut, text);
}

std::optional<std::string> CardTextFieldsParser::editionHint(std::string_view text)
{
    const auto lower = Text::lowercased(text);
    if (lower.find("1st edition") != std::string::npos || lower.find("first edition") != std::string::npos) {
        return "first_edition";
    }
    return std::nullopt;
}

} // namespace tessavane
