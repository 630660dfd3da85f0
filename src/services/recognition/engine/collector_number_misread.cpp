#include "services/recognition/engine/collector_number_misread.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "services/recognition/candidates/move_name_match.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <map>

namespace tessavane::CollectorNumberMisread {
namespace {

// The thresholds of an exact and a fuzzy name match in the ranking.
constexpr double misreadSameName = 0.98;
constexpr double misreadLikeName = 0.72;
// What a number taken from the name's row is read with: it was never printed as read.
constexpr double misreadMendedConfidence = 0.4;

bool misreadIsDigits(std::string_view text)
{
    return !text.empty() &&
           std::ranges::all_of(text, [](char character) { return character >= '0' && character <= '9'; });
}

// Digits without their leading zeros: "083" and "83" are one printed number.
std::string_view misreadSignificant(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

// One digit more, one fewer or one other.
bool misreadOneDigitOff(const std::string& read, const std::string& rowNumber)
{
    const auto row = CollectorNumberParser::normalizeComponent(rowNumber);
    return misreadIsDigits(row) && TextNormalizer::levenshtein(misreadSignificant(read), misreadSignificant(row)) == 1;
}

// The digits a blurred footer's letters stand for: look-alikes read as the digit, everything else dropped.
std::string misreadFooterDigits(std::string_view line)
{
    std::string digits;
    for (const char character : line) {
        if (character >= '0' && character <= '9') {
            digits.push_back(character);
            continue;
        }
        switch (character) {
        case 'O':
        case 'o':
        case 'Q':
        case 'D':
            digits.push_back('0');
            break;
        case 'I':
        case 'l':
        case '|':
        case '!':
            digits.push_back('1');
            break;
        case 'Z':
        case 'z':
            digits.push_back('2');
            break;
        case 'S':
        case 's':
            digits.push_back('5');
            break;
        case 'G':
        case 'b':
            digits.push_back('6');
            break;
        case 'B':
            digits.push_back('8');
            break;
        default:
            break;
        }
    }
    return digits;
}

// The fewest edits that turn `pattern` into some stretch of `text`: what the footer printed beside the number (the
// set code, the language) costs nothing.
std::size_t misreadEditsWithin(std::string_view pattern, std::string_view text)
{
    std::vector<std::size_t> previous(text.size() + 1, 0);
    std::vector<std::size_t> current(text.size() + 1, 0);
    for (std::size_t row = 1; row <= pattern.size(); ++row) {
        current[0] = row;
        for (std::size_t column = 1; column <= text.size(); ++column) {
            const std::size_t substitution = previous[column - 1] + (pattern[row - 1] == text[column - 1] ? 0 : 1);
            current[column] = std::min({substitution, previous[column] + 1, current[column - 1] + 1});
        }
        std::swap(previous, current);
    }
    return *std::ranges::min_element(previous);
}

// The forms the footer may print a row's number and total in: as catalogued and padded to the total's width.
std::vector<std::pair<std::string, std::string>> misreadPrintedForms(const RecognitionCatalogRow& row)
{
    const auto number = CollectorNumberParser::normalizeComponent(*row.collectorNumber);
    const auto total = std::to_string(*row.setTotal);
    std::vector<std::pair<std::string, std::string>> forms{{std::string(number), total}};
    if (misreadIsDigits(number) && number.size() < total.size()) {
        forms.emplace_back(std::string(total.size() - number.size(), '0') + std::string(number), total);
    }
    return forms;
}

// How near the footer's readings come to a printed number and total: the better fit needs fewer edits, then is held by
// more readings.
struct MisreadFooterFit {
    std::size_t fewestEdits = std::numeric_limits<std::size_t>::max();
    std::size_t readingsHolding = 0;

    std::strong_ordering operator<=>(const MisreadFooterFit& other) const
    {
        if (const auto order = fewestEdits <=> other.fewestEdits; order != 0) {
            return order;
        }
        return other.readingsHolding <=> readingsHolding;
    }
    bool operator==(const MisreadFooterFit&) const = default;
};

// Digits a footer reading and a printed number with its total must hold before they are matched at all, and the
// edits allowed between them: with two, a name's thirty printings tie.
constexpr std::size_t misreadFooterShortestReading = 4;
constexpr std::size_t misreadFooterAllowedEdits = 1;

// A number printed with letters before its digits ("SWSH192", "TG05"): a word of the footer cleaned as numbers are
// ("SwsHi92" gives "SWSH192") may be it.
bool misreadIsLettered(std::string_view number)
{
    return !number.empty() && number.front() >= 'A' && number.front() <= 'Z' &&
           number.find_first_of("0123456789") != std::string_view::npos;
}

// A lettered number this long may be read one letter or digit off; a shorter one ("TG5") must be read exactly.
constexpr std::size_t misreadLetteredFuzzyLength = 5;

// A promo's series letters ("SWS" of SWSH096) are read where its digits blur: a word of the number's length beginning
// with the number's first three letters.
constexpr std::size_t misreadSeriesLetters = 3;

bool misreadSharesSeriesLetters(std::string_view word, std::string_view number)
{
    const auto letters = number.substr(0, misreadSeriesLetters);
    return number.size() >= misreadLetteredFuzzyLength && word.size() == number.size() &&
           letters.size() == misreadSeriesLetters &&
           std::ranges::all_of(letters, [](char c) { return c >= 'A' && c <= 'Z'; }) && word.starts_with(letters);
}

// The words of the footer's lines, each cleaned as a collector number is.
std::vector<std::string> misreadFooterWords(const std::vector<std::string>& footerLines)
{
    std::vector<std::string> words;
    for (const auto& line : footerLines) {
        std::size_t start = 0;
        while (start < line.size()) {
            const auto end = std::min(line.find_first_of(" /", start), line.size());
            if (end > start) {
                words.push_back(CollectorNumberParser::normalizeComponent(line.substr(start, end - start)));
            }
            start = end + 1;
        }
    }
    return words;
}

// The lettered number of the one printing of the name read that a word of the footer's lines gives once cleaned, at
// most one letter or digit off for a long number; none when two printings fit as well.
std::optional<std::pair<std::string, std::string>>
misreadLetteredNumberInTheFooterLines(const TextNormalizer::TitleKey& key, const std::vector<std::string>& footerLines,
                                      const std::vector<RecognitionCatalogRow>& rows)
{
    const auto words = misreadFooterWords(footerLines);
    // Per lettered number of the name, the fewest edits a word needs, and its printing.
    std::map<std::string, std::pair<std::size_t, const RecognitionCatalogRow*>> nearest;
    for (const auto& row : rows) {
        if (!row.collectorNumber ||
            TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) < misreadSameName) {
            continue;
        }
        const auto number = CollectorNumberParser::normalizeComponent(*row.collectorNumber);
        if (!misreadIsLettered(number)) {
            continue;
        }
        const std::size_t allowed = number.size() >= misreadLetteredFuzzyLength ? 1 : 0;
        for (const auto& word : words) {
            auto edits = TextNormalizer::levenshtein(word, number);
            // Farther off, a word of the number's length that begins with its series' letters still points to it,
            // behind any nearer reading.
            if (edits > allowed) {
                edits =
                    misreadSharesSeriesLetters(word, number) ? allowed + 1 : std::numeric_limits<std::size_t>::max();
            }
            auto& known = nearest.try_emplace(number, std::numeric_limits<std::size_t>::max(), &row).first->second;
            if (edits < known.first) {
                known = {edits, &row};
            }
        }
    }
    const auto best = std::ranges::min_element(nearest, {}, [](const auto& entry) { return entry.second.first; });
    if (best == nearest.end() || best->second.first == std::numeric_limits<std::size_t>::max()) {
        return std::nullopt;
    }
    const bool tied = std::ranges::any_of(nearest, [&](const auto& entry) {
        return entry.first != best->first && entry.second.first == best->second.first;
    });
    if (tied) {
        return std::nullopt;
    }
    const auto& found = *best->second.second;
    const auto total = found.setTotal && *found.setTotal > 0 ? std::to_string(*found.setTotal) : std::string();
    return std::pair{*found.collectorNumber, total};
}

// Whether the row, of about the name read (its title key given), bears the number read, with the total read where one
// was read.
bool misreadRowBearsTheReading(const RecognitionCatalogRow& row, const ExtractedCardMetadata& metadata,
                               const TextNormalizer::TitleKey& key)
{
    const auto& total = metadata.setTotal;
    return row.collectorNumber &&
           CollectorNumberParser::numbersMatch(*metadata.collectorNumber,
                                               CollectorNumberParser::normalizeComponent(*row.collectorNumber)) &&
           (!total || (row.setTotal && CollectorNumberParser::totalsMatch(*total, *row.setTotal))) &&
           TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) >= misreadLikeName;
}

// Whether a number was read that no row of about the name bears with the total read: another card's, a stray mark's,
// or the card's own with the slash lost ("7193" for 71/93).
bool misreadNumberFitsNoRow(const ExtractedCardMetadata& metadata, const TextNormalizer::TitleKey& key,
                            const std::vector<RecognitionCatalogRow>& rows)
{
    return metadata.collectorNumber && std::ranges::none_of(rows, [&](const RecognitionCatalogRow& row) {
               return misreadRowBearsTheReading(row, metadata, key);
           });
}

// The name read, as a title key, when it is no generic title and a number and a total were read beside it that no row
// of about that name bears together: only then may one of them have been misread.
std::optional<TextNormalizer::TitleKey> misreadReadingFittingNoRow(const ExtractedCardMetadata& metadata,
                                                                   const std::vector<RecognitionCatalogRow>& rows)
{
    const auto& name = metadata.probableName;
    if (!metadata.collectorNumber || !metadata.setTotal || !name || CardClassificationLexicon::isGenericTitle(*name)) {
        return std::nullopt;
    }
    auto key = TextNormalizer::titleKey(*name);
    return misreadNumberFitsNoRow(metadata, key, rows) ? std::optional(std::move(key)) : std::nullopt;
}

// Whether the footer's lines hold anything a number could be read from: digits or their look-alikes enough for a
// number and its total, or a lettered number.
bool misreadFooterHoldsANumber(const std::vector<std::string>& footerLines)
{
    return std::ranges::any_of(footerLines,
                               [](const std::string& line) {
                                   return misreadFooterDigits(line).size() >= misreadFooterShortestReading;
                               }) ||
           std::ranges::any_of(misreadFooterWords(footerLines), misreadIsLettered);
}

// Of the rows a number read may have been printed as, the one the other reads hold. Where some bear the name read
// only those count; nothing else read may contradict it, and something read must hold it (a move it carries, the hit
// points it prints or its name).
std::optional<RecognitionCatalogRow> misreadTheOneTheReadsHold(const ExtractedCardMetadata& metadata,
                                                               std::vector<RecognitionCatalogRow> fitting)
{
    const auto& name = metadata.probableName;
    const bool nameUsable = name && !CardClassificationLexicon::isGenericTitle(*name);
    const auto key = nameUsable ? TextNormalizer::titleKey(*name) : TextNormalizer::TitleKey{};
    const auto bearsTheName = [&](const RecognitionCatalogRow& row) {
        return nameUsable &&
               TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) >= misreadLikeName;
    };
    if (std::ranges::any_of(fitting, bearsTheName)) {
        std::erase_if(fitting, [&](const auto& row) { return !bearsTheName(row); });
    }
    auto held = rowsNotContradicted(metadata, fitting);
    std::erase_if(held, [&](const RecognitionCatalogRow& row) {
        const bool carriesAMove = std::ranges::any_of(
            metadata.attackNames, [&](const std::string& read) { return moveNameFound(read, row); });
        return !carriesAMove && !(metadata.hp && row.hp == metadata.hp) && !bearsTheName(row);
    });
    return held.size() == 1 ? std::optional(std::move(held.front())) : std::nullopt;
}

