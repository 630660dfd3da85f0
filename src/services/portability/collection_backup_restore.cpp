#include "data/database/database_file_steps.h"
#include "data/database/sqlite_database.h"
#include "data/database/sqlite_step_budget.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/portability/portability_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/file_move.h"
#include "foundation/files/volume_space.h"
#include "foundation/storage/product_brand.h"
#include "services/portability/backup_path_security.h"
#include "services/portability/collection_backup_parts.h"
#include "services/portability/collection_backup_service.h"
#include "services/portability/collection_restore_switch.h"
#include "services/portability/restore_safety_copies.h"

#include <array>
#include <memory>
#include <set>
#include <unordered_map>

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

// The picture folders the backup holds, each to replace its live one whole, with the files it holds below each.
std::vector<RestoredPictureFolder> backupFolders(const BackupManifest& manifest)
{
    std::vector<RestoredPictureFolder> folders;
    const auto filesBelow = [&](const std::string& folder) {
        const auto prefix = folder + "/";
        std::vector<std::string> files;
        for (auto entry = manifest.checksums.lower_bound(prefix);
             entry != manifest.checksums.end() && entry->first.starts_with(prefix); ++entry) {
            files.push_back(entry->first.substr(prefix.size()));
        }
        return files;
    };
    for (const char* folder : personalImageFolders) {
        if (auto files = filesBelow(folder); !files.empty()) {
            folders.push_back({folder, std::move(files)});
        }
    }
    // Only ever one user card's folder: the checked names below "Images/Cards" are all one card's pictures.
    std::set<std::string_view> cardFolders;
    for (const auto& entry : manifest.checksums) {
        if (CollectionRestoreSwitch::isUserCardPictureName(entry.first)) {
            cardFolders.insert(CollectionRestoreSwitch::userCardFolderOf(entry.first));
        }
    }
    for (const auto folder : cardFolders) {
        folders.push_back({std::string(folder), filesBelow(std::string(folder))});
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

// Whether every folder from a live picture folder down to a file's own is a real folder, no link, each looked at
// once: only a file reached so may stay in place.
class RealFolderChains {
public:
    bool reaches(const fs::path& root, const std::string& below)
    {
        for (auto slash = below.find('/'); slash != std::string::npos; slash = below.find('/', slash + 1)) {
            if (!isRealFolder(root, below.substr(0, slash))) {
                return false;
            }
        }
        return isRealFolder(root, {});
    }

private:
    bool isRealFolder(const fs::path& root, const std::string& relative)
    {
        auto folder = relative.empty() ? root : root / relative;
        if (const auto known = m_known.find(folder.native()); known != m_known.end()) {
            return known->second;
        }
        std::error_code error;
        const bool real = fs::is_directory(fs::symlink_status(folder, error));
        return m_known.emplace(folder.native(), real).first->second;
    }

    std::unordered_map<std::string, bool> m_known;
};

// The staged place of each file the restore keeps: the database, and the pictures of the folders it replaces. A
// picture whose live file holds the same bytes is not staged: it stays where it is.
collection_backup_parts::CheckedCopyTarget stagedTargets(const CollectionRestoreSwitch& restoreSwitch,
                                                         const std::vector<RestoredPictureFolder>& folders)
{
    struct Place {
        std::string prefix;
        fs::path staged;
        fs::path live;
    };
    // Each folder is found once, not once for each of its pictures.
    std::vector<Place> places;
    for (const auto& folder : folders) {
        places.push_back({folder.relative + "/", restoreSwitch.stagedFolder(folder.relative),
                          restoreSwitch.liveFolder(folder.relative)});
    }
    return [database = restoreSwitch.stagedDatabasePath(), places = std::move(places),
            chains = std::make_shared<RealFolderChains>()](
               const std::string& relative) -> std::optional<collection_backup_parts::CheckedCopy> {
        if (relative == "collection.sqlite") {
            return collection_backup_parts::CheckedCopy{.target = database, .twin = std::nullopt};
        }
        for (const auto& place : places) {
            if (relative.starts_with(place.prefix)) {
                const auto below = relative.substr(place.prefix.size());
                auto twin =
                    chains->reaches(place.live, below) ? std::optional(place.live / fs::path(below)) : std::nullopt;
                return collection_backup_parts::CheckedCopy{.target = place.staged / fs::path(below),
                                                            .twin = std::move(twin)};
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
        moveFile(staged, backup);
        probe("stage-catalog");
        collection_backup_parts::mergeIntoLiveCatalog(currentDatabase, backup, staged);
        DatabaseFileSteps::removeIfPresent(backup);
        DatabaseFileSteps::removeSidecars(backup);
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
    const auto deviceID = SyncOutboxStore(currentDatabase).ensureInstallationIdentity(false);
    const auto probe = [this](std::string_view step) {
        if (m_restoreStepProbe) {
            m_restoreStepProbe(step);
        }
    };

    restoreSwitch.recoverInterrupted();
    restoreSwitch.discardStaged();
    const auto folders = manifest.includesImages ? backupFolders(manifest) : std::vector<RestoredPictureFolder>{};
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
    try {
        PortabilityStore(currentDatabase).settleLiveFileForReplacement(m_readerPatience);
    } catch (...) {
        restoreSwitch.discardStaged();
        throw;
    }
    currentDatabase.close();
    try {
        restoreSwitch.switchTo(safety, folders, probe);
    } catch (...) {
        // Either the live file stands as it was, or the restored one is in place and the launch's recovery moves
        // the pictures that did not follow yet.
        if (!restoreSwitch.databaseMoved()) {
            restoreSwitch.discardStaged();
        }
        currentDatabase.open();
        throw;
    }
    currentDatabase.open();
    // Nothing the restore staged outlives it.
    restoreSwitch.discardStaged();
    RestoreSafetyCopies::markMade(safety);
    RestoreSafetyCopies::keepNewest(destination, RestoreSafetyCopies::keptAfterRestore);
    CollectionStore(currentDatabase).realignCollectionSearchRows();
    CollectionStore(currentDatabase).realignCollectionStacks();
    CatalogStore(currentDatabase).repairEmptyCardsSearchIndexIfPresent();
}

} // namespace tessavane
