#include "services/recognition/ocr/card_name_rules.h"

#include "foundation/text/character_count.h"
#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/stage_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>
#include <unordered_set>

namespace tessavane::CardNameRules {

namespace {

constexpr double nameRulesDamageReach = 0.18;

// A speck of artwork or a border beside a title reads as a mark before the name; no name starts with one, unless it
// is a quotation mark closed further on ("Lucky" Helmet).
std::string_view nameRulesWithoutLeadingMarks(std::string_view line)
{
    static constexpr std::array<std::string_view, 8> marks{".", ",", ":", ";", "-", "~", "|", "\u00AB"};
    static constexpr std::array<std::string_view, 6> quotes{"'", "\"", "\u2018", "\u2019", "\u201C", "\u201D"};
    const auto closedLater = [](std::string_view rest) {
        return std::ranges::any_of(quotes, [&](std::string_view quote) { return rest.find(quote) != rest.npos; });
    };
    for (bool peeled = true; peeled;) {
        peeled = false;
        for (const auto mark : marks) {
            if (line.starts_with(mark)) {
                line.remove_prefix(mark.size());
                peeled = true;
            }
        }
        for (const auto quote : quotes) {
            if (line.starts_with(quote) && !closedLater(line.substr(quote.size()))) {
                line.remove_prefix(quote.size());
                peeled = true;
            }
        }
        const auto spaces = line.find_first_not_of(' ');
        line.remove_prefix(spaces == std::string_view::npos ? line.size() : spaces);
    }
    return line;
}

const std::unordered_set<std::string_view>& nameRulesLabels()
{
    static const std::unordered_set<std::string_view> labels{
        "basic",  "pokemon",     "trainer",      "energy",        "weakness",     "resistance", "retreat",
        "illus",  "illustrator", "evolves from", "evolves from:", "ability",      "rule",       "stage",
        "stage1", "stage2",      "staget",       "stagel",        "you may play", "shuffle",
    };
    return labels;
}

constexpr std::array<std::string_view, 4> nameRulesLabelPrefixes{"illus", "evolves", "stage", "you may play"};
constexpr std::array<std::string_view, 3> nameRulesLabelWords{"weakness", "resistance", "retreat"};

bool nameRulesContains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool nameRulesIsDigit(char character)
{
    return character >= '0' && character <= '9';
}

std::string nameRulesStraightenedQuotes(std::string_view text)
{
    constexpr std::string_view rightSingleQuote = "\u2019";
    constexpr std::string_view leftDoubleQuote = "\u201C";
    constexpr std::string_view rightDoubleQuote = "\u201D";
    std::string straightened;
    straightened.reserve(text.size());
    while (!text.empty()) {
        if (text.starts_with(rightSingleQuote)) {
            straightened += '\'';
            text.remove_prefix(rightSingleQuote.size());
        } else if (text.starts_with(leftDoubleQuote) || text.starts_with(rightDoubleQuote)) {
            straightened += '"';
            text.remove_prefix(leftDoubleQuote.size());
        } else {
            straightened += text.front();
            text.remove_prefix(1);
        }
    }
    return straightened;
}

// The text before a final `ending` that follows white space, with " ex" after it; none when the ending is absent
// or nothing stands before it.
std::optional<std::string> nameRulesWithExEnding(std::string_view text, const RegularExpression& ending)
{
    const auto groups = ending.firstMatch(text);
    if (!groups) {
        return std::nullopt;
    }
    const auto before = Text::trimmed((*groups)[1]);
    if (before.empty()) {
        return std::string(text);
    }
    return before + " ex";
}

std::string nameRulesWordKey(std::string_view word)
{
    auto key = CardClassificationLexicon::folded(word);
    if (key.ends_with('s')) {
        key.pop_back();
    }
    return key;
}

std::string nameRulesWithoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Marks read around a word ("> Basic", "Basic :") that no name starts or ends with.
std::string nameRulesWithoutEdgeMarks(std::string text)
{
    const auto mark = [](char character) {
        return std::string_view("<>|:;-_=~*()[]").find(character) != std::string_view::npos;
    };
    while (!text.empty() && mark(text.back())) {
        text.pop_back();
    }
    const auto first = std::find_if_not(text.begin(), text.end(), mark);
    text.erase(text.begin(), first);
    return text;
}

// A line of a grader's label: its certificate's long number, a "#" before the card's number, the year before the
// set's name ("2003 SANDSTORM", "#003 HOLO"). No card name holds a year, a "#" or five digits in a row.
bool nameRulesIsGradersLabelLine(const std::string& line)
{
    const auto hash = line.find('#');
    if (hash != std::string::npos && hash + 1 < line.size() && nameRulesIsDigit(line[hash + 1])) {
        return true;
    }
    // Runs of digits: five or more are a certificate's, four from 1990 on a year's.
    for (std::size_t start = 0; start < line.size();) {
        if (!nameRulesIsDigit(line[start])) {
            ++start;
            continue;
        }
        auto end = start;
        while (end < line.size() && nameRulesIsDigit(line[end])) {
            ++end;
        }
        const auto digits = std::string_view(line).substr(start, end - start);
        if (digits.size() >= 5 ||
            (digits.size() == 4 && (digits.starts_with("19") || digits.starts_with("20")) && digits >= "1990")) {
            return true;
        }
        start = end;
    }
    return false;
}

// The stage a card prints alone in its top-left corner, spaces and hyphens left out: a logo stage ("VMAX", "VSTAR")
// is no more a name than "Basic" is; the name is printed beside it with the logo after the name.
bool nameRulesIsPrintedStage(std::string compactUpper)
{
    static const std::unordered_set<std::string_view> stages{"BASIC", "VMAX",    "VSTAR", "VUNION",
                                                             "BREAK", "LEVELUP", "MEGA",  "RESTORED"};
    std::erase(compactUpper, '-');
    return compactUpper.starts_with("STAGE") || stages.contains(compactUpper);
}

// The checks of a name that come after the label test, in their order.
bool nameRulesReadsAsNonName(const std::string& line, const std::string& foldedLine)
{
    if (nameRulesContains(foldedLine, "hp") || CollectorNumberParser::firstMatch(line) || StageParser::parse(line) ||
        nameRulesIsGradersLabelLine(line)) {
        return true;
    }
    if (nameRulesIsPrintedStage(nameRulesWithoutEdgeMarks(nameRulesWithoutSpaces(Text::uppercased(line)))) ||
        isDamageOnly(line)) {
        return true;
    }
    const auto lower = Text::lowercased(line);
    return lower.starts_with("ability") || nameRulesContains(lower, " pokémon ability") ||
           nameRulesContains(foldedLine, "copyright");
}

bool nameRulesEndsInMechanic(const std::string& foldedLine)
{
    static const RegularExpression mechanicEnding("(?:\\s)(ex|gx|v|vstar|vmax|break)$");
    return mechanicEnding.isFound(foldedLine);
}

bool nameRulesHoldsLetter(std::string_view word)
{
    return std::ranges::any_of(word, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

// Every card's name longer than two signs spells a word; figures and marks read off a header ("160 ©") spell none.
bool nameRulesHoldsLetterRun(std::string_view line)
{
    for (std::size_t index = 1; index < line.size(); ++index) {
        if (std::isalpha(static_cast<unsigned char>(line[index - 1])) != 0 &&
            std::isalpha(static_cast<unsigned char>(line[index])) != 0) {
            return true;
        }
    }
    return false;
}

// Hit points as printed: tens from 30 to 400.
bool nameRulesIsHitPoints(std::string_view word)
{
    std::string digits;
    std::ranges::copy_if(word, std::back_inserter(digits), nameRulesIsDigit);
    if (digits.size() < 2 || digits.size() > 3 || digits.back() != '0') {
        return false;
    }
    const int value = std::stoi(digits);
    return value >= 30 && value <= 400;
}

// The title line read together with the hit points printed right of it ("Venusaur VSTAR «© 340 ©"): the words after
// the name that hold no letter, hit points among them, are the hit points and their marks, not the name. A name ends
// at its logo, so after one ("Sprigatito VMAX 7") such words are marks whatever they read as.
std::string nameRulesWithoutTrailingHitPoints(std::string line)
{
    const auto words = Text::whitespaceSeparatedWords(line);
    std::size_t kept = words.size();
    bool hitPoints = false;
    while (kept > 1 && !nameRulesHoldsLetter(words[kept - 1])) {
        hitPoints = hitPoints || nameRulesIsHitPoints(words[kept - 1]);
        --kept;
    }
    if (kept == words.size()) {
        return line;
    }
    std::string name;
    for (std::size_t index = 0; index < kept; ++index) {
        name += (index == 0 ? "" : " ") + words[index];
    }
    return hitPoints || (kept >= 2 && CardNameSuffixLogo::logoOf(name)) ? name : line;
}

} // namespace

std::string displayForm(std::string_view text)
{
    return Text::trimmed(nameRulesStraightenedQuotes(Text::withoutDiacritics(text)));
}

bool isKnownNonNameLabel(std::string_view text)
{
    if (CardClassificationLexicon::isGenericTitle(text)) {
        return true;
    }
    const auto line = Text::trimmed(Text::fold(text));
    if (nameRulesLabels().contains(line)) {
        return true;
    }
    const auto startsWith = [&line](std::string_view prefix) { return line.starts_with(prefix); };
    const auto holds = [&line](std::string_view word) { return nameRulesContains(line, word); };
    return std::any_of(nameRulesLabelPrefixes.begin(), nameRulesLabelPrefixes.end(), startsWith) ||
           std::any_of(nameRulesLabelWords.begin(), nameRulesLabelWords.end(), holds);
}

bool isDamageOnly(std::string_view text)
{
    auto value = Text::trimmedView(text);
    if (value.size() == 2 && (value[0] == 'x' || value[0] == 'X') && nameRulesIsDigit(value[1])) {
        return true;
    }
    if (value.ends_with('+')) {
        value.remove_suffix(1);
    }
    return !value.empty() && value.size() <= 4 && std::all_of(value.begin(), value.end(), nameRulesIsDigit);
}

std::string repairExSuffix(std::string_view text)
{
    static const RegularExpression xEnding("(?is)^(.*?)\\s+x$");
    static const RegularExpression exEnding("(?is)^(.*?)\\s+ex$");
    if (auto repaired = nameRulesWithExEnding(text, xEnding)) {
        return std::move(*repaired);
    }
    if (auto repaired = nameRulesWithExEnding(text, exEnding)) {
        return std::move(*repaired);
    }
    return std::string(text);
}

std::string collapseRepeatedHeaderName(std::string_view text)
{
    const auto words = Text::whitespaceSeparatedWords(text);
    if (words.size() < 3) {
        return std::string(text);
    }
    std::vector<std::string> keptKeys;
    std::string kept;
    for (const auto& word : words) {
        auto key = nameRulesWordKey(word);
        if (keptKeys.size() >= 2 && std::find(keptKeys.begin(), keptKeys.end(), key) != keptKeys.end()) {
            break;
        }
        kept += kept.empty() ? word : " " + word;
        keptKeys.push_back(std::move(key));
    }
    return kept;
}

std::optional<std::string> candidateName(std::string_view text, bool allowMultiWord)
{
    const auto line = repairExSuffix(
        nameRulesWithoutTrailingHitPoints(std::string(nameRulesWithoutLeadingMarks(Text::trimmed(text)))));
    const auto foldedLine = Text::fold(line);
    if (isKnownNonNameLabel(line) || nameRulesReadsAsNonName(line, foldedLine)) {
        return std::nullopt;
    }
    if (nameRulesContains(line, " ") && !allowMultiWord && !nameRulesEndsInMechanic(foldedLine)) {
        return std::nullopt;
    }
    if (Text::characterCount(line) <= 2 || !nameRulesHoldsLetterRun(line)) {
        return std::nullopt;
    }
    return displayForm(line);
}

std::optional<std::string> abilityName(std::string_view text)
{
    static const RegularExpression abilityLine("[Aa]bility:?\\s+(.+)");
    const auto groups = abilityLine.firstMatch(text);
    if (!groups) {
        return std::nullopt;
    }
    const auto rest = Text::trimmed((*groups)[1]);
    if (Text::characterCount(rest) <= 2) {
        return std::nullopt;
    }
    return displayForm(rest);
}

std::optional<DamageObservation> nearestDamageObservation(double pointX, double pointY,
                                                          const std::vector<OCRObservation>& observations,
                                                          const std::vector<std::string>& excludedTexts)
{
    std::optional<DamageObservation> nearest;
    double nearestDistance = nameRulesDamageReach;
    for (const auto& observation : observations) {
        auto damage = Text::trimmed(observation.text);
        if (damage.empty() || !isDamageOnly(damage) ||
            std::find(excludedTexts.begin(), excludedTexts.end(), damage) != excludedTexts.end()) {
            continue;
        }
        const double distance = std::hypot(observation.centerX() - pointX, observation.topDownCenterY() - pointY);
        // Strictly closer only, so the earlier of equally close values stays: a stable sort's first entry.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = DamageObservation{.damage = std::move(damage), .observation = observation};
        }
    }
    return nearest;
}

} // namespace tessavane::CardNameRules
