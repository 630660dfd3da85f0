/*
 * Turns stored scan rows back into the values the rest of the program works with: queue items,
 * full recognition results and committed assignments. Queue rows are mapped one at a time and
 * moved on to a visitor. A result is rebuilt from the row's JSON columns, the image files, the
 * candidate rows and the current catalog, with a fallback wherever an optional part is absent.
 * Nearly everything here only reads; reapplyCommittedAssignment is the one method that updates a
 * row.
 */
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/scanning/scan_store.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_coding.h"
#include "foundation/storage/storage_path.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_persistence_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace tessavane {
namespace {

std::optional<PersistedScanDraft> scanReadsDraft(const ScanHistoryRecord& record)
{
    if (!record.parsedMetadataJSON) {
        return std::nullopt;
    }
    return PersistedScanDraft::decode(*record.parsedMetadataJSON);
}

OCRCardResult scanReadsOCR(const ScanHistoryRecord& record, const std::optional<PersistedScanDraft>& draft)
{
    // JSON that no longer parses is treated like a missing column. The fallback then keeps at
    // least the plain text, taken from the row first and the draft second, with a confidence of 0
    // when the row has none.
    if (record.ocrJSON) {
        try {
            return JSONCoding::parse(*record.ocrJSON).get<OCRCardResult>();
        } catch (const std::exception&) {
        }
    }
    OCRCardResult fallback;
    fallback.combinedText = record.ocrText ? *record.ocrText : draft ? draft->scanned.rawText : std::string();
    fallback.averageConfidence = record.confidence.value_or(0);
    return fallback;
}

CardRecognitionCandidate scanReadsCandidate(const ScanCandidateRecord& stored, const RecognitionCatalogRow& catalog)
{
    CardRecognitionCandidate candidate;
    candidate.cardID = stored.cardID;
    candidate.cardName = catalog.name;
    candidate.setName = catalog.setName;
    candidate.seriesName = catalog.seriesName;
    candidate.collectorNumber = catalog.collectorNumber;
    candidate.rarityName = catalog.rarityName;
    // A card without a small image shows its large one instead; with neither, the field stays
    // empty.
    candidate.smallImageURL = catalog.smallImageURL ? catalog.smallImageURL : catalog.largeImageURL;
    candidate.score = stored.score;
    candidate.metadataScore = stored.score;
    // The final score is optional and gives way to the base score. With score 0.8 and no final
    // score, confidence and finalScore are both 0.8; with a final score of 0.9 they are 0.9, while
    // score and metadataScore stay 0.8.
    candidate.confidence = stored.finalScore.value_or(stored.score);
    candidate.finalScore = stored.finalScore.value_or(stored.score);
    candidate.nameScore = stored.nameScore;
    candidate.hpScore = stored.hpScore;
    candidate.regulationScore = stored.regulationScore;
    candidate.setScore = stored.setScore;
    candidate.collectorNumberScore = stored.numberScore;
    candidate.textScore = stored.otherScore;
    candidate.visualScore = stored.visualScore;
    candidate.perceptualHashScore = stored.phashScore;
    candidate.featurePrintScore = stored.featurePrintScore;
    candidate.artworkRegionScore = stored.artworkScore;
    candidate.headerRegionScore = stored.headerScore;
    candidate.footerRegionScore = stored.footerScore;
    candidate.symbolRegionScore = stored.symbolScore;
    candidate.visualAvailability = VisualMatchAvailability::unavailable;
    candidate.catalogSupertype = catalog.supertype;
    candidate.primaryTypeCode = catalog.primaryTypeCode();
    return candidate;
}

} // namespace

std::optional<ScanHistoryRecord> ScanPersistenceService::scanRecord(const ScanID& id)
{
    return m_scans->scanRecord(id);
}

