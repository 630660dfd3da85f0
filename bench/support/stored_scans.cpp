/*
 * Fills the scan queue through the store and reads it back through SQLite's C interface, so that
 * the cost of the application's own read can be set against the bare one. The fill uses one
 * recognition result for all scans; they differ in id and creation time.
 */
#include "stored_scans.h"

#include "bare_rows.h"
#include "data/stores/scanning/scan_store.h"
#include "foundation/json/json_coding.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/persisted_scan_draft.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tessavane::bench {

void fillPendingScans(SQLiteDatabase& database, int count, const std::function<ScanID(int index)>& idOf)
{
    database.execute("PRAGMA foreign_keys = OFF;");
    CardRecognitionResult result;
    result.scannedMetadata.title = "Pikachu";
    result.scannedMetadata.collectorNumber = "58";
    result.scannedMetadata.rawText = "Pikachu 60 HP Thunder Jolt Gnaw 58/102";
    result.extractedMetadata.probableName = "Pikachu";
    result.extractedMetadata.rawText = result.scannedMetadata.rawText;
    result.classificationOutcome = ScanClassificationOutcome::needsReview;
    // Encoded once, outside the loop, as the draft is the same for each scan.
    const auto draft = JSONCoding::encodeToString(nlohmann::json(PersistedScanDraft::fromResult(result, "00ff")));
    ScanStore store(database);
    const auto start = std::chrono::system_clock::now();
    database.transaction([&] {
        for (int index = 0; index < count; ++index) {
            ScanHistoryRecord record;
            record.id = idOf(index);
            record.recognitionStatus = RecognitionStatus::identified;
            // Distinct times give the newest-first read a definite order: the highest index comes
            // first.
            record.createdAt = start + std::chrono::milliseconds(index);
            record.parsedMetadataJSON = draft;
            record.ocrText = result.scannedMetadata.rawText;
            record.confidence = 0.7;
            std::vector<ScanCandidateRecord> candidates;
            // Scores fall with the rank: rank 2 gets 0.5 and a final score of 0.45.
            for (int rank = 1; rank <= 3; ++rank) {
                candidates.push_back({.scanID = record.id,
                                      .cardID = CardID("card.bench-" + std::to_string(rank)),
                                      .rank = rank,
                                      .score = 1.0 / rank,
                                      .finalScore = 0.9 / rank,
                                      .createdAt = record.createdAt});
            }
            store.insertScan(record, candidates);
        }
    });
}

std::size_t pendingScansRawRead(SQLiteDatabase& database)
{
    // The count runs as a subquery for each scan row. With more than 10,000 pending scans only the
    // newest 10,000 are read.
    static const std::string sql =
        "SELECT sc.*, (SELECT COUNT(*) FROM scan_candidates c WHERE c.scan_id = sc.id) FROM scan_history sc "
        "WHERE sc.recognition_status NOT IN ('confirmed', 'cancelled') ORDER BY sc.created_at DESC LIMIT 10000;";
    // Prepared only to reach the connection behind the wrapper; it is never stepped.
    auto probe = database.prepare("SELECT 1;");
    sqlite3* connection = sqlite3_db_handle(probe.handle());
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    return static_cast<std::size_t>(readEveryRowAsText(statement));
}

} // namespace tessavane::bench
