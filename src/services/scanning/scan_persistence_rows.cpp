/*
 * Writes the scan rows through their life: begun with a captured photo, filled by extraction or
 * recognition, then changed by a failure, a choice of card or a new photo. Each step edits a copy
 * of the record, stores or drops images where needed, updates the row and returns the copy, which
 * the caller should carry forward. An assignment already committed to the collection outranks what
 * recognition brings: completeScan, markFailed and saveExtraction apply it over their own changes.
 * The separate record of a recognition run comes last and may fail without harming the scan.
 */
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/scanning/scan_store.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_coding.h"
#include "models/recognition/persisted_scan_draft.h"
#include "models/recognition/scan_pipeline_error.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/image_processing/card_image_storage_policy.h"
#include "services/scanning/scan_persistence_service.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

Timestamp scanRowsNow()
{
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// A value JSON cannot hold (a NaN score) leaves its column NULL rather than failing the write.
template <class Value> std::optional<std::string> scanRowsJSONText(const Value& value)
{
    try {
        return JSONCoding::encodeToString(nlohmann::json(value));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

struct ScanRowsCorrection {
    bool wasCorrected = false;
    std::optional<CardID> correctedCardID;
};

// A confirmed card without a prediction is recorded as corrected, but not as a correction.
ScanRowsCorrection scanRowsPredictionRule(const std::optional<CardID>& predicted,
                                          const std::optional<CardID>& confirmed)
{
    ScanRowsCorrection correction;
    // Predicted A and confirmed B gives true with B; A and A gives false with no card. No
    // prediction and confirmed B gives false, yet B is still stored as the corrected card. Without
    // a confirmed card nothing is set.
    correction.wasCorrected = predicted && confirmed && *predicted != *confirmed;
    if (confirmed && (!predicted || *predicted != *confirmed)) {
        correction.correctedCardID = confirmed;
    }
    return correction;
}

// Against the row's first prediction: a row without one counts the choice as a correction.
ScanRowsCorrection scanRowsInitialPredictionRule(const std::optional<CardID>& initial, const CardID& chosen)
{
    // Differs from scanRowsPredictionRule when there is no prediction: choosing B then gives true
    // with B, not false with B.
    if (!initial || *initial != chosen) {
        return {true, chosen};
    }
    return {};
}

std::optional<CardID> scanRowsFirstCandidateCard(const CardRecognitionResult& result)
{
    if (result.candidates.empty()) {
        return std::nullopt;
    }
    return result.candidates.front().cardID;
}

void scanRowsSetRecognitionFields(ScanHistoryRecord& record, const CardRecognitionResult& result,
                                  const std::optional<CardID>& predicted)
{
    record.ocrText = result.ocr.combinedText;
    record.ocrJSON = scanRowsJSONText(result.ocr);
    record.confidence = result.confidence;
    // Without candidates the column stays empty, which keeps "nothing was ranked" apart from a
    // leader that scored 0.
    record.topScore = result.candidates.empty() ? std::nullopt : std::optional(result.candidates.front().score);
    // The caller's prediction comes first, and the leading candidate fills in when there is none.
    // recordMatchChoice later measures the user's choice against this card.
    record.initialPredictedCardID = predicted ? predicted : scanRowsFirstCandidateCard(result);
    record.recognitionVersion = result.recognitionVersion;
    record.visualAlgorithmVersion = result.visualAlgorithmVersion;
    record.finalConfidence = result.confidence;
    record.candidateMargin = result.topCandidateMargin;
}

} // namespace

ScanHistoryRecord ScanPersistenceService::beginScan(const Bytes& imageData, std::optional<ScanID> id)
{
    // Refused before an identifier is made or a file written, so there is nothing to clean up.
    if (imageData.empty()) {
        throw ScanPipelineError::imageInvalid();
    }
    ScanHistoryRecord record;
    // A caller that already has an identifier for the scan passes it in, and the row and its files
    // then go under that one.
    record.id = id ? std::move(*id) : ScanID(UUID::random().lowercasedString());
    record.createdAt = scanRowsNow();
    record.recognitionStatus = RecognitionStatus::processing;
    record.recognitionVersion = initialRecognitionVersion;
    record.confidence = 0;
    record.finalConfidence = 0;
    try {
        const auto stored =
            CardImageStoragePolicy::optimizeCapturedJPEG(imageData, capturedPhotoMaxPixel, capturedPhotoJPEGQuality);
        // The photo is stored before the row is inserted, so the row can carry its image
        // identifier from the start. The handler below undoes the photo if the insert fails.
        record.originalImageID = storeImage(stored, record.id, ImageKind::scanOriginal);
        m_scans->insertScan(record, {});
    } catch (...) {
        // A scan that never got its row leaves nothing behind; the first error is what the caller hears.
        try {
            removeScanFile(record.id, "original.jpg");
            removeAbandonedScanDirectory(record.id);
        } catch (const std::exception&) {
        }
        // The inner handler has already finished, so this rethrows the error from storing or
        // inserting, not one from the cleanup.
        throw;
    }
    return record;
}

ScanHistoryRecord ScanPersistenceService::completeScan(const ScanHistoryRecord& record,
                                                       const CardRecognitionResult& result, RecognitionStatus status,
                                                       const std::optional<CardID>& predicted,
                                                       const std::optional<CardID>& confirmed,
                                                       const std::optional<CommittedScanAssignment>& committed,
                                                       ScanOriginalWritePolicy originalWrite)
{
    // An assignment handed in by the caller comes first; otherwise the record itself is asked
    // whether it was already confirmed. Either one turns off the status, correction and image
    // changes below.
    const auto assignment = committed ? committed : CommittedScanAssignment::ifAlreadyConfirmed(record);
    const auto now = scanRowsNow();
    auto updated = record;
    scanRowsSetRecognitionFields(updated, result, predicted);
    updated.parsedMetadataJSON = scanRowsJSONText(
        PersistedScanDraft::fromResult(result, perceptualHashText(result.normalizedImage.normalizedData)));
    if (assignment) {
        // Applied after the recognition fields are set, so where the two meet, the committed
        // values win over the new result.
        updated = assignment->appliedTo(updated);
    } else {
        updated.cardID = confirmed;
        updated.selectedCardID = confirmed;
        const auto correction = scanRowsPredictionRule(predicted, confirmed);
        updated.wasCorrected = correction.wasCorrected;
        updated.correctedCardID = correction.correctedCardID;
        updated.recognitionStatus = status;
        // A status other than confirmed clears an earlier confirmation time, so a scan recognized
        // again does not keep a stale one.
        updated.confirmedAt = status == RecognitionStatus::confirmed ? std::optional(now) : std::nullopt;
    }
    // Only a failure writes the note; a result without one leaves the record's existing note in
    // place.
    if (result.failureReason) {
        updated.notes = "reason:" + std::string(toString(*result.failureReason));
    }
    // For a committed scan, images are neither stored nor discarded here, so a late result cannot
    // disturb what the commit left.
    if (!assignment) {
        if (retainsImages(status)) {
            storeRecognitionImages(updated, result.normalizedImage, originalWrite);
        } else {
            discardScanImages(updated);
        }
    }
    // The row and its candidates are replaced in one store call, after the image work, so an error
    // while storing images leaves the old row as it was.
    m_scans->updateScanReplacingCandidates(updated, candidateRows(updated.id, result.candidates, now));
    recordRecognitionRun(updated.id, result);
    return updated;
}

ScanHistoryRecord ScanPersistenceService::markFailed(const ScanHistoryRecord& record, std::string_view stage,
                                                     std::string_view error)
{
    // A failure reported after the scan was committed must not turn it back into an unidentified
    // one. The assignment is applied again, the failure is not noted, and the row is written only
    // if something changed.
    if (const auto assignment = CommittedScanAssignment::ifAlreadyConfirmed(record)) {
        const auto kept = assignment->appliedTo(record);
        if (kept != record) {
            m_scans->updateScan(kept);
        }
        return kept;
    }
    auto failed = record;
    failed.recognitionStatus = RecognitionStatus::unidentified;
    // Stage "ocr" with error "timeout" gives the note "failed:ocr:timeout".
    failed.notes = "failed:" + std::string(stage) + ":" + std::string(error);
    m_scans->updateScan(failed);
    return failed;
}

ScanHistoryRecord ScanPersistenceService::recordMatchChoice(const std::optional<ScanHistoryRecord>& record,
                                                            const CardRecognitionResult& result,
                                                            const ScanMatchChoice& choice)
{
    if (!record) {
        return writeNewChoice(result, choice);
    }
    auto chosen = *record;
    chosen.cardID = choice.cardID;
    chosen.selectedCardID = choice.cardID;
    // Choosing another card for a confirmed scan does not take it back to merely identified.
    if (chosen.recognitionStatus != RecognitionStatus::confirmed) {
        chosen.recognitionStatus = RecognitionStatus::identified;
    }
    // Compared with the first prediction, not the previous choice. If A was predicted, choosing B
    // gives true with B, and going back to A clears both correction fields.
    const auto correction = scanRowsInitialPredictionRule(chosen.initialPredictedCardID, choice.cardID);
    chosen.wasCorrected = correction.wasCorrected;
    chosen.correctedCardID = correction.correctedCardID;
    chosen.notes = ScanMatchProvenance::merge(chosen.notes, choice.source, choice.searchQuery, choice.cardID);
    chosen = ensureImages(chosen, result, RecognitionStatus::confirmed);
    m_scans->updateScan(chosen);
    return chosen;
}

// Stores a choice made for a result that has no scan row, under a fresh identifier. The prediction
// is the leading candidate, so with an empty list the chosen card is stored as the corrected card
// while wasCorrected stays false.
ScanHistoryRecord ScanPersistenceService::writeNewChoice(const CardRecognitionResult& result,
                                                         const ScanMatchChoice& choice)
{
    ScanHistoryRecord record;
    record.id = ScanID(UUID::random().lowercasedString());
    record.createdAt = scanRowsNow();
    const auto predicted = scanRowsFirstCandidateCard(result);
    scanRowsSetRecognitionFields(record, result, predicted);
    // This draft holds only the two metadata values, unlike the one completeScan builds from the
    // whole result.
    record.parsedMetadataJSON =
        scanRowsJSONText(PersistedScanDraft{.scanned = result.scannedMetadata, .extracted = result.extractedMetadata});
    record.cardID = choice.cardID;
    record.selectedCardID = choice.cardID;
    const auto correction = scanRowsPredictionRule(predicted, choice.cardID);
    record.wasCorrected = correction.wasCorrected;
    record.correctedCardID = correction.correctedCardID;
    record.recognitionStatus = RecognitionStatus::identified;
    try {
        // Images come before the row, as in beginScan; if either step throws, the handler clears
        // the new scan's folder and passes the first error on.
        storeRecognitionImages(record, result.normalizedImage, ScanOriginalWritePolicy::replaceWithProcessed);
        m_scans->insertScan(record, candidateRows(record.id, result.candidates, record.createdAt));
    } catch (...) {
        try {
            removeAbandonedScanDirectory(record.id);
        } catch (const std::exception&) {
        }
        throw;
    }
    recordRecognitionRun(record.id, result);
    return record;
}

ScanHistoryRecord ScanPersistenceService::replaceOriginalImage(const ScanHistoryRecord& record, const Bytes& data)
{
    auto replaced = record;
    const auto stored =
        CardImageStoragePolicy::optimizeCapturedJPEG(data, capturedPhotoMaxPixel, capturedPhotoJPEGQuality);
    // The new photo is optimized and stored before anything made from the old one is removed, so a
    // photo that cannot be processed leaves the derived images and the row alone.
    replaced.originalImageID = storeImage(stored, record.id, ImageKind::scanOriginal);
    // Made from the old photo, they no longer describe the scan.
    removeDerivedImages(record.id);
    replaced.normalizedImageID.reset();
    replaced.recognitionImageID.reset();
    m_scans->updateScan(replaced);
    return replaced;
}

void ScanPersistenceService::replaceOriginalImage(const ScanID& scanID, const Bytes& data)
{
    // A scan without a row is passed over silently, and the photo data is not stored.
    if (const auto record = m_scans->scanRecord(scanID)) {
        replaceOriginalImage(*record, data);
    }
}

// Saves what was read from the card before any candidates are known: the text, its metadata and
// the images, but no scores or prediction.
ScanHistoryRecord ScanPersistenceService::saveExtraction(const ScanHistoryRecord& record,
                                                         const ExtractedScanPayload& payload,
                                                         const std::optional<CommittedScanAssignment>& committed,
                                                         ScanOriginalWritePolicy originalWrite)
{
    auto extracted = record;
    const PersistedScanDraft draft{.scanned = payload.scanned,
                                   .extracted = payload.metadata,
                                   .perceptualHash = perceptualHashText(payload.images.normalizedData)};
    extracted.ocrText = payload.ocr.combinedText;
    extracted.ocrJSON = scanRowsJSONText(payload.ocr);
    extracted.parsedMetadataJSON = scanRowsJSONText(draft);
    const auto assignment = committed ? committed : CommittedScanAssignment::ifAlreadyConfirmed(record);
    if (assignment) {
        extracted = assignment->appliedTo(extracted);
    } else {
        // Marks the scan as waiting for its match. A committed scan skips this and keeps the
        // status its assignment gives.
        extracted.recognitionStatus = RecognitionStatus::pendingEnrichment;
    }
    // Runs for committed scans too, unlike in completeScan, and before the row update, so an error
    // here leaves the stored row unchanged.
    storeRecognitionImages(extracted, payload.images, originalWrite);
    m_scans->updateScan(extracted);
    return extracted;
}

std::int64_t ScanPersistenceService::recoverInterruptedScans()
{
    return m_scans->recoverInterruptedScans(interruptedNote);
}

void ScanPersistenceService::recordRecognitionRun(const ScanID& scanID, const CardRecognitionResult& result)
{
    try {
        std::vector<CardRecognitionCandidate> distinct;
        // The candidate rows serve only to tell which cards to record and in what order, so the
        // empty time given to them is never stored here.
        for (const auto& row : candidateRows(scanID, result.candidates, {})) {
            for (const auto& candidate : result.candidates) {
                // Takes the first candidate for each row's card. If the rows name A and B and the
                // candidates are A at 0.9, B at 0.8 and A at 0.7, the run records A at 0.9 and B
                // at 0.8.
                if (candidate.cardID == row.cardID) {
                    distinct.push_back(candidate);
                    break;
                }
            }
        }
        m_artwork->insertRecognitionRun(scanID, result.recognitionVersion, result.visualAlgorithmVersion,
                                        result.confidence, result.topCandidateMargin, std::nullopt, distinct);
    } catch (const std::exception& error) {
        // The run record is a diagnostic; the scan itself is stored.
        m_log.error("[ScanQueue] recognition run not recorded scan=" + scanID.rawValue().substr(0, 8), error);
    }
}

} // namespace tessavane