// Collects what forEachPendingQueueItem visits. The clamp bounds only the memory set aside: a
// negative limit reserves nothing and a huge one no more than pendingQueueLimit, while the store
// receives the limit as given.
std::vector<ScanQueueItem> ScanPersistenceService::pendingQueue(std::int64_t limit)
{
    std::vector<ScanQueueItem> items;
    // Items are large and the whole queue is read at launch and after every clearing: reserved once.
    items.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, pendingQueueLimit)));
    forEachPendingQueueItem(limit, [&items](ScanQueueItem&& item) { items.push_back(std::move(item)); });
    // Gives back the unused room when the queue turned out much shorter than the limit. With a
    // capacity of 1,000, 499 items ask for a shrink and 500 do not.
    if (items.size() < items.capacity() / 2) {
        items.shrink_to_fit();
    }
    return items;
}

void ScanPersistenceService::forEachPendingQueueItem(std::int64_t limit,
                                                     const std::function<void(ScanQueueItem&&)>& visit)
{
    // One statement, each row mapped straight to its item: the queue of 10,000 scans is read at launch.
    m_scans->forEachPendingQueueRow(limit, [&visit](PendingScanRow&& row) {
        const auto classification =
            row.classificationOutcome ? scanClassificationOutcomeFromString(*row.classificationOutcome) : std::nullopt;
        // Has to run before the item is built, because building it moves row.record away and the
        // state is resolved from that record.
        const auto state = ScanQueueDisplayStates::resolve(row.record, row.candidateCount, classification);
        const auto category = row.matchCategory ? recognitionMatchCategoryFromString(*row.matchCategory) : std::nullopt;
        visit({.record = std::move(row.record),
               .candidateCount = row.candidateCount,
               .displayState = state,
               .classification = classification,
               .matchCategory = category});
    });
}

// Returns nothing only when image bytes are asked for and the original is missing or the image to
// show is invalid. Without them no file is read, and gaps in the row's data lead to defaults
// instead of a failure.
std::optional<CardRecognitionResult> ScanPersistenceService::reconstructResult(const ScanHistoryRecord& record,
                                                                               bool includeImageBytes)
{
    CardRecognitionResult result;
    if (includeImageBytes) {
        const auto readScanFile = [&](std::string_view name) -> std::optional<Bytes> {
            // Each step hands on an empty value, so a name that gives no path, a path that does
            // not resolve under the image root and a file that cannot be read all count as a
            // missing file.
            const auto relativePath = scanFileRelativePath(record.id, name);
            const auto file =
                relativePath ? StoragePath::resolve(m_imageCache->rootURL(), *relativePath) : std::nullopt;
            const auto contents = file ? readFileContents(*file) : std::nullopt;
            return contents ? std::optional<Bytes>(Bytes(contents->begin(), contents->end())) : std::nullopt;
        };
        const auto original = readScanFile("original.jpg");
        if (!original) {
            return std::nullopt;
        }
        auto normalized = readScanFile("normalized.jpg");
        // A scan without a normalized file shows its original instead, and the validity check and
        // dimensions below then apply to that original.
        if (!normalized) {
            normalized = original;
        }
        if (!ImageCacheManager::isValidImageData(*normalized)) {
            return std::nullopt;
        }
        result.normalizedImage.originalData = *original;
        result.normalizedImage.normalizedData = *normalized;
        if (const auto size = ImageCacheManager::dimensions(*normalized)) {
            result.normalizedImage.width = size->first;
            result.normalizedImage.height = size->second;
        }
    }
    result.normalizedImage.didDetectQuad = true;

    const auto draft = scanReadsDraft(record);
    result.ocr = scanReadsOCR(record, draft);
    if (draft) {
        result.scannedMetadata = draft->scanned;
        result.extractedMetadata = draft->extracted;
    } else {
        // Without a draft, the recognized text is the only metadata left, so both metadata values
        // carry it as their raw text.
        result.scannedMetadata.rawText = result.ocr.combinedText;
        result.extractedMetadata.rawText = result.ocr.combinedText;
    }

    try {
        const auto stored = m_scans->scanCandidates(record.id);
        std::vector<CardID> ids;
        ids.reserve(stored.size());
        for (const auto& candidate : stored) {
            ids.push_back(candidate.cardID);
        }
        // Serves only for lookup; the order of the result comes from the loop over the stored
        // candidates. If A, B and C are stored and the catalog returns C and A, the result holds
        // A, then C, and B is dropped because there is no row to describe it.
        std::unordered_map<std::string, RecognitionCatalogRow> catalogByCard;
        for (auto& row : m_catalog->recognitionRows(ids)) {
            catalogByCard.emplace(row.id.rawValue(), std::move(row));
        }
        for (const auto& candidate : stored) {
            if (const auto found = catalogByCard.find(candidate.cardID.rawValue()); found != catalogByCard.end()) {
                result.candidates.push_back(scanReadsCandidate(candidate, found->second));
            }
        }
    } catch (const std::exception&) {
        // The failure may come after some candidates were added. An empty list is returned rather
        // than a partial one, and the rest of the result is still rebuilt.
        result.candidates.clear();
    }

    result.confidence = record.finalConfidence ? *record.finalConfidence : record.confidence.value_or(0);
    // With a stored final confidence of 0.62 and a leader whose final score is 0.91, both the
    // result and its first candidate report a confidence of 0.62, while the candidate's finalScore
    // stays 0.91.
    if (record.finalConfidence && !result.candidates.empty()) {
        // Recognition may hold its leader's confidence below the score it ranked by; the row keeps what it gave.
        result.candidates.front().confidence = *record.finalConfidence;
    }
    result.warnings = draft && draft->warnings ? *draft->warnings : std::vector<RecognitionWarning>{};
    result.metrics = {};
    result.recognitionVersion = record.recognitionVersion;
    result.visualAlgorithmVersion = record.visualAlgorithmVersion;
    result.topCandidateMargin = record.candidateMargin.value_or(0);
    // This value and the ones below read the same way for a row without a draft as for a draft
    // that lacks the field: no category, an unresolved lookup, and an outcome that asks for
    // review.
    result.matchCategory =
        draft ? draft->matchCategory.value_or(RecognitionMatchCategory::none) : RecognitionMatchCategory::none;
    result.lookupConfidence =
        draft ? draft->lookupConfidence.value_or(ScanLookupConfidence::unresolved) : ScanLookupConfidence::unresolved;
    result.onlineLookupUnavailable = draft && draft->onlineLookupUnavailable.value_or(false);
    result.classificationOutcome = draft ? draft->classificationOutcome.value_or(ScanClassificationOutcome::needsReview)
                                         : ScanClassificationOutcome::needsReview;
    return result;
}

