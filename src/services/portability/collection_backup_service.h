#pragma once

#include "models/portability/backup_manifest.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

class CollectionRestoreSwitch;
class SQLiteDatabase;

namespace collection_backup_parts {
enum class DatabaseCheck;
}

// Writes personal backup folders of the main database and the user's images, and checks them. A backup is a plain
// folder, never an archive to unpack: "collection.sqlite", "manifest.json" with the SHA-256 of every file, and with
// images the personal picture folders. Refusals are AppError::database with a short reason ("manifest", "checksum",
// "path", "secrets", "database", "integrity", ...).
class CollectionBackupService {
public:
    CollectionBackupService(SQLiteDatabase& database, std::filesystem::path imageRoot, std::string appVersion)
        : m_db(database)
        , m_imageRoot(std::move(imageRoot))
        , m_appVersion(std::move(appVersion))
    {
    }

    // A folder "TessavaneBackup-<UTC day>-<8 hex digits>" inside the parent: a consistent copy of the database
    // (its analytics history emptied unless `includeAnalytics`), the personal images when `includeImages`, then the
    // manifest; checked as verify does before it is returned, the copy's pages left to the integrity check of the
    // live database it was rebuilt from.
    BackupResult createPersonalBackup(bool includeImages, bool includeAnalytics,
                                      const std::filesystem::path& destinationParent);

    // The backup folder a choice stands for: the folder itself, or the folder of its "manifest.json". Any other file
    // (an archive, a database) is refused "manifest".
    static std::filesystem::path backupFolder(const std::filesystem::path& chosen);
    // The folder's manifest: missing, over 64 MiB, nested too deep or not decodable is "manifest".
    static BackupManifest readManifest(const std::filesystem::path& folder);
    // Checks the folder against the manifest: its format and version, every checksummed file (hashed in one read
    // that also looks for credential names), no symbolic link below the folder, and a database that opens untrusted
    // with no trigger or view and passes its integrity check.
    static void verify(const std::filesystem::path& folder, const BackupManifest& manifest);

    // Puts a verified backup in place of the live data, all or nothing. Everything is prepared first: the whole new
    // database on a staged copy beside the live file (this installation's device id, integrity and foreign-key
    // checks, the "restored" activity, an empty outbox, sync paused with the reason "restored") and the backup's
    // picture folders staged beside the live ones; then the switch of CollectionRestoreSwitch. The replaced database
    // stays as "catalog.safety-<UUID>.sqlite". Refusals before anything changes: those of verify, "storage-root",
    // "space", "integrity", "foreign-keys". Before the switch the live file is settled: a phone batch being read is
    // ended, and "collection-in-use" or "checkpoint-busy" refuse the restore when the file cannot be made whole.
    void restore(const std::filesystem::path& chosen, SQLiteDatabase& currentDatabase);

    // Test seams: the free bytes of a folder, and a call before each file step of the switch.
    void setAvailableBytesProbe(std::function<std::optional<std::int64_t>(const std::filesystem::path&)> probe);
    void setRestoreStepProbe(std::function<void(std::string_view step)> probe);
    // How long a restore waits for a reader of the live file to be let go before it refuses.
    void setReaderPatience(std::chrono::milliseconds patience) { m_readerPatience = patience; }
    static constexpr std::chrono::milliseconds defaultReaderPatience{10'000};

    static constexpr std::uintmax_t maximumManifestBytes = std::uintmax_t{64} << 20;

private:
    static void checkFolder(const std::filesystem::path& folder, const BackupManifest& manifest,
                            collection_backup_parts::DatabaseCheck databaseCheck);
    // The folder of the live database: beside the storage root's "catalog.sqlite", or any other file's own folder.
    std::filesystem::path destinationRoot(const std::filesystem::path& databasePath) const;
    // The staged database as it is to be restored: migrated, carried into the live catalog when it holds none of
    // its own, then given this installation's identity, checked and marked restored.
    void stageDatabase(const CollectionRestoreSwitch& restoreSwitch, SQLiteDatabase& currentDatabase,
                       const BackupManifest& manifest, const std::string& deviceID,
                       const std::function<void(std::string_view)>& probe);
    // `syncWasOn`: cloud sync was on for the collection being replaced.
    void prepareRestoredDatabase(const std::filesystem::path& staged, const std::string& deviceID,
                                 bool syncWasOn) const;
    void requireSpace(const CollectionRestoreSwitch& restoreSwitch, std::int64_t bytes) const;

    std::function<std::optional<std::int64_t>(const std::filesystem::path&)> m_availableBytes;
    std::function<void(std::string_view)> m_restoreStepProbe;
    std::chrono::milliseconds m_readerPatience = defaultReaderPatience;
    SQLiteDatabase& m_db;
    std::filesystem::path m_imageRoot;
    std::string m_appVersion;
};

} // namespace tessavane