// Marks a footer prints or a crop cuts beside a number ("SWSH174>", "(SVP044)").
constexpr std::string_view misreadMarksBesideANumber = "()[]<>{}*.,;:|'\"!?";

} // namespace

std::optional<std::pair<std::string, std::string>>
numberInTheFooterLines(const ExtractedCardMetadata& metadata, const std::vector<std::string>& footerLines,
                       const std::vector<RecognitionCatalogRow>& rows)
{
    const auto& name = metadata.probableName;
    if (!name || CardClassificationLexicon::isGenericTitle(*name)) {
        return std::nullopt;
    }
    const auto key = TextNormalizer::titleKey(*name);
    if (metadata.collectorNumber && !misreadNumberFitsNoRow(metadata, key, rows)) {
        return std::nullopt;
    }
    if (auto lettered = misreadLetteredNumberInTheFooterLines(key, footerLines, rows)) {
        return lettered;
    }
    // A number read without its total may hold both, the slash lost.
    auto lines = footerLines;
    if (metadata.collectorNumber && !metadata.setTotal) {
        lines.push_back(*metadata.collectorNumber);
    }
    std::vector<std::string> readings;
    for (const auto& line : lines) {
        if (auto digits = misreadFooterDigits(line); digits.size() >= misreadFooterShortestReading) {
            readings.push_back(std::move(digits));
        }
    }
    if (readings.empty()) {
        return std::nullopt;
    }
    // A line read alike by several passes is one reading.
    std::ranges::sort(readings);
    readings.erase(std::ranges::unique(readings).begin(), readings.end());
    // Per printed number and total of the name, the fewest edits any reading needs, and how many readings hold it
    // within the edits allowed: where one pass misread the footer, the others agree.
    std::map<std::pair<std::string, std::string>, MisreadFooterFit> fits;
    for (const auto& row : rows) {
        if (!row.collectorNumber || !row.setTotal || *row.setTotal <= 0 ||
            TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) < misreadSameName) {
            continue;
        }
        const auto forms = misreadPrintedForms(row);
        MisreadFooterFit fit;
        for (const auto& reading : readings) {
            std::size_t fewest = std::numeric_limits<std::size_t>::max();
            for (const auto& [number, total] : forms) {
                if (const auto pattern = misreadFooterDigits(number + total);
                    pattern.size() >= misreadFooterShortestReading) {
                    fewest = std::min(fewest, misreadEditsWithin(pattern, reading));
                }
            }
            fit.fewestEdits = std::min(fit.fewestEdits, fewest);
            fit.readingsHolding += fewest <= misreadFooterAllowedEdits ? 1 : 0;
        }
        auto& known = fits.try_emplace(forms.back(), fit).first->second;
        known = std::min(known, fit);
    }
    const auto nearest = std::ranges::min_element(fits, {}, [](const auto& entry) { return entry.second; });
    if (nearest == fits.end() || nearest->second.fewestEdits > misreadFooterAllowedEdits) {
        return std::nullopt;
    }
    const bool tied = std::ranges::any_of(
        fits, [&](const auto& entry) { return entry.first != nearest->first && !(nearest->second < entry.second); });
    return tied ? std::nullopt : std::optional(nearest->first);
}

