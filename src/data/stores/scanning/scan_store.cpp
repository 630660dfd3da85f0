/*
 * Stores scans and reads them back, turning records into bound parameters and rows into records.
 * Reads pass through mapScan, which looks columns up by name and so serves several queries; writes
 * bind by position and must follow the order in ScanHistorySQL. Work of several statements runs
 * inside a transaction, with the scan row written before its candidates. Two recovery methods move
 * scans left in processing to a status from which they can go on.
 */
#include "data/stores/scanning/scan_store.h"

#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/scanning/scan_history_sql.h"
#include "foundation/time/iso8601.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// An absent time stays absent and is stored as NULL, which mapScan reads back as no value.
std::optional<std::string> scanTimestampText(const std::optional<Timestamp>& instant)
{
    if (instant) {
        return ISO8601::string(*instant);
    }
    return std::nullopt;
}

// The most pending rows reserved ahead of a read: the queue's own bound.
constexpr std::int64_t scanStorePendingReserveCap = 10'000;

// Booleans are stored as 0 or 1; mapScan takes any nonzero number as true and NULL as false.
std::int64_t scanFlag(bool value)
{
    return value ? 1 : 0;
}

// The is_unidentified column is derived from the status on every insert and update made from a
// record, and mapScan doesn't read it back. The status is therefore the one to change, and the
// column follows.
std::int64_t scanIsUnidentified(const ScanHistoryRecord& record)
{
    return scanFlag(record.recognitionStatus == RecognitionStatus::unidentified);
}

// Reads never fail on unexpected stored values: each column falls back to its default.
ScanHistoryRecord mapScan(const SQLiteRowReader& row)
{
    ScanHistoryRecord record;
    record.id = ScanID(row.text("id").value_or(""));
    record.collectionItemID = row.optionalID<CollectionItemID>("collection_item_id");
    record.cardID = row.optionalID<CardID>("card_id");
    record.originalImageID = row.optionalID<ImageID>("original_image_id");
    record.normalizedImageID = row.optionalID<ImageID>("normalized_image_id");
    record.recognitionImageID = row.optionalID<ImageID>("recognition_image_id");
    record.ocrJSON = row.text("ocr_json");
    record.selectedCardID = row.optionalID<CardID>("selected_card_id");
    record.confidence = row.optionalDouble("confidence");
    record.wasCorrected = row.optionalInt64("was_corrected").value_or(0) != 0;
    record.initialPredictedCardID = row.optionalID<CardID>("initial_predicted_card_id");
    record.correctedCardID = row.optionalID<CardID>("corrected_card_id");
    record.notes = row.text("notes");
    // With no usable time the moment of reading stands in, so such a row gets a different
    // createdAt on each read.
    record.createdAt = row.date("created_at").value_or(std::chrono::system_clock::now());
    record.ocrText = row.text("ocr_text");
    record.parsedMetadataJSON = row.text("parsed_metadata_json");
    // Missing text and text that names no known status both end as identified. The SQL filters
    // look at the stored text instead, so a row with an unknown status is still listed as pending.
    record.recognitionStatus = recognitionStatusFromString(row.text("recognition_status").value_or(""))
                                   .value_or(RecognitionStatus::identified);
    record.recognitionVersion = row.text("recognition_version").value_or("metadata-v1");
    record.confirmedAt = row.date("confirmed_at");
    record.topScore = row.optionalDouble("top_score");
    record.visualAlgorithmVersion = row.text("visual_algorithm_version");
    record.finalConfidence = row.optionalDouble("final_confidence");
    record.candidateMargin = row.optionalDouble("candidate_margin");
    // Comes from the subquery, not from scan_history, so neither insert nor update writes it back.
    record.collectionPhotoPath = row.text("collection_photo_path");
    return record;
}

