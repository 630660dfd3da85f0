/*
 * Installs a received catalog file over the live database while carrying the personal data across.
 * The file is validated, filled with the live personal tables, checked, swapped in, checked again
 * as the live database and then recorded, with a notification last. A file that fails validation
 * or staging goes to quarantine before the live database is replaced; a failed check after
 * installation leads to restoring the previous catalog. The personal-data snapshot taken at the
 * start is the yardstick for both the staged and the swapped file. Named steps are announced to an
 * optional probe along the way.
 */
#include "services/catalog_transfer/catalog_import_service.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/database/database_file_steps.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_move.h"
#include "foundation/ids/uuid.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "models/catalog_transfer/catalog_integrity_report.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/personal_data/personal_data_integrity_guard.h"
#include "models/personal_data/personal_data_integrity_snapshot.h"
#include "services/catalog_transfer/catalog_snapshot_validator.h"

#include <chrono>
#include <future>
#include <system_error>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

double importSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Recognises a refusal by the prefix of an AppError's detail, so "personal-data-count" would
// match, while another exception type gives false. The swap relies on this text: a guard error
// with a different prefix would be reported as a failed replacement.
bool isPersonalDataRefusal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& error) {
        return error.detail().starts_with("personal-data-");
    } catch (...) {
        return false;
    }
}

// A CatalogSyncError as it is; anything else as `otherwise`.
[[noreturn]] void rethrowAsCatalogSyncError(const std::exception_ptr& failure, const CatalogSyncError& otherwise)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CatalogSyncError&) {
        throw;
    } catch (...) {
        throw otherwise;
    }
}

// A database at a.sqlite has its sidecars at a.sqlite-wal and a.sqlite-shm. They may go only after
// a full checkpoint and with the connection closed, since the log can hold committed pages the
// main file lacks. A failure here throws and so stops the import before the swap.
void removeSidecarsThrowing(const fs::path& database)
{
    for (const auto* suffix : {"-wal", "-shm"}) {
        std::error_code error;
        fs::remove(database.string() + suffix, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            throw fs::filesystem_error("cannot remove sidecar", database, error);
        }
    }
}

std::set<std::string> catalogSchemaTables(SQLiteDatabase& live)
{
    const auto tables = CatalogSnapshotStore(live).allTableNames();
    return {tables.begin(), tables.end()};
}

} // namespace

CatalogImportService::CatalogImportService(Options options, NotificationCenter& notifications)
    : m_options(std::move(options))
    , m_notifications(notifications)
{
}

CatalogImportService::~CatalogImportService() = default;

// Moves the file into a sibling folder under a random name, so earlier rejects are not
// overwritten, and then prunes that folder. Only the main file is kept; its sidecars are removed.
// Connections to the file must be closed first.
void CatalogImportService::quarantine(const fs::path& file)
{
    const auto folder = file.parent_path() / CatalogFileNames::quarantineFolder;
    fs::create_directories(folder);
    std::error_code error;
    // A file that is already gone is no error; the pruning still runs.
    if (fs::exists(file, error)) {
        const auto destination = folder / ("rejected-" + UUID::random().uuidString() + ".sqlite");
        CatalogArtifactLifecycle::removeIfExists(destination);
        moveFile(file, destination);
        CatalogArtifactLifecycle::removeSidecars(file);
    }
    CatalogArtifactLifecycle::pruneQuarantine(file.parent_path());
}