bool mayBeMended(const ExtractedCardMetadata& metadata, const std::vector<std::string>& footerLines)
{
    return metadata.collectorNumber || misreadFooterHoldsANumber(footerLines);
}

std::vector<std::string> footerLinesRead(const OCRCardResult& ocr)
{
    auto lines = ocr.setAsideFooterLines;
    for (const auto& observation : ocr.observations) {
        if (observation.sourceRegion == CardOCRRegionKind::collector) {
            lines.push_back(observation.text);
        }
    }
    return lines;
}

std::optional<std::string> digitsAfterGluedLetters(std::string_view number)
{
    const auto digits = number.find_first_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || !misreadIsDigits(number.substr(digits))) {
        return std::nullopt;
    }
    const auto letters = number.substr(0, digits);
    if (!std::ranges::all_of(letters, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return std::nullopt;
    }
    return std::string(number.substr(digits));
}

std::optional<std::string> numberOfTheNameRead(const ExtractedCardMetadata& metadata,
                                               const std::vector<RecognitionCatalogRow>& rows)
{
    const auto key = misreadReadingFittingNoRow(metadata, rows);
    if (!key || !misreadIsDigits(*metadata.collectorNumber)) {
        return std::nullopt;
    }
    const auto& read = *metadata.collectorNumber;
    const RecognitionCatalogRow* found = nullptr;
    for (const auto& row : rows) {
        if (!row.collectorNumber || !row.setTotal ||
            !CollectorNumberParser::totalsMatch(*metadata.setTotal, *row.setTotal) ||
            !misreadOneDigitOff(read, *row.collectorNumber) ||
            TextNormalizer::titleSimilarity(*key, TextNormalizer::titleKey(row.name)) < misreadSameName) {
            continue;
        }
        if (found && found->id != row.id) {
            return std::nullopt;
        }
        found = &row;
    }
    return found ? found->collectorNumber : std::nullopt;
}

