#include "data/stores/scans/scan_store.h"

#include "foundation/time/iso8601.h"

#include <chrono>

namespace tessavane {
namespace {

constexpr std::string_view scanColumns =
    "SELECT id, collection_item_id, card_id, original_image_id, normalized_image_id, recognition_image_id, "
    "ocr_json, candidates_json, selected_card_id, confidence, was_corrected, initial_predicted_card_id, "
    "corrected_card_id, notes, is_unidentified, created_at, ocr_text, parsed_metadata_json, recognition_status, "
    "recognition_version, confirmed_at, top_score, visual_algorithm_version, final_confidence, candidate_margin "
    "FROM scan_history ";

template <typename ID> std::optional<ID> optionalID(const SQLiteStatement& row, int column)
{
    if (auto text = row.text(column)) {
        return ID(std::move(*text));
    }
    return std::nullopt;
}

template <typename ID> std::optional<std::string> rawText(const std::optional<ID>& id)
{
    if (id) {
        return id->rawValue();
    }
    return std::nullopt;
}

std::optional<std::string> timestampText(const std::optional<Timestamp>& instant)
{
    if (instant) {
        return ISO8601::string(*instant);
    }
    return std::nullopt;
}

// Reads never fail on unexpected stored values: each column falls back to its default.
ScanHistoryRecord mapScan(const SQLiteStatement& row)
{
    ScanHistoryRecord record;
    record.id = ScanID(row.text(0).value_or(""));
    record.collectionItemID = optionalID<CollectionItemID>(row, 1);
    record.cardID = optionalID<CardID>(row, 2);
    record.originalImageID = optionalID<ImageID>(row, 3);
    record.normalizedImageID = optionalID<ImageID>(row, 4);
    record.recognitionImageID = optionalID<ImageID>(row, 5);
    record.ocrJSON = row.text(6);
    record.selectedCardID = optionalID<CardID>(row, 8);
    record.confidence = row.optionalDouble(9);
    record.wasCorrected = row.optionalInt64(10).value_or(0) != 0;
    record.initialPredictedCardID = optionalID<CardID>(row, 11);
    record.correctedCardID = optionalID<CardID>(row, 12);
    record.notes = row.text(13);
    record.createdAt = row.date(15).value_or(std::chrono::system_clock::now());
    record.ocrText = row.text(16);
    record.parsedMetadataJSON = row.text(17);
    record.recognitionStatus =
        recognitionStatusFromString(row.text(18).value_or("")).value_or(RecognitionStatus::identified);
    record.recognitionVersion = row.text(19).value_or("metadata-v1");
    record.confirmedAt = row.date(20);
    record.topScore = row.optionalDouble(21);
    record.visualAlgorithmVersion = row.text(22);
    record.finalConfidence = row.optionalDouble(23);
    record.candidateMargin = row.optionalDouble(24);
    return record;
}

} // namespace

std::optional<ScanHistoryRecord> ScanStore::scanRecord(const ScanID& id)
{
    return m_db.queryOne(
        std::string(scanColumns) + "WHERE id = ? LIMIT 1;",
        [&](SQLiteStatement& statement) { statement.bind(id.rawValue(), 1); }, mapScan);
}

std::optional<ScanHistoryRecord> ScanStore::latestScan(const CollectionItemID& collectionItemID)
{
    return m_db.queryOne(
        std::string(scanColumns) + "WHERE collection_item_id = ? ORDER BY created_at DESC LIMIT 1;",
        [&](SQLiteStatement& statement) { statement.bind(collectionItemID.rawValue(), 1); }, mapScan);
}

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
            statement.bind(rawText(record.collectionItemID), 1);
            statement.bind(rawText(record.cardID), 2);
            statement.bind(rawText(record.originalImageID), 3);
            statement.bind(rawText(record.normalizedImageID), 4);
            statement.bind(rawText(record.recognitionImageID), 5);
            statement.bind(record.ocrJSON, 6);
            statement.bind(rawText(record.selectedCardID), 7);
            statement.bind(record.confidence, 8);
            statement.bind(std::int64_t{record.wasCorrected ? 1 : 0}, 9);
            statement.bind(rawText(record.initialPredictedCardID), 10);
            statement.bind(rawText(record.correctedCardID), 11);
            statement.bind(record.notes, 12);
            statement.bind(std::int64_t{record.recognitionStatus == RecognitionStatus::unidentified ? 1 : 0}, 13);
            statement.bind(toString(record.recognitionStatus), 14);
            statement.bind(timestampText(record.confirmedAt), 15);
            statement.bind(record.topScore, 16);
            statement.bind(record.visualAlgorithmVersion, 17);
            statement.bind(record.finalConfidence, 18);
            statement.bind(record.candidateMargin, 19);
            statement.bind(record.ocrText, 20);
            statement.bind(record.parsedMetadataJSON, 21);
            statement.bind(record.recognitionVersion, 22);
            statement.bind(record.id.rawValue(), 23);
        });
}

} // namespace tessavane