CatalogManifest CatalogImportService::importSnapshot(const fs::path& received, const CatalogManifest& manifest,
                                                     SQLiteDatabase& live, CatalogVersionDecision decision,
                                                     const StageCallback& onStage)
{
    // An unchanged catalog is deleted rather than quarantined, since it was not rejected for its
    // content; the caller still learns of it through an exception.
    if (decision == CatalogVersionDecision::identical) {
        CatalogArtifactLifecycle::removeIfExists(received);
        throw CatalogSyncError::catalogUnchanged();
    }
    if (decision == CatalogVersionDecision::schemaMismatch) {
        quarantine(received);
        throw CatalogSyncError::incompatibleSchema(manifest.schemaVersion);
    }
    const auto directory = received.parent_path();
    CatalogSnapshotValidator::hasEnoughStorage(manifest.databaseSize, directory,
                                               CatalogArtifactLifecycle::fileSize(live.filePath()));
    // Taken before staging writes anything, so that the later comparisons can show what staging or
    // the swap lost.
    const auto before = CatalogSnapshotStore(live).capturePersonalDataIntegritySnapshot();

    const auto validationStart = std::chrono::steady_clock::now();
    // Outside data: untrusted, so the checks and copies below run under a step budget, and the schema was compared
    // with ours before anything is written into the file.
    SQLiteDatabase staged(received);
    auto verification = beginValidation(received, manifest, live, staged);
    // Called from one of two places: at once when the checks are already done, or after the wait
    // when they run beside the staging. In the second case the logged time includes the staging.
    const auto validated = [&] {
        CatalogSyncLog::validation(manifest.catalogVersion, manifest.contentFingerprint,
                                   importSecondsSince(validationStart));
    };
    if (!verification) {
        validated();
    }
    if (onStage) {
        onStage("restoring-personal");
    }
    try {
        stage(staged, live, manifest);
        if (verification) {
            step("validation");
            // Moving the handle out leaves `verification` empty, so if the wait throws, the
            // handler below does not wait a second time.
            const auto pending = std::move(verification);
            pending->wait();
            validated();
        }
        checkStaged(staged, before);
        staged.close();
        step("sidecars");
        removeSidecarsThrowing(received);
    } catch (...) {
        auto failure = std::current_exception();
        if (verification) {
            // The file's own checks decide first: a staging that failed on a damaged file is the file's failure.
            try {
                verification->wait();
            } catch (...) {
                failure = std::current_exception();
            }
            verification.reset();
        }
        staged.close();
        quarantine(received);
        rethrowAsCatalogSyncError(failure, CatalogSyncError::personalDataTransplantFailed());
    }

    const auto installStart = std::chrono::steady_clock::now();
    if (onStage) {
        onStage("installing");
    }
    swap(live, received, before);

    if (onStage) {
        onStage("finalizing");
    }
    // A failed check restores the previous catalog, so that catalog's leftovers are cleared only
    // after this has passed.
    checkInstalled(live, manifest);
    CatalogArtifactLifecycle::removeSidecars(directory / CatalogFileNames::previous);
    CatalogArtifactLifecycle::pruneQuarantine(directory);
    // The new catalog is already installed here, so a failed re-link is logged and the import goes
    // on.
    try {
        PersonalSyncApplier(live).reassociatePendingCatalogLinks();
    } catch (const std::exception& error) {
        CatalogSyncLog::logger().error("[catalog.sync.install] pending catalog links not re-linked:", error);
    }
    const auto installed = commit(live, manifest);
    // Posted after the commit, so receivers that read the database find the new version already
    // recorded.
    m_notifications.post(NotificationName::catalogStoreDidReplace);
    CatalogSyncLog::install(manifest.catalogVersion, installed.cardCount, importSecondsSince(installStart));
    return installed;
}

// Returns a handle while the checks run beside the staging, or null when they have already passed.
// Either way `staged` is open on return.
std::unique_ptr<CatalogSnapshotValidator::DatabaseVerification>
CatalogImportService::beginValidation(const fs::path& received, const CatalogManifest& manifest, SQLiteDatabase& live,
                                      SQLiteDatabase& staged)
{
    const auto knownTables = catalogSchemaTables(live);
    try {
        // A file in write-ahead-log mode keeps its bytes while the staging writes go to the log: its checks run
        // beside the staging, on a read transaction begun before the first write.
        if (DatabaseFileSteps::isWriteAheadLogFile(received)) {
            try {
                staged.openUntrusted();
            } catch (const std::exception&) {
                // The checks below, run whole, tell what is wrong with the file.
            }
        }
        if (staged.isConnectionOpen()) {
            try {
                return CatalogSnapshotValidator::DatabaseVerification::start(received, manifest, supportedSchema,
                                                                             knownTables);
            } catch (...) {
                // Closed so that the handler below can move the file.
                staged.close();
                throw;
            }
        }
        CatalogSnapshotValidator::verifyDatabase(received, manifest, supportedSchema, knownTables);
    } catch (const CatalogSyncError&) {
        // A file of the announced bytes that is no catalog of ours is kept aside, never installed or retried.
        quarantine(received);
        throw;
    }
    // Reached only after the full check has passed, for a file not in log mode or one that could
    // not be opened earlier.
    staged.openUntrusted();
    return nullptr;
}

void CatalogImportService::stage(SQLiteDatabase& staged, SQLiteDatabase& live, const CatalogManifest& manifest)
{
    // The identity is settled and the live log is written back to its main file first, because the
    // transplant is given that file by path.
    step("identity");
    const auto deviceID = SyncOutboxStore(live).ensureInstallationIdentity(false);
    CatalogSnapshotStore(live).checkpointFully();
    step("transplant");
    CatalogSnapshotStore(staged).transplantPersonalTables(live.filePath());
    CatalogStore(staged).applyCatalogSnapshotMetadata(manifest, true);
    CatalogSnapshotStore(staged).stripDeviceLocalCatalogSyncMetadata();
    // Written after the strip of device-local values, so the sync mark and the device id set below
    // cannot be removed by it.
    CatalogStore(staged).markDesktopCatalogSync(std::chrono::system_clock::now());
    SettingsStore(staged).setMetadata("device_id", deviceID);
    SettingsStore(staged).setMetadata("device_id_owned", "1");
}