std::optional<std::string> totalOfTheNumberRead(const ExtractedCardMetadata& metadata,
                                                const std::vector<RecognitionCatalogRow>& rows)
{
    const auto key = misreadReadingFittingNoRow(metadata, rows);
    if (!key || !misreadIsDigits(*metadata.setTotal)) {
        return std::nullopt;
    }
    std::optional<std::int64_t> found;
    for (const auto& row : rows) {
        if (!row.collectorNumber || !row.setTotal || *row.setTotal <= 0 ||
            !misreadOneDigitOff(*metadata.setTotal, std::to_string(*row.setTotal)) ||
            TextNormalizer::titleSimilarity(*key, TextNormalizer::titleKey(row.name)) < misreadSameName ||
            !CollectorNumberParser::numbersMatch(*metadata.collectorNumber,
                                                 CollectorNumberParser::normalizeComponent(*row.collectorNumber))) {
            continue;
        }
        if (found && *found != *row.setTotal) {
            return std::nullopt;
        }
        found = *row.setTotal;
    }
    return found ? std::optional(std::to_string(*found)) : std::nullopt;
}

std::vector<std::pair<std::string, std::string>> readingsWithTheSlashLost(const ExtractedCardMetadata& metadata)
{
    constexpr std::size_t shortestJoined = 3;
    constexpr std::size_t longestTotal = 3;
    const auto& number = metadata.collectorNumber;
    if (!number || metadata.setTotal || number->size() < shortestJoined || !misreadIsDigits(*number)) {
        return {};
    }
    std::vector<std::pair<std::string, std::string>> readings;
    for (std::size_t split = 1; split + 1 < number->size(); ++split) {
        const auto total = number->substr(split);
        if (total.size() <= longestTotal && total.front() != '0') {
            readings.emplace_back(number->substr(0, split), total);
        }
    }
    return readings;
}