// The 25 insert parameters in column order; candidates_json is always NULL.
void bindScan(const ScanHistoryRecord& record, SQLiteStatement& statement)
{
    // The bare nullopt is the eighth value and fills candidates_json; without it each later value
    // would land one column too early.
    bindAll(statement, record.id, record.collectionItemID, record.cardID, record.originalImageID,
            record.normalizedImageID, record.recognitionImageID, record.ocrJSON, std::nullopt, record.selectedCardID,
            record.confidence, scanFlag(record.wasCorrected), record.initialPredictedCardID, record.correctedCardID,
            record.notes, scanIsUnidentified(record), ISO8601::string(record.createdAt), record.ocrText,
            record.parsedMetadataJSON, toString(record.recognitionStatus), record.recognitionVersion,
            scanTimestampText(record.confirmedAt), record.topScore, record.visualAlgorithmVersion,
            record.finalConfidence, record.candidateMargin);
}

} // namespace

std::optional<ScanHistoryRecord> ScanStore::scanRecord(const ScanID& id)
{
    return m_db.queryOne(ScanHistorySQL::scanByID(), bindValues(id), byColumnName(mapScan));
}

std::optional<ScanHistoryRecord> ScanStore::latestScan(const CollectionItemID& collectionItemID)
{
    return m_db.queryOne(ScanHistorySQL::latestScanOfItem(), bindValues(collectionItemID), byColumnName(mapScan));
}

std::vector<ScanHistoryRecord> ScanStore::pendingScans(std::int64_t limit)
{
    return m_db.query(ScanHistorySQL::pendingScans(), bindValues(limit), byColumnName(mapScan));
}

std::vector<PendingScanRow> ScanStore::pendingQueueRows(std::int64_t limit)
{
    // The clamp keeps the reservation sane whatever the caller passes: 500 reserves 500, 50,000
    // reserves 10,000, and -1 reserves none, where a direct cast to size_t would ask for an
    // enormous size. It bounds only the reservation, not the rows read, so the vector can still
    // grow beyond it.
    std::vector<PendingScanRow> rows;
    // Rows are large and the whole queue is read at launch: reserved once rather than moved on every growth.
    rows.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, scanStorePendingReserveCap)));
    forEachPendingQueueRow(limit, [&rows](PendingScanRow&& row) { rows.push_back(std::move(row)); });
    return rows;
}

void ScanStore::forEachPendingQueueRow(std::int64_t limit, const std::function<void(PendingScanRow&&)>& visit)
{
    // Declared first and so destroyed last: the access is held until the reader and the statement
    // are gone, also when visit throws.
    const auto access = m_db.exclusiveAccess();
    auto statement = m_db.prepare(ScanHistorySQL::pendingQueueRows());
    bindAll(statement, limit);
    std::optional<SQLiteRowReader> reader;
    while (statement.step()) {
        // The reader is made on the first row and reused for the rest; an empty queue never builds
        // one.
        if (!reader) {
            reader.emplace(statement);
        }
        // Visit runs between two steps of the open statement, so slow work in it prolongs the hold
        // on the database. The row is a temporary that the visitor must move from or copy if it
        // wants to keep it.
        visit({.record = mapScan(*reader),
               .candidateCount = reader->int64("candidate_count"),
               .classificationOutcome = reader->text("classification"),
               .matchCategory = reader->text("match_category")});
    }
}

// Counts scans in any status, finished ones included, whose original image id is NULL.
std::int64_t ScanStore::scanHistoryIntentionallyWithoutOriginalCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM scan_history WHERE original_image_id IS NULL;");
}

// The scan row goes in first because the candidates refer to it. Only the candidate list is passed
// on, so the candidates must already carry this scan's id.
void ScanStore::insertScan(const ScanHistoryRecord& record, const std::vector<ScanCandidateRecord>& candidates)
{
    m_db.transaction([&] {
        m_db.run(ScanHistorySQL::insertScan(), [&](SQLiteStatement& statement) { bindScan(record, statement); });
        insertCandidateRows(candidates);
    });
}

void ScanStore::updateScan(const ScanHistoryRecord& record)
{
    m_db.run(ScanHistorySQL::updateScan(), [&](SQLiteStatement& statement) {
        // The id comes last, for the WHERE clause. The record's createdAt is not bound, so
        // changing it in the record has no effect on the stored row.
        bindAll(statement, record.collectionItemID, record.cardID, record.originalImageID, record.normalizedImageID,
                record.recognitionImageID, record.ocrJSON, record.selectedCardID, record.confidence,
                scanFlag(record.wasCorrected), record.initialPredictedCardID, record.correctedCardID, record.notes,
                scanIsUnidentified(record), toString(record.recognitionStatus), scanTimestampText(record.confirmedAt),
                record.topScore, record.visualAlgorithmVersion, record.finalConfidence, record.candidateMargin,
                record.ocrText, record.parsedMetadataJSON, record.recognitionVersion, record.id);
    });
}

