#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/scan_repository.h"
#include "foundation/ids/typed_id.h"
#include "models/recognition/scan_history_record.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// A pending scan as the queue lists it.
struct PendingScanRow {
    ScanHistoryRecord record;
    std::int64_t candidateCount = 0;
    // The classification text the scan's draft holds, when it is JSON and holds one.
    std::optional<std::string> classificationOutcome;
    // The match category text the draft holds, likewise.
    std::optional<std::string> matchCategory;
};

// The scan history: one scan_history row per scan and its ranked candidates in scan_candidates. Stores and returns
// what callers give; writes of several statements are one transaction (a savepoint inside an open one).
class ScanStore final : public ScanRepository {
public:
    explicit ScanStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Scan rows (scan_store.cpp) ----
    std::optional<ScanHistoryRecord> scanRecord(const ScanID& id);
    std::optional<ScanHistoryRecord> scan(const ScanID& id) override { return scanRecord(id); }
    // The newest scan linked to the item by created_at.
    std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& collectionItemID) override;
    // Scans neither confirmed nor cancelled, newest first.
    std::vector<ScanHistoryRecord> pendingScans(std::int64_t limit);
    // pendingScans with candidate counts and classifications, in one statement.
    std::vector<PendingScanRow> pendingQueueRows(std::int64_t limit);
    // The rows of pendingQueueRows handed over one at a time, in order, for a caller that keeps them in a shape of
    // its own; the database stays held meanwhile.
    void forEachPendingQueueRow(std::int64_t limit, const std::function<void(PendingScanRow&&)>& visit);
    std::int64_t scanHistoryIntentionallyWithoutOriginalCount();
    // The scan row and its candidates, all or nothing: a candidate naming a card twice stores neither.
    void insertScan(const ScanHistoryRecord& record, const std::vector<ScanCandidateRecord>& candidates);
    // Rewrites every column but created_at and candidates_json; an unknown id changes nothing.
    void updateScan(const ScanHistoryRecord& record) override;
    // The row rewritten and its candidates replaced in one transaction: a failure leaves both as they were.
    void updateScanReplacingCandidates(const ScanHistoryRecord& record,
                                       const std::vector<ScanCandidateRecord>& candidates);
    // Rows in "processing" become "pendingEnrichment" when they hold a draft, else "unidentified"; a NULL or empty
    // note becomes `note`, others stay. Returns the rows changed.
    std::int64_t recoverInterruptedScans(std::string_view note);
    // The scan import's launch recovery, one statement: the same status rule, a note beginning "failed:" kept and a
    // NULL or empty one made "interrupted:recovered"; is_unidentified is left as it was.
    void recoverInterruptedImportScans();
    // The card of an owned copy; none for an unknown copy or a NULL or empty card.
    std::optional<CardID> collectionItemCardID(const CollectionItemID& itemID);
    // The scan row, its candidates and its three image rows ("<id>.scanOriginal", ".scanNormalized",
    // ".scanRecognition"); image files stay on disk.
    void deleteScan(const ScanID& id);

    // ---- Candidates (scan_store_candidates.cpp) ----
    // All candidates of the scan replaced at once.
    void replaceScanCandidates(const ScanID& scanID, const std::vector<ScanCandidateRecord>& candidates);
    // In rank order.
    std::vector<ScanCandidateRecord> scanCandidates(const ScanID& scanID);

private:
    void insertCandidateRows(const std::vector<ScanCandidateRecord>& candidates);

    SQLiteDatabase& m_db;
};

} // namespace tessavane
