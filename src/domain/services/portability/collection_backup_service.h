#pragma once

#include "domain/models/portability/backup_manifest.h"

#include <filesystem>
#include <string>

namespace tessavane {

class SQLiteDatabase;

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
    // manifest; verified before it is returned.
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
    // Whether a file the manifest names holds the name of a stored credential.
    static bool archiveContainsSecrets(const std::filesystem::path& folder, const BackupManifest& manifest);

    static constexpr std::uintmax_t maximumManifestBytes = std::uintmax_t{64} << 20;

private:
    SQLiteDatabase& m_db;
    std::filesystem::path m_imageRoot;
    std::string m_appVersion;
};

} // namespace tessavane
