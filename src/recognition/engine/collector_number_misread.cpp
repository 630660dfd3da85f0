/*
 * Corrects a collector number that was read with one digit too many by checking it against
 * catalogue rows and the name read. The search first lets the number stand if a row with that
 * number has a similar name, then looks for a single row that fits one of the shortened numbers.
 * The mending function applies that result and lowers the confidence. Nothing is kept between
 * calls.
 */
#include "recognition/engine/collector_number_misread.h"

#include "domain/models/catalog/card_family.h"
#include "domain/models/catalog/collector_number_parser.h"
#include "domain/models/catalog/text_normalizer.h"

#include <algorithm>

namespace tessavane::CollectorNumberMisread {
namespace {

// The thresholds of an exact and a fuzzy name match in the ranking.
constexpr double misreadSameName = 0.98;
// The looser threshold protects the number as read, while the stricter one must be met before
// another number replaces it.
constexpr double misreadLikeName = 0.72;
// What a number taken from the name's row is read with: it was never printed as read.
constexpr double misreadMendedConfidence = 0.4;

bool misreadIsDigits(const std::string& text)
{
    return !text.empty() &&
           std::ranges::all_of(text, [](char character) { return character >= '0' && character <= '9'; });
}

// The read number with one digit left out, each place in turn.
std::vector<std::string> misreadShorterReadings(const std::string& number)
{
    std::vector<std::string> readings;
    for (std::size_t place = 0; place < number.size(); ++place) {
        // "127" gives "27", "17" and "12". Repeated digits give equal readings, which does no harm
        // to a membership test.
        readings.push_back(number.substr(0, place) + number.substr(place + 1));
    }
    return readings;
}

bool misreadNumberIsOneOf(const std::string& rowNumber, const std::vector<std::string>& readings)
{
    const auto normalized = CollectorNumberParser::normalizeComponent(rowNumber);
    return std::ranges::any_of(
        readings, [&](const std::string& reading) { return CollectorNumberParser::numbersMatch(reading, normalized); });
}

} // namespace

std::optional<std::string> numberWithoutExtraDigit(const ExtractedCardMetadata& metadata,
                                                   const std::vector<RecognitionCatalogRow>& rows)
{
    const auto& read = metadata.collectorNumber;
    const auto& name = metadata.probableName;
    // At least two digits are needed, or leaving one out would give an empty number. Numbers with
    // letters are left alone, and a generic title says too little about the card to decide by.
    if (!read || !metadata.setTotal || !name || read->size() < 2 || !misreadIsDigits(*read) ||
        CardClassificationLexicon::genericTitles().contains(CardClassificationLexicon::folded(*name))) {
        return std::nullopt;
    }
    const auto key = TextNormalizer::titleKey(*name);
    const auto similarity = [&](const RecognitionCatalogRow& row) {
        return TextNormalizer::titleSimilarity(key, TextNormalizer::titleKey(row.name));
    };
    // The set total is not compared here: one similar name under the number read, in any set, is
    // enough to keep that number.
    const auto numberAgreesWithName = std::ranges::any_of(rows, [&](const RecognitionCatalogRow& row) {
        return row.collectorNumber &&
               CollectorNumberParser::numbersMatch(*read,
                                                   CollectorNumberParser::normalizeComponent(*row.collectorNumber)) &&
               similarity(row) >= misreadLikeName;
    });
    if (numberAgreesWithName) {
        return std::nullopt;
    }
    const auto shorter = misreadShorterReadings(*read);
    const RecognitionCatalogRow* found = nullptr;
    for (const auto& row : rows) {
        // The cheaper number and total tests come first, so names are compared only for rows that
        // pass them.
        if (!row.collectorNumber || !row.setTotal || !misreadNumberIsOneOf(*row.collectorNumber, shorter) ||
            !CollectorNumberParser::totalsMatch(*metadata.setTotal, *row.setTotal) ||
            similarity(row) < misreadSameName) {
            continue;
        }
        // Two different cards fitting equally well leave the choice open, so neither is taken,
        // even if their numbers agree. The same row listed twice is no conflict.
        if (found && found->id != row.id) {
            return std::nullopt;
        }
        found = &row;
    }
    return found ? found->collectorNumber : std::nullopt;
}

ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows)
{
    if (auto number = numberWithoutExtraDigit(metadata, rows)) {
        metadata.collectorNumber = std::move(number);
        // Confidence can only go down: 0.9 becomes 0.4, 0.2 stays 0.2, and a missing value becomes
        // 0.4.
        metadata.collectorConfidence =
            std::min(metadata.collectorConfidence.value_or(misreadMendedConfidence), misreadMendedConfidence);
    }
    return metadata;
}

} // namespace tessavane::CollectorNumberMisread
