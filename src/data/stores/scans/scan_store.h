#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/scan_repository.h"
#include "domain/models/recognition/scan_history_record.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"

#include <optional>

namespace tessavane {

class ScanStore final : public ScanRepository {
public:
    explicit ScanStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Scan history links (scan_store.cpp) ----
    std::optional<ScanHistoryRecord> scanRecord(const ScanID& id);
    std::optional<ScanHistoryRecord> scan(const ScanID& id) override { return scanRecord(id); }
    // The newest scan linked to the item by created_at.
    std::optional<ScanHistoryRecord> latestScan(const CollectionItemID& collectionItemID) override;
    // Rewrites every column but created_at and candidates_json; an unknown id changes nothing.
    void updateScan(const ScanHistoryRecord& record) override;

private:
    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