void CatalogImportService::checkStaged(SQLiteDatabase& staged, const PersonalDataIntegritySnapshot& before)
{
    step("staged-counts");
    PersonalDataIntegrityGuard::validateReplacement(
        before, CatalogSnapshotStore(staged).capturePersonalDataIntegritySnapshot());
    step("staged-integrity");
    // Both checks only read what the staging committed: the foreign keys on a second connection beside the
    // integrity check, whose verdict still comes first.
    SQLiteDatabase reader(staged.filePath());
    reader.openUntrustedSharedReadOnly();
    // The future is declared after `reader`, so it is destroyed first, and the future of an async
    // launch waits for its task on destruction. An exception below therefore cannot free the
    // reader while the task still uses it.
    auto violations = std::async(std::launch::async, [&reader] {
        auto found = CatalogSnapshotStore(reader).foreignKeyViolations();
        reader.close();
        return found;
    });
    const auto integrity = staged.integrityCheck();
    step("foreign-keys");
    if (integrity != "ok") {
        throw CatalogSyncError(CatalogSyncError::Kind::integrityCheckFailed);
    }
    // The get() also rethrows whatever the task threw. Orphans in personal tables are kept and
    // only logged, while a violation in a catalog table rejects the file: 2 personal and 0 catalog
    // pass, 0 personal and 1 catalog do not.
    const auto report = CatalogForeignKeyPolicy::classify(violations.get());
    if (!report.personalViolations.empty()) {
        CatalogSyncLog::logger().notice("[catalog.sync.cleanup] preserved personal foreign-key orphans count=" +
                                        std::to_string(report.personalViolations.size()));
    }
    if (!report.catalogViolations.empty()) {
        CatalogSyncLog::failure(CatalogSyncFailureCode::integrityCheckFailed, "foreign-keys", "phone");
        throw CatalogSyncError::catalogRelationshipCorrupt();
    }
    // Brings the staged writes into the main file; without it, removing the log afterwards would
    // lose them.
    CatalogSnapshotStore(staged).checkpointFully();
}

void CatalogImportService::swap(SQLiteDatabase& live, const fs::path& received,
                                const PersonalDataIntegritySnapshot& before)
{
    try {
        step("swap");
        CatalogSnapshotStore(live).replaceFileAtomically(received);
        PersonalDataIntegrityGuard::validateReplacement(
            before, CatalogSnapshotStore(live).capturePersonalDataIntegritySnapshot());
    } catch (...) {
        const auto failure = std::current_exception();
        quarantine(received);
        if (!isPersonalDataRefusal(failure)) {
            throw CatalogSyncError::atomicReplaceFailed();
        }
        // If the previous catalog cannot be put back, that outranks the refusal, and the caller
        // sees repositoryReopenFailed instead.
        try {
            CatalogSnapshotStore(live).restorePreviousCatalogIfPresent();
        } catch (...) {
            throw CatalogSyncError::repositoryReopenFailed();
        }
        throw CatalogSyncError::personalDataTransplantFailed();
    }
}

// Works on the swapped file: ensures its schema, then checks integrity and counts. A manifest of
// 500 cards against 499 found gives countMismatch, thrown to the caller after the previous catalog
// was put back. A failure that is no CatalogSyncError is reported as repositoryReopenFailed.
void CatalogImportService::checkInstalled(SQLiteDatabase& live, const CatalogManifest& manifest)
{
    try {
        step("schema");
        live.ensureSchema(m_options.applicationVersion);
        if (live.integrityCheck() != "ok") {
            throw CatalogSyncError(CatalogSyncError::Kind::integrityCheckFailed);
        }
        step("installed-counts");
        // Only counts are compared here; the installed fingerprint is read once, for the record the commit keeps.
        const auto report = CatalogStore(live).catalogIntegrityReport(CatalogStore::ReportFingerprint::omitted);
        if (report.officialCards != manifest.cardCount || report.officialSets != manifest.setCount ||
            report.officialSeries != manifest.seriesCount || report.duplicateSeriesIDs != 0 ||
            report.duplicateSetIDs != 0) {
            throw CatalogSyncError::countMismatch();
        }
    } catch (...) {
        const auto failure = std::current_exception();
        try {
            CatalogSnapshotStore(live).restorePreviousCatalogIfPresent();
        } catch (...) {
            throw CatalogSyncError::repositoryReopenFailed();
        }
        rethrowAsCatalogSyncError(failure, CatalogSyncError::repositoryReopenFailed());
    }
}

CatalogManifest CatalogImportService::commit(SQLiteDatabase& live, const CatalogManifest& manifest)
{
    step("commit");
    // Only its version and fingerprint are recorded: no pass over the whole file for its checksum.
    const auto installed =
        CatalogStore(live).currentCatalogManifest(manifest.source, CatalogStore::ManifestChecksum::omitted);
    // Falls back to the current time when the stored value gives no date.
    const auto syncedAt = ISO8601::date(SettingsStore(live).metadata("catalog_synced_from_mac_at"))
                              .value_or(std::chrono::system_clock::now());
    CatalogStore(live).commitSuccessfulCatalogNetworkSync(installed, syncedAt, std::nullopt);
    return installed;
}

// An exception from the probe travels like a failure of the step it names, through the same
// handlers.
void CatalogImportService::step(std::string_view name) const
{
    if (m_options.stepProbe) {
        m_options.stepProbe(name);
    }
}

} // namespace tessavane
