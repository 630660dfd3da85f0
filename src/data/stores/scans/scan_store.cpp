/*
 * Reads and updates rows of scan_history. Both lookups join the shared SELECT text with their own
 * WHERE clause and pass the row to mapScan, which finds columns by name. updateScan goes the other
 * way and binds a whole record by position. A column that should survive a read followed by an
 * update therefore has to appear in the SELECT, in mapScan and in the UPDATE with its bind list.
 */
#include "data/stores/scans/scan_store.h"

#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {
namespace {

// The closing space matters, because the callers append "WHERE ..." directly. The order of the
// columns is free since they are read by name, but a column that mapScan asks for has to be
// listed.
constexpr std::string_view scanColumns =
    "SELECT id, collection_item_id, card_id, original_image_id, normalized_image_id, recognition_image_id, "
    "ocr_json, candidates_json, selected_card_id, confidence, was_corrected, initial_predicted_card_id, "
    "corrected_card_id, notes, is_unidentified, created_at, ocr_text, parsed_metadata_json, recognition_status, "
    "recognition_version, confirmed_at, top_score, visual_algorithm_version, final_confidence, candidate_margin "
    "FROM scan_history ";

// Keeps an absent time absent, so a scan that was not confirmed does not get a made-up
// confirmed_at text.
std::optional<std::string> timestampText(const std::optional<Timestamp>& instant)
{
    if (instant) {
        return ISO8601::string(*instant);
    }
    return std::nullopt;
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
    // NULL and 0 read as not corrected, and any other number as corrected; updateScan writes back
    // just 1 or 0.
    record.wasCorrected = row.optionalInt64("was_corrected").value_or(0) != 0;
    record.initialPredictedCardID = row.optionalID<CardID>("initial_predicted_card_id");
    record.correctedCardID = row.optionalID<CardID>("corrected_card_id");
    record.notes = row.text("notes");
    // With an unreadable time the result differs from one read to the next. The substitute does
    // not reach the table through updateScan, which leaves created_at out.
    record.createdAt = row.date("created_at").value_or(std::chrono::system_clock::now());
    record.ocrText = row.text("ocr_text");
    record.parsedMetadataJSON = row.text("parsed_metadata_json");
    // A status text that recognitionStatusFromString does not know reads as identified, so a scan
    // is not shown as unidentified because of an unfamiliar word.
    record.recognitionStatus = recognitionStatusFromString(row.text("recognition_status").value_or(""))
                                   .value_or(RecognitionStatus::identified);
    // A row without a version gets this default in the record, and updateScan then stores it if
    // the record is saved again.
    record.recognitionVersion = row.text("recognition_version").value_or("metadata-v1");
    record.confirmedAt = row.date("confirmed_at");
    record.topScore = row.optionalDouble("top_score");
    record.visualAlgorithmVersion = row.text("visual_algorithm_version");
    record.finalConfidence = row.optionalDouble("final_confidence");
    record.candidateMargin = row.optionalDouble("candidate_margin");
    return record;
}

} // namespace

std::optional<ScanHistoryRecord> ScanStore::scanRecord(const ScanID& id)
{
    return m_db.queryOne(std::string(scanColumns) + "WHERE id = ? LIMIT 1;", bindValues(id), byColumnName(mapScan));
}

std::optional<ScanHistoryRecord> ScanStore::latestScan(const CollectionItemID& collectionItemID)
{
    // SQLite sorts NULL last in descending order, so a scan without a created_at is returned only
    // when the item has no scan with one. Between equal times the choice is left to SQLite.
    return m_db.queryOne(std::string(scanColumns) + "WHERE collection_item_id = ? ORDER BY created_at DESC LIMIT 1;",
                         bindValues(collectionItemID), byColumnName(mapScan));
}

// Overwrites the listed columns with whatever the record holds, absent values included, so start
// from a record read by scanRecord or latestScan and change that.
void ScanStore::updateScan(const ScanHistoryRecord& record)
{
    m_db.run(
        "UPDATE scan_history SET collection_item_id = ?, card_id = ?, original_image_id = ?, normalized_image_id = ?, "
        "recognition_image_id = ?, ocr_json = ?, selected_card_id = ?, confidence = ?, was_corrected = ?, "
        "initial_predicted_card_id = ?, corrected_card_id = ?, notes = ?, is_unidentified = ?, "
        "recognition_status = ?, confirmed_at = ?, top_score = ?, visual_algorithm_version = ?, "
        "final_confidence = ?, candidate_margin = ?, ocr_text = ?, parsed_metadata_json = ?, "
        "recognition_version = ? WHERE id = ?;",
        [&](SQLiteStatement& statement) {
            // The order must match the 23 placeholders, with the id last for the WHERE clause.
            // is_unidentified is not a field of its own here: it is worked out from
            // recognitionStatus, which keeps the two columns in agreement.
            bindAll(statement, record.collectionItemID, record.cardID, record.originalImageID, record.normalizedImageID,
                    record.recognitionImageID, record.ocrJSON, record.selectedCardID, record.confidence,
                    std::int64_t{record.wasCorrected ? 1 : 0}, record.initialPredictedCardID, record.correctedCardID,
                    record.notes, std::int64_t{record.recognitionStatus == RecognitionStatus::unidentified ? 1 : 0},
                    toString(record.recognitionStatus), timestampText(record.confirmedAt), record.topScore,
                    record.visualAlgorithmVersion, record.finalConfidence, record.candidateMargin, record.ocrText,
                    record.parsedMetadataJSON, record.recognitionVersion, record.id);
        });
}

} // namespace tessavane
