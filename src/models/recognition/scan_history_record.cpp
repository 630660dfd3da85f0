/*
 * Hashes stored scans and their candidate rows, and builds those rows from a recognition result.
 * Both hashes feed fields in declaration order through shared helpers for optional IDs, instants
 * and numbers. Since equality is defaulted and treats 0 and -0 as equal, numbers go through
 * helpers that hash them alike; adding their raw bits would break lookups in unordered containers.
 */
#include "models/recognition/scan_history_record.h"

#include "models/recognition/footer_identity_json.h"

#include <initializer_list>

namespace tessavane {
namespace {

// The flag goes in before the value, so neighbouring optional IDs stay apart: an ID in the first
// slot feeds true, ID, false, and the same ID in the second feeds false, true, ID.
template <typename Tag> void addScanRecordID(HashCombiner& combiner, const std::optional<TypedID<Tag>>& id)
{
    combiner.add(id.has_value());
    if (id) {
        combiner.add(id->rawValue());
    }
}

void addScanRecordInstant(HashCombiner& combiner, const std::optional<Timestamp>& instant)
{
    combiner.add(instant.has_value());
    if (instant) {
        combiner.addHash(hashOf(*instant));
    }
}

// Takes pointers because an initializer list cannot hold references; they point into the record
// being hashed and are used only during the call.
void addScanRecordNumbers(HashCombiner& combiner, std::initializer_list<const std::optional<double>*> numbers)
{
    for (const auto* number : numbers) {
        FooterIdentityJSON::addOptionalNumber(combiner, *number);
    }
}

} // namespace

std::size_t ScanHistoryRecord::hashValue() const
{
    HashCombiner combiner;
    combiner.add(id.rawValue());
    addScanRecordID(combiner, collectionItemID);
    addScanRecordID(combiner, cardID);
    addScanRecordID(combiner, originalImageID);
    addScanRecordID(combiner, normalizedImageID);
    addScanRecordID(combiner, recognitionImageID);
    combiner.add(ocrText).add(ocrJSON).add(parsedMetadataJSON);
    addScanRecordID(combiner, selectedCardID);
    addScanRecordNumbers(combiner, {&confidence, &topScore});
    combiner.add(wasCorrected);
    addScanRecordID(combiner, initialPredictedCardID);
    addScanRecordID(combiner, correctedCardID);
    // Hashing the stored name makes the status independent of the enumerators' numeric order.
    combiner.add(toString(recognitionStatus)).add(recognitionVersion).add(visualAlgorithmVersion);
    addScanRecordNumbers(combiner, {&finalConfidence, &candidateMargin});
    combiner.add(notes).addHash(hashOf(createdAt));
    addScanRecordInstant(combiner, confirmedAt);
    combiner.add(collectionPhotoPath);
    return combiner.value();
}

// The order of `candidates` alone decides the rank, so they must arrive best first; scores are
// copied without sorting. An empty list gives no records.
std::vector<ScanCandidateRecord>
ScanCandidateRecord::fromCandidates(const ScanID& scanID, const std::vector<CardRecognitionCandidate>& candidates,
                                    Timestamp createdAt)
{
    std::vector<ScanCandidateRecord> records;
    records.reserve(candidates.size());
    for (const auto& candidate : candidates) {
        // The record is built before it is appended, so `records.size()` still counts the earlier
        // ones: three candidates get ranks 1, 2 and 3. Designated initializers must follow the
        // declaration order of the fields, and several names differ between the two types, such as
        // `otherScore` taking `textScore`.
        records.push_back({.scanID = scanID,
                           .cardID = candidate.cardID,
                           .rank = static_cast<std::int64_t>(records.size()) + 1,
                           .score = candidate.score,
                           .nameScore = candidate.nameScore,
                           .numberScore = candidate.collectorNumberScore,
                           .hpScore = candidate.hpScore,
                           .setScore = candidate.setScore,
                           .regulationScore = candidate.regulationScore,
                           .otherScore = candidate.textScore,
                           .visualScore = candidate.visualScore,
                           .finalScore = candidate.finalScore,
                           .phashScore = candidate.perceptualHashScore,
                           .featurePrintScore = candidate.featurePrintScore,
                           .artworkScore = candidate.artworkRegionScore,
                           .headerScore = candidate.headerRegionScore,
                           .footerScore = candidate.footerRegionScore,
                           .symbolScore = candidate.symbolRegionScore,
                           .createdAt = createdAt});
    }
    return records;
}

std::size_t ScanCandidateRecord::hashValue() const
{
    HashCombiner combiner;
    combiner.add(scanID.rawValue()).add(cardID.rawValue()).add(rank);
    // These seven scores are plain doubles and need no presence flag, unlike the optional visual
    // scores that follow.
    for (const double number : {score, nameScore, numberScore, hpScore, setScore, regulationScore, otherScore}) {
        FooterIdentityJSON::addNumber(combiner, number);
    }
    addScanRecordNumbers(combiner, {&visualScore, &finalScore, &phashScore, &featurePrintScore, &artworkScore,
                                    &headerScore, &footerScore, &symbolScore});
    combiner.addHash(hashOf(createdAt));
    return combiner.value();
}

} // namespace tessavane