std::optional<std::pair<std::size_t, std::string>> letteredNumberParts(std::string_view number)
{
    const auto digits = digitsAfterGluedLetters(number);
    if (!digits || number.size() < misreadLetteredFuzzyLength || number.size() - digits->size() < 2) {
        return std::nullopt;
    }
    return std::pair(number.size() - digits->size(), *digits);
}

std::optional<RecognitionCatalogRow> printingTheReadsPointTo(const ExtractedCardMetadata& metadata,
                                                             const std::vector<RecognitionCatalogRow>& rows)
{
    const auto& number = metadata.collectorNumber;
    if (!number) {
        return std::nullopt;
    }
    const auto lettered = letteredNumberParts(*number);
    const auto slashLost = readingsWithTheSlashLost(metadata);
    const auto readFrom = [&](const RecognitionCatalogRow& row) {
        if (!row.collectorNumber) {
            return false;
        }
        const auto printed = Text::uppercased(*row.collectorNumber);
        if (lettered) {
            return printed.size() == number->size() && printed.ends_with(lettered->second) &&
                   TextNormalizer::levenshtein(printed, *number) == 1;
        }
        return row.setTotal && std::ranges::any_of(slashLost, [&](const auto& reading) {
                   return CollectorNumberParser::numbersMatch(reading.first, printed) &&
                          CollectorNumberParser::totalsMatch(reading.second, *row.setTotal);
               });
    };
    std::vector<RecognitionCatalogRow> fitting;
    for (const auto& row : rows) {
        const bool seen = std::ranges::any_of(fitting, [&](const auto& kept) { return kept.id == row.id; });
        if (!seen && readFrom(row)) {
            fitting.push_back(row);
        }
    }
    return misreadTheOneTheReadsHold(metadata, std::move(fitting));
}

std::vector<std::string> letteredNumbersInTheLines(const std::vector<std::string>& footerLines)
{
    std::vector<std::string> numbers;
    for (const auto& line : footerLines) {
        for (const auto& word : Text::whitespaceSeparatedWords(line)) {
            const auto first = word.find_first_not_of(misreadMarksBesideANumber);
            if (first == std::string::npos) {
                continue;
            }
            const auto last = word.find_last_not_of(misreadMarksBesideANumber);
            auto number = Text::uppercased(word.substr(first, last - first + 1));
            // Letters, then digits read as digits: the parts of a lettered number.
            if (letteredNumberParts(number) && std::ranges::find(numbers, number) == numbers.end()) {
                numbers.push_back(std::move(number));
            }
        }
    }
    return numbers;
}