void ScanStore::updateScanReplacingCandidates(const ScanHistoryRecord& record,
                                              const std::vector<ScanCandidateRecord>& candidates)
{
    // The old candidates are deleted before the new ones go in, so a card that appears in both
    // lists doesn't clash with its earlier row. An empty list leaves the scan without candidates.
    m_db.transaction([&] {
        updateScan(record);
        m_db.run("DELETE FROM scan_candidates WHERE scan_id = ?;", bindValues(record.id));
        insertCandidateRows(candidates);
    });
}

// Any non-empty draft counts, valid JSON or not: a scan holding '{}' becomes pendingEnrichment
// with flag 0, one holding NULL becomes unidentified with flag 1. The CASE expressions all see the
// values from before the update, so their order doesn't matter. Both new statuses keep the scan in
// the pending lists.
std::int64_t ScanStore::recoverInterruptedScans(std::string_view note)
{
    std::int64_t changed = 0;
    m_db.transaction([&] {
        m_db.run("UPDATE scan_history SET "
                 "recognition_status = CASE WHEN parsed_metadata_json IS NOT NULL AND parsed_metadata_json <> '' "
                 "THEN 'pendingEnrichment' ELSE 'unidentified' END, "
                 "is_unidentified = CASE WHEN parsed_metadata_json IS NOT NULL AND parsed_metadata_json <> '' "
                 "THEN 0 ELSE 1 END, "
                 "notes = CASE WHEN notes IS NULL OR notes = '' THEN ? ELSE notes END "
                 "WHERE recognition_status = 'processing';",
                 bindValues(note));
        // Must directly follow the update, since another write in between would replace the count.
        changed = m_db.lastChangeCount();
    });
    return changed;
}

// Writes its own fixed note instead of taking one from the caller, and reports no count. Rows
// already moved on by either recovery no longer match the WHERE clause, so running it again leaves
// them alone.
void ScanStore::recoverInterruptedImportScans()
{
    m_db.run("UPDATE scan_history\n"
             "SET recognition_status = CASE\n"
             "        WHEN parsed_metadata_json IS NOT NULL AND parsed_metadata_json != '' THEN 'pendingEnrichment'\n"
             "        ELSE 'unidentified'\n"
             "    END,\n"
             "    notes = CASE\n"
             "        WHEN notes LIKE 'failed:%' THEN notes\n"
             "        WHEN notes IS NULL OR notes = '' THEN 'interrupted:recovered'\n"
             "        ELSE notes\n"
             "    END\n"
             "WHERE recognition_status = 'processing';");
}

std::optional<CardID> ScanStore::collectionItemCardID(const CollectionItemID& itemID)
{
    // A NULL card becomes empty text here, so the test below covers an unknown copy, which gives
    // no value, and a copy without a card, which gives "".
    const auto cardText = m_db.queryOne("SELECT card_id FROM collection_items WHERE id = ?;", bindValues(itemID),
                                        [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!cardText || cardText->empty()) {
        return std::nullopt;
    }
    return CardID(*cardText);
}

void ScanStore::deleteScan(const ScanID& id)
{
    const auto& scan = id.rawValue();
    m_db.transaction([&] {
        // The scan row goes before the image rows it references; its candidates go with it by cascade.
        m_db.run("DELETE FROM scan_history WHERE id = ?;", bindValues(id));
        // The image ids are built from the scan id, not read from the deleted row: scan "s1"
        // removes "s1.scanOriginal", "s1.scanNormalized" and "s1.scanRecognition". Image rows
        // stored under other ids stay, and ids without a row are passed over.
        m_db.run("DELETE FROM card_images WHERE id = ? OR id = ? OR id = ?;",
                 bindValues(scan + ".scanOriginal", scan + ".scanNormalized", scan + ".scanRecognition"));
    });
}

} // namespace tessavane
