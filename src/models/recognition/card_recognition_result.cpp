/*
 * Supplies the derived parts of a recognition result: its version label, its warnings without
 * repeats, the summary of its visual distances and its hash. The three static functions work only
 * on their arguments, so they can run before a result exists. The hash builds on the hashes of the
 * nested records and must stay in step with the defaulted equality.
 */
#include "models/recognition/card_recognition_result.h"

#include "models/recognition/footer_identity_json.h"
#include "models/recognition/recognition_record_hashing.h"

#include <algorithm>

namespace tessavane {
namespace {

template <typename Record> void addResultRecord(HashCombiner& combiner, const std::optional<Record>& record)
{
    // The flag keeps an absent record apart from a present one, whatever the latter's hash.
    combiner.add(record.has_value());
    if (record) {
        combiner.addHash(record->hashValue());
    }
}

void addResultDistance(HashCombiner& combiner, const std::optional<float>& distance)
{
    FooterIdentityJSON::addOptionalNumber(combiner, distance ? std::optional<double>(*distance) : std::nullopt);
}

} // namespace

// Only presence counts: a version that is present but empty still selects the visual label.
std::string CardRecognitionResult::recognitionVersionFor(const std::optional<std::string>& visualAlgorithmVersion)
{
    return visualAlgorithmVersion ? visualRecognitionVersion : metadataRecognitionVersion;
}

std::vector<RecognitionWarning> CardRecognitionResult::distinctWarnings(const std::vector<RecognitionWarning>& warnings)
{
    std::vector<RecognitionWarning> distinct;
    for (const auto warning : warnings) {
        // A linear search keeps the first occurrences in order without needing warnings to be
        // sortable or hashable; it suits short lists.
        if (std::ranges::find(distinct, warning) == distinct.end()) {
            distinct.push_back(warning);
        }
    }
    return distinct;
}

// Results without a whole-card distance are skipped. Distances 0.42, none and 0.30 give best 0.30,
// second best 0.42 and margin 0.12; a single distance gives only a best, and no distances leave
// all three none.
RecognitionVisualDistances CardRecognitionResult::visualDistances(const std::vector<VisualRecognitionResult>& results)
{
    std::vector<float> distances;
    for (const auto& result : results) {
        if (result.evidence.wholeCardDistance) {
            distances.push_back(*result.evidence.wholeCardDistance);
        }
    }
    // Ascending order puts the closest match first and keeps the margin from going negative; two
    // equal distances give 0. The values must not be NaN, which has no place in this ordering.
    std::ranges::sort(distances);
    RecognitionVisualDistances summary;
    if (!distances.empty()) {
        summary.best = distances[0];
    }
    if (distances.size() > 1) {
        summary.secondBest = distances[1];
        summary.margin = distances[1] - distances[0];
    }
    return summary;
}

std::size_t CardRecognitionResult::hashValue() const
{
    HashCombiner combiner;
    combiner.addHash(normalizedImage.hashValue()).addHash(extractedMetadata.hashValue());
    // The list length precedes the candidates, as it does the warnings below. Both lists are
    // order-sensitive, in the hash as in equality.
    combiner.addHash(scannedMetadata.hashValue()).addHash(ocr.hashValue()).add(candidates.size());
    for (const auto& candidate : candidates) {
        combiner.addHash(candidate.hashValue());
    }
    FooterIdentityJSON::addNumber(combiner, confidence);
    combiner.add(warnings.size());
    for (const auto warning : warnings) {
        combiner.add(toString(warning));
    }
    combiner.addHash(metrics.hashValue()).add(recognitionVersion).add(visualAlgorithmVersion);
    FooterIdentityJSON::addNumber(combiner, topCandidateMargin);
    combiner.add(toString(matchCategory)).add(toString(lookupConfidence)).add(onlineLookupUnavailable);
    combiner.add(toString(classificationOutcome)).add(RecognitionRecordHashing::storedName(failureReason));
    addResultRecord(combiner, candidateDiagnostics);
    addResultRecord(combiner, recognitionTrace);
    addResultDistance(combiner, bestVisualDistance);
    addResultDistance(combiner, secondBestVisualDistance);
    addResultDistance(combiner, visualDistanceMargin);
    addResultRecord(combiner, energySymbolInspection);
    // The whole contact sheet takes part, so hashing a result that carries one costs time in
    // proportion to its size.
    RecognitionRecordHashing::addBytes(combiner, footerOCRDebugJPEG);
    return combiner.value();
}

} // namespace tessavane
