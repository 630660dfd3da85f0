#include "data/database/database_file_steps.h"
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/portability/portability_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync/sync_store.h"
#include "domain/services/portability/backup_path_security.h"
#include "domain/services/portability/collection_backup_parts.h"
#include "domain/services/portability/collection_backup_service.h"
#include "domain/services/portability/collection_restore_switch.h"
#include "domain/services/portability/restore_safety_copies.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/volume_space.h"
#include "foundation/storage/product_brand.h"

#include <array>

namespace tessavane {
namespace {

// A file whose settings cannot be read had no sync switched on.
bool cloudSyncSwitchedOn(SQLiteDatabase& database)
{
    try {
        return SettingsStore(database).cloudSyncEnabled();
    } catch (const std::exception&) {
        return false;
    }
}

namespace fs = std::filesystem;

using collection_backup_parts::personalImageFolders;
using collection_backup_parts::refuse;

// The picture folders the backup holds, each to replace its live one whole.
std::vector<std::string> backupFolders(const BackupManifest& manifest)
{
    std::vector<std::string> folders;
    const auto holds = [&](const std::string& prefix) {
        const auto found = manifest.checksums.lower_bound(prefix);
        return found != manifest.checksums.end() && found->first.starts_with(prefix);
    };
    for (const char* folder : personalImageFolders) {
        if (holds(std::string(folder) + "/")) {
            folders.emplace_back(folder);
        }
    }
    for (const auto& entry : manifest.checksums) {
        static constexpr std::string_view cards = "Images/Cards/card.user.";
        if (entry.first.starts_with(cards)) {
            const auto folder = entry.first.substr(0, entry.first.rfind('/'));
            if (folders.empty() || folders.back() != folder) {
                folders.push_back(folder);
            }
        }
    }
    return folders;
}

// A file missing or of another kind counts nothing here: checking the files refuses it.
std::int64_t measuredSize(const fs::path& root, const BackupManifest& manifest)
{
    std::int64_t bytes = 0;
    const BackupPathSecurity::Resolver inBackup(root);
    for (const auto& entry : manifest.checksums) {
        std::error_code error;
        const auto size = fs::file_size(inBackup(entry.first), error);
        bytes += error ? 0 : static_cast<std::int64_t>(size);
    }
    return bytes;
}

// The staged place of each file the restore keeps: the database, and the pictures of the folders it replaces.
collection_backup_parts::CheckedCopyTarget stagedTargets(const CollectionRestoreSwitch& restoreSwitch,
                                                         const std::vector<std::string>& folders)
{
    // Each staged folder is found once, not once for each of its pictures.
    std::vector<std::pair<std::string, fs::path>> staged;
    for (const auto& folder : folders) {
        staged.emplace_back(folder + "/", restoreSwitch.stagedFolder(folder));
    }
    return [database = restoreSwitch.stagedDatabasePath(),
            staged = std::move(staged)](const std::string& relative) -> std::optional<fs::path> {
        if (relative == "collection.sqlite") {
            return database;
        }
        for (const auto& [prefix, folder] : staged) {
            if (relative.starts_with(prefix)) {
                return folder / fs::path(relative.substr(prefix.size()));
            }
        }
        return std::nullopt;
    };
}

} // namespace

void CollectionBackupService::setAvailableBytesProbe(
    std::function<std::optional<std::int64_t>(const std::filesystem::path&)> probe)
{
    m_availableBytes = std::move(probe);
}

void CollectionBackupService::setRestoreStepProbe(std::function<void(std::string_view step)> probe)
{
    m_restoreStepProbe = std::move(probe);
}

fs::path CollectionBackupService::destinationRoot(const fs::path& databasePath) const
{
    const auto live = fs::weakly_canonical(databasePath);
    if (live.filename() != ProductBrand::sqliteFileName) {
        return live.parent_path();
    }
    const auto root = fs::weakly_canonical(m_imageRoot);
    if (fs::weakly_canonical(root / ProductBrand::sqliteFileName) != live) {
        refuse("storage-root");
    }
    return root;
}

void CollectionBackupService::prepareRestoredDatabase(const fs::path& staged, const std::string& deviceID,
                                                      bool syncWasOn) const
{
    // Still a file from outside until it is checked: defensive, within the budget of copying a collection.
    SQLiteDatabase database(staged);
    database.setUntrustedStepBudget(SQLiteStepBudget::copyOperationSteps);
    database.openUntrusted();
    try {
        PortabilityStore store(database);
        store.setRestoredDeviceID(deviceID);
        if (database.foreignKeyViolationCount() != 0) {
            refuse("foreign-keys");
        }
        // The restored file's own switch counts too: it is the one in force once the file is in place.
        store.recordRestoreAndPauseSync(syncWasOn || cloudSyncSwitchedOn(database));
        database.close();
    } catch (...) {
        database.close();
        throw;
    }
}

void CollectionBackupService::stageDatabase(const CollectionRestoreSwitch& restoreSwitch,
                                            SQLiteDatabase& currentDatabase, const BackupManifest& manifest,
                                            const std::string& deviceID,
                                            const std::function<void(std::string_view)>& probe)
{
    const auto staged = restoreSwitch.stagedDatabasePath();
    collection_backup_parts::migrateToCurrentSchema(staged, m_appVersion.empty() ? manifest.appVersion : m_appVersion);
    if (!collection_backup_parts::carriesCatalog(staged)) {
        // A backup holds the collection without the catalog: the restored file is the live catalog with the backup's
        // personal data carried into it, as a catalog update carries it.
        const auto backup = restoreSwitch.stagedBackupPath();
        requireSpace(restoreSwitch, static_cast<std::int64_t>(fs::file_size(currentDatabase.filePath())));
        fs::rename(staged, backup);
        probe("stage-catalog");
        collection_backup_parts::mergeIntoLiveCatalog(currentDatabase, backup, staged);
        DatabaseFileSteps::removeIfPresent(backup);
    }
    prepareRestoredDatabase(staged, deviceID, cloudSyncSwitchedOn(currentDatabase));
}

void CollectionBackupService::requireSpace(const CollectionRestoreSwitch& restoreSwitch, std::int64_t bytes) const
{
    const auto folder = restoreSwitch.stagedDatabasePath().parent_path();
    const auto available = m_availableBytes ? m_availableBytes(folder) : VolumeSpace::availableBytes(folder);
    if (!available || *available < bytes) {
        refuse("space");
    }
}

void CollectionBackupService::restore(const fs::path& chosen, SQLiteDatabase& currentDatabase)
{
    const auto root = fs::weakly_canonical(backupFolder(chosen));
    const auto manifest = readManifest(root);
    collection_backup_parts::checkLayout(root, manifest);
    const auto destination = destinationRoot(currentDatabase.filePath());
    const CollectionRestoreSwitch restoreSwitch(currentDatabase.filePath(), m_imageRoot);
    requireSpace(restoreSwitch, measuredSize(root, manifest));
    const auto deviceID = SyncStore(currentDatabase).ensureInstallationIdentity(false);
    const auto probe = [this](std::string_view step) {
        if (m_restoreStepProbe) {
            m_restoreStepProbe(step);
        }
    };

    restoreSwitch.recoverInterrupted();
    restoreSwitch.discardStaged();
    const auto folders = manifest.includesImages ? backupFolders(manifest) : std::vector<std::string>{};
    try {
        // One read of each named file checks it and stages what the restore keeps. The staged database is the
        // checked file itself, nothing beside it: no log of another connection is carried over, and its checks hold
        // for the bytes put in place.
        collection_backup_parts::checkNamedFiles(root, manifest, stagedTargets(restoreSwitch, folders));
        collection_backup_parts::checkDatabase(restoreSwitch.stagedDatabasePath(),
                                               collection_backup_parts::DatabaseCheck::schemaAndPages);
        stageDatabase(restoreSwitch, currentDatabase, manifest, deviceID, probe);
    } catch (...) {
        restoreSwitch.discardStaged();
        throw;
    }

    const auto lock = currentDatabase.exclusiveAccess();
    const auto safety = destination / RestoreSafetyCopies::newName();
    currentDatabase.execute("PRAGMA wal_checkpoint(FULL);");
    currentDatabase.close();
    try {
        restoreSwitch.switchTo(safety, folders, probe);
    } catch (...) {
        // Either the live file stands as it was, or the restored one is in place and the launch's recovery moves
        // the pictures that did not follow yet.
        currentDatabase.open();
        throw;
    }
    currentDatabase.open();
    RestoreSafetyCopies::markMade(safety);
    RestoreSafetyCopies::keepNewest(destination, RestoreSafetyCopies::keptAfterRestore);
    CollectionStore(currentDatabase).realignCollectionSearchRows();
    CollectionStore(currentDatabase).realignCollectionStacks();
    CatalogStore(currentDatabase).repairEmptyCardsSearchIndexIfPresent();
}

} // namespace tessavane
