#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

struct CatalogForeignKeyViolation;
struct PersonalDataIntegritySnapshot;
struct PersonalAssetIntegritySnapshot;

class CatalogSnapshotStore {
public:
    explicit CatalogSnapshotStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Catalog snapshots (catalog_snapshot_store_transplant.cpp) ----
    // Run on a received snapshot: carries this device's personal tables, user-made catalog rows, job tables,
    // newer prices and kept metadata over from the live file, which is attached read-only. The snapshot is
    // treated as outside data: reopened with openUntrusted, and refused when its schema holds anything but tables
    // and indexes (a trigger or a view).
    // What the transplant does with a personal table of this file that the attached file lacks.
    enum class MissingSourceTable {
        // The copy fails with SQLite's own error: a received catalog names no table the live file lacks.
        fail,
        // This file's rows stay: a restored backup made before a table was made beside the schema has none of it.
        keepOwnRows,
    };
    void transplantPersonalTables(const std::filesystem::path& livePath,
                                  MissingSourceTable missing = MissingSourceTable::fail);
    void transplantUserOwnedCatalogArtifacts();
    void copyLiveRows(std::string_view table, std::string_view whereSQL);
    void mergeLiveCatalogPricingCache();
    void resetDevicePricingJobsAfterCatalogImport();
    void mergeLiveMetadata();
    // Every table of the schema but SQLite's own and FTS5 shadow tables, by name; unsafe names are dropped.
    std::vector<std::string> userTableNames();
    // The user table names that are neither catalog, device-job, competitive-cache nor bookkeeping tables.
    std::vector<std::string> personalTableNames();
    std::vector<CatalogForeignKeyViolation> foreignKeyViolations();
    // Every table of the schema but SQLite's own, whatever its name: what a received file is compared with.
    std::vector<std::string> allTableNames();
    // Rows of price_snapshots.
    std::int64_t priceSnapshotCount();
    // Opens a read transaction and reads the schema under it: until the connection closes it sees the file as it is
    // now, whatever another connection commits meanwhile.
    void beginReadSnapshot();
    // Re-creates the provider-confirmed enriched variants of existing cards in card_variants.
    void reprojectEnrichedVariants();

    // ---- Catalog snapshot swap (catalog_snapshot_store_swap.cpp) ----
    // Swaps the prepared file in for the live one, keeping the old one as "catalog-prev.sqlite". Throws
    // CatalogSyncError when personal rows or personal image files would not survive: checked on the prepared file
    // before the live one changes, and again after the reopen, which puts the old file back. The live file
    // name always points at a whole database file: the swap and the restore are renames over it.
    void replaceFileAtomically(const std::filesystem::path& incomingPath);
    // What a file whose personal rows and user cards were carried in from another needs before it is used: name
    // folds, full-text rows at their cards' rowids, the copies' search rows and stacks, the newest observations.
    void realignTransplantedRows();
    // Throws CatalogSyncError::repositoryReopenFailed when there is no previous file.
    void restorePreviousCatalogIfPresent();
    // Run at launch on the open live file. When a swap did not finish (its mark is still there), the previous
    // file is put back if the live one lacks personal rows or image rows it holds, and removed otherwise.
    void recoverInterruptedCatalogSwap();
    // Present from before the previous file is made until the swap has checked the new file or put the old back.
    static std::filesystem::path swapInProgressMarkPath(const std::filesystem::path& databasePath);
    // Test seam: called with the name of each file step of the swap and the restore; a throw fails that step.
    void setCatalogFileStepProbe(std::function<void(std::string_view step)> probe);

    // ---- Catalog snapshot strip (catalog_snapshot_store_strip.cpp) ----
    // A full checkpoint that fails when SQLite answers busy: some committed pages were not copied into the file,
    // which a file copy or swap would then lose.
    void checkpointFully();
    // Writes a compacted copy of the open database to the target, replacing any file and sidecars there.
    void vacuumInto(const std::filesystem::path& target);
    // Run on a copy for sending: removes personal rows, user-owned catalog rows and device state, then vacuums.
    void stripPersonalTablesForCatalogSnapshot();
    // Run on a backup's copy: removes the catalog's own rows and what is derived from them, keeping the personal
    // tables, the rows of the user's own cards, sets and series, the personal pictures' rows, the device's job and
    // cache tables and the metadata; then vacuums. What a restore carries into the catalog it finds.
    void stripCatalogForBackup();
    void stripUserOwnedCatalogArtifacts();
    // Run on a copy about to take a backup's catalog: its own cards, sets and pictures make way, deleted in an order
    // no constraint would allow.
    void clearUserOwnedCatalogArtifactsForMerge();
    void stripInstallationIdentityMetadata();
    void stripDeviceLocalCatalogSyncMetadata();

    // ---- Personal data integrity snapshots (catalog_snapshot_store_personal_integrity.cpp) ----
    PersonalDataIntegritySnapshot capturePersonalDataIntegritySnapshot();
    // Image rows of the open database and personal image files under imageRoot/"Images".
    PersonalAssetIntegritySnapshot capturePersonalAssetIntegritySnapshot(const std::filesystem::path& imageRoot);

private:
    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
    std::function<void(std::string_view)> m_catalogFileStepProbe;
};

} // namespace tessavane
