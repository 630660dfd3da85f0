#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "models/portability/collection_export_document.h"
#include "models/portability/import_preview.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessavane {

// The SQL of the collection's exports, imports, backups and restores.
class PortabilityStore {
public:
    explicit PortabilityStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Export queries (portability_store_export.cpp) ----
    // The rows of the mode, by card name. Purchase fields only with `includePurchase` and never on a trade or sale
    // list; market values only with `includeEstimates`.
    std::vector<CollectionExportItem> collectionExportRows(const CollectionExportMode& mode, bool includePurchase,
                                                           bool includeEstimates);
    using ExportRowHandler = std::function<void(CollectionExportItem&&)>;
    // The same rows handed over one at a time as they are read, so a large collection is never held whole; a
    // collection mode holds the connection until the last row is handled. What `onRow` throws ends the reading.
    void forEachCollectionExportRow(const CollectionExportMode& mode, bool includePurchase, bool includeEstimates,
                                    const ExportRowHandler& onRow);
    // Every storage location, in list order, with its path.
    std::vector<CollectionExportLocation> exportLocations();
    // Every wishlist entry whose card and set exist.
    std::vector<CollectionExportWishlistItem> exportWishlist();

    // ---- Import sessions and references (portability_store_import.cpp) ----
    void insertImportSession(const ImportSessionID& id, const std::optional<std::string>& fileName,
                             std::string_view format, ImportCollisionPolicy policy);
    void insertImportIssue(const ImportSessionID& sessionID, const std::string& originalJSON,
                           const std::string& reason);
    void completeImportSession(const ImportSessionID& sessionID, std::int64_t rowsTotal, const ImportResult& counts);
    // Whether a commit already completed the session.
    bool isImportSessionCompleted(const ImportSessionID& sessionID);
    // Each location's lower-cased path joined by " > " and by " → ", the first location in list order winning.
    std::unordered_map<std::string, LocationID> locationPathIndex();
    std::optional<ConditionID> conditionID(const std::optional<std::string>& code);
    std::optional<LanguageID> languageID(const std::optional<std::string>& code);
    // The code of the language a cell names by its code or its English name in any letter case ("ja", "Japanese").
    std::optional<std::string> languageCode(const std::optional<std::string>& codeOrName);
    // Every language of the catalog: its code and English name, in their order.
    std::vector<std::pair<std::string, std::string>> languages();
    // By name or code, exact.
    std::optional<GradingCompanyID> gradingCompanyID(const std::optional<std::string>& nameOrCode);

    // ---- Backups (portability_store_backup.cpp) ----
    struct AnalyticsCounts {
        std::int64_t analyticsEventCount = 0;
        std::int64_t valuationSnapshotCount = 0;
        std::int64_t quantityEventCount = 0;
    };
    AnalyticsCounts personalAnalyticsBackupCounts();
    // The sum of the copies' quantities; 0 without copies.
    std::int64_t collectionQuantityTotal();
    // Scans kept without their original picture.
    std::int64_t scanHistoryIntentionallyWithoutOriginalCount();
    // Empties the activity, quantity-event and valuation-snapshot history in one transaction (joining an open one),
    // then checkpoints: run on a backup's copy, never on the live file.
    void stripPersonalAnalyticsHistoryForBackup();

    // ---- Restores (portability_store_restore.cpp) ----
    // Every table of the schema but SQLite's own, each with its column names: what a restored database must hold.
    std::map<std::string, std::set<std::string>> schemaColumns();
    // Whether the file has the table a collection's copies are kept in: a file without it (no tables at all, or
    // another program's) holds no collection, whatever its schema would become.
    bool holdsCollectionTable();
    // Whether any card of the file is not one the user made: a backup made before backups left the catalog out.
    bool holdsOfficialCatalog();
    // The metadata of the attached file `source` in place of this file's, except what describes the catalog: that
    // stays this file's. `source` is bound, never spliced into SQL.
    void adoptPersonalMetadata(const std::filesystem::path& source);
    // This installation's identity on the restored file.
    void setRestoredDeviceID(const std::string& deviceID);
    // The "restored" activity with its sync record, then an empty upload queue; where cloud sync was on, sync is
    // paused for the reason "restored", so nothing restored is uploaded until the user resumes it.
    void recordRestoreAndPauseSync(bool syncWasOn);
    // A full checkpoint of the live file before a backup copies it through the connection; a reader beside it may
    // keep part of the log out of the file, which the copy does not need.
    void checkpointLiveFile();
    // The live file made whole on its own before a restore moves it aside: the readers beside the connection ended
    // (a phone batch being read among them, which ends with it) and every committed page folded into the file.
    // Refuses AppError::database("collection-in-use") when a reader is not let go within `patience`, and
    // "checkpoint-busy" when another connection still keeps pages out of the file. The caller holds the
    // connection's exclusive access.
    void settleLiveFileForReplacement(std::chrono::milliseconds patience);

private:
    std::int64_t collectionRowCount(const CollectionExportMode& mode);
    void eachCollectionRow(const CollectionExportMode& mode, bool includePurchase, bool includeEstimates,
                           const ExportRowHandler& onRow);
    std::vector<CollectionExportItem> wishlistRows();
    std::vector<CollectionExportItem> checklistRows(const SetID& setID);

    SQLiteDatabase& m_db;
};

} // namespace tessavane
