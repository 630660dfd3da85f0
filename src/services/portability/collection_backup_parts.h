#pragma once

#include "foundation/errors/app_error.h"
#include "models/portability/backup_manifest.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {
class SQLiteDatabase;
}

namespace tessavane::collection_backup_parts {

// The personal picture folders a backup may hold, as paths below the storage root.
inline constexpr std::array<const char*, 3> personalImageFolders{"Images/Collection", "Images/Scans",
                                                                 "Images/Condition"};

// Every refusal of a backup or restore names its reason as a database error the screens word.
[[noreturn]] inline void refuse(const char* reason)
{
    throw AppError::database(reason);
}

// Where a copy of a file the manifest names goes while it is checked, and the live file that may hold the same bytes
// already (then nothing is copied).
struct CheckedCopy {
    std::filesystem::path target;
    std::optional<std::filesystem::path> twin;
};
// The copy of each file the manifest names; none to check it only.
using CheckedCopyTarget = std::function<std::optional<CheckedCopy>(const std::string& relative)>;

// What is checked before any named file is read: the manifest's format and version, the database's presence, no
// symbolic link below the folder.
void checkLayout(const std::filesystem::path& root, const BackupManifest& manifest);
// Reads every file the manifest names once, hashing it and looking for credential names, and copies it where
// `copyTarget` says (unless its twin holds it already): a digest that differs is "checksum", then a credential anywhere
// "secrets".
void checkNamedFiles(const std::filesystem::path& root, const BackupManifest& manifest,
                     const CheckedCopyTarget& copyTarget);
// How far a backup's database is checked.
enum class DatabaseCheck {
    // It opens untrusted, with no code in its schema.
    schema,
    // That, and whole pages by its integrity check.
    schemaAndPages,
};
// A database file as a backup must hold it; refusals "database", "no-collection" (no tables, or not a collection's)
// and "integrity".
void checkDatabase(const std::filesystem::path& file, DatabaseCheck depth);

// Brings a backup's staged database to this build's schema: refused "database" when it does not take it (tables
// of the same names with other columns, say), before anything live changes.
void migrateToCurrentSchema(const std::filesystem::path& file, const std::string& appVersion);
// Whether a backup's database carries a catalog of its own: backups made before they left the catalog out do.
bool carriesCatalog(const std::filesystem::path& file);
// Builds the database to restore at `staged` from the live file's catalog and the personal rows, the user's own
// cards, sets and series and the personal metadata of the backup's database at `backup`, both checked and migrated.
// Refused "catalog-missing-cards" when the backup names catalog rows the live catalog lacks, "integrity" when a
// personal row did not come over.
void mergeIntoLiveCatalog(SQLiteDatabase& live, const std::filesystem::path& backup,
                          const std::filesystem::path& staged);

} // namespace tessavane::collection_backup_parts