std::optional<RecognitionCatalogRow> printingNumbered(const ExtractedCardMetadata& metadata, const std::string& number,
                                                      const std::vector<RecognitionCatalogRow>& rows)
{
    std::vector<RecognitionCatalogRow> fitting;
    for (const auto& row : rows) {
        const bool seen = std::ranges::any_of(fitting, [&](const auto& kept) { return kept.id == row.id; });
        if (!seen && row.collectorNumber && Text::uppercased(*row.collectorNumber) == number) {
            fitting.push_back(row);
        }
    }
    return misreadTheOneTheReadsHold(metadata, std::move(fitting));
}

ExtractedCardMetadata numberedAs(ExtractedCardMetadata metadata, const RecognitionCatalogRow& row)
{
    metadata.collectorNumber = row.collectorNumber;
    metadata.setTotal = row.setTotal ? std::optional(std::to_string(*row.setTotal)) : std::nullopt;
    metadata.collectorConfidence = misreadMendedConfidence;
    return metadata;
}

std::vector<RecognitionCatalogRow> rowsNotContradicted(const ExtractedCardMetadata& metadata,
                                                       const std::vector<RecognitionCatalogRow>& rows)
{
    const auto carriesAnAttackRead = [&](const RecognitionCatalogRow& row) {
        return std::ranges::any_of(metadata.attackNames,
                                   [&](const std::string& read) { return moveNameFound(read, row); });
    };
    const bool attacksNameCards = std::ranges::any_of(rows, carriesAnAttackRead);
    const bool hpNamesCards =
        metadata.hp && std::ranges::any_of(rows, [&](const auto& row) { return row.hp == metadata.hp; });
    std::vector<RecognitionCatalogRow> kept;
    for (const auto& row : rows) {
        const bool attacksContradict = attacksNameCards && !row.attackNames.empty() && !carriesAnAttackRead(row);
        const bool hpContradicts = hpNamesCards && row.hp && row.hp != metadata.hp;
        if (!attacksContradict && !hpContradicts) {
            kept.push_back(row);
        }
    }
    return kept;
}

bool movesContradictTheNumber(const ExtractedCardMetadata& metadata, const std::vector<RecognitionCatalogRow>& rows)
{
    const auto& name = metadata.probableName;
    const auto& number = metadata.collectorNumber;
    if (!name || !number || metadata.attackNames.size() < 2 || CardClassificationLexicon::isGenericTitle(*name)) {
        return false;
    }
    const auto key = TextNormalizer::titleKey(*name);
    const auto movesPrinted = [&](const RecognitionCatalogRow& row) {
        return std::ranges::count_if(metadata.attackNames,
                                     [&](const std::string& read) { return moveNameFound(read, row); });
    };
    bool numbered = false;
    bool movesNameAnother = false;
    for (const auto& row : rows) {
        if (TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name)) < misreadSameName) {
            continue;
        }
        const auto printed = movesPrinted(row);
        if (row.collectorNumber && CollectorNumberParser::numbersMatch(
                                       *number, CollectorNumberParser::normalizeComponent(*row.collectorNumber))) {
            if (row.attackNames.empty() || printed > 0) {
                return false;
            }
            numbered = true;
        } else if (printed >= 2) {
            movesNameAnother = true;
        }
    }
    return numbered && movesNameAnother;
}

ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows)
{
    if (auto number = numberOfTheNameRead(metadata, rows)) {
        metadata.collectorNumber = std::move(number);
    } else if (auto total = totalOfTheNumberRead(metadata, rows)) {
        metadata.setTotal = std::move(total);
    } else {
        return metadata;
    }
    metadata.collectorConfidence =
        std::min(metadata.collectorConfidence.value_or(misreadMendedConfidence), misreadMendedConfidence);
    return metadata;
}

ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows,
                             const std::vector<std::string>& footerLines)
{
    if (movesContradictTheNumber(metadata, rows)) {
        metadata.collectorNumber.reset();
        metadata.setTotal.reset();
        metadata.collectorConfidence.reset();
        return metadata;
    }
    const auto consistent = rowsNotContradicted(metadata, rows);
    auto found = numberInTheFooterLines(metadata, footerLines, consistent);
    if (!found) {
        return mended(std::move(metadata), consistent);
    }
    metadata.collectorNumber = std::move(found->first);
    // A promo prints no total.
    metadata.setTotal = found->second.empty() ? std::nullopt : std::optional(std::move(found->second));
    metadata.collectorConfidence = misreadMendedConfidence;
    return metadata;
}

} // namespace tessavane::CollectorNumberMisread