std::optional<CommittedScanAssignment> ScanPersistenceService::committedAssignment(const ScanHistoryRecord& record)
{
    if (auto assignment = CommittedScanAssignment::ifAlreadyConfirmed(record)) {
        return assignment;
    }
    // Covers a row that is linked to a collection item but names no card itself. The card is then
    // taken from the item; a row that names a card but was not accepted above is not treated as
    // committed.
    if (!record.collectionItemID || record.cardID || record.selectedCardID) {
        return std::nullopt;
    }
    const auto card = linkedCollectionCardID(*record.collectionItemID);
    if (!card) {
        return std::nullopt;
    }
    return CommittedScanAssignment{.collectionItemID = *record.collectionItemID,
                                   .cardID = *card,
                                   .selectedCardID = *card,
                                   .confirmedAt = record.confirmedAt,
                                   .wasCorrected = record.wasCorrected,
                                   .correctedCardID = record.correctedCardID};
}

std::optional<CardID> ScanPersistenceService::linkedCollectionCardID(const CollectionItemID& itemID)
{
    try {
        return m_scans->collectionItemCardID(itemID);
    } catch (const std::exception&) {
        // A failed lookup reads the same as an item without a card, so committedAssignment reports
        // no assignment instead of throwing.
        return std::nullopt;
    }
}

ScanHistoryRecord ScanPersistenceService::reapplyCommittedAssignment(const ScanHistoryRecord& record,
                                                                     const CommittedScanAssignment& assignment)
{
    const auto applied = assignment.appliedTo(record);
    // A record that already carries the assignment is returned without touching the store.
    if (applied != record) {
        m_scans->updateScan(applied);
    }
    return applied;
}

} // namespace tessavane
