#include "services/recognition/engine/collector_number_misread.h"

#include "models/catalog/card_family.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>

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

} // namespace

std::optional<std::string> numberOfTheNameRead(const ExtractedCardMetadata& metadata,
                                               const std::vector<RecognitionCatalogRow>& rows)
{
    const auto& read = metadata.collectorNumber;
    const auto& total = metadata.setTotal;
    const auto& name = metadata.probableName;
    if (!read || !total || !name || !misreadIsDigits(*read) ||
        CardClassificationLexicon::genericTitles().contains(CardClassificationLexicon::folded(*name))) {
        return std::nullopt;
    }
    const auto key = TextNormalizer::titleKey(*name);
    const auto similarity = [&](const RecognitionCatalogRow& row) {
        return TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name));
    };
    const auto totalFits = [&](const RecognitionCatalogRow& row) {
        return row.setTotal && CollectorNumberParser::totalsMatch(*total, *row.setTotal);
    };
    const auto readingFitsARow = std::ranges::any_of(rows, [&](const RecognitionCatalogRow& row) {
        return row.collectorNumber &&
               CollectorNumberParser::numbersMatch(*read,
                                                   CollectorNumberParser::normalizeComponent(*row.collectorNumber)) &&
               similarity(row) >= misreadLikeName && totalFits(row);
    });
    if (readingFitsARow) {
        return std::nullopt;
    }
    const RecognitionCatalogRow* found = nullptr;
    for (const auto& row : rows) {
        if (!row.collectorNumber || !totalFits(row) || !misreadOneDigitOff(*read, *row.collectorNumber) ||
            similarity(row) < misreadSameName) {
            continue;
        }
        if (found && found->id != row.id) {
            return std::nullopt;
        }
        found = &row;
    }
    return found ? found->collectorNumber : std::nullopt;
}

ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows)
{
    if (auto number = numberOfTheNameRead(metadata, rows)) {
        metadata.collectorNumber = std::move(number);
        metadata.collectorConfidence =
            std::min(metadata.collectorConfidence.value_or(misreadMendedConfidence), misreadMendedConfidence);
    }
    return metadata;
}

} // namespace tessavane::CollectorNumberMisread
