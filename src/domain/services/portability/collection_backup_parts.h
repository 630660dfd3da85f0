#pragma once

#include "domain/models/portability/backup_manifest.h"
#include "foundation/errors/app_error.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessavane::collection_backup_parts {

// The personal picture folders a backup may hold, as paths below the storage root.
inline constexpr std::array<const char*, 3> personalImageFolders{"Images/Collection", "Images/Scans",
                                                                 "Images/Condition"};

// Every refusal of a backup or restore names its reason as a database error the screens word.
[[noreturn]] inline void refuse(const char* reason)
{
    throw AppError::database(reason);
}

// Where a copy of a file the manifest names goes while it is checked; none to check it only.
using CheckedCopyTarget = std::function<std::optional<std::filesystem::path>(const std::string& relative)>;

// What is checked before any named file is read: the manifest's format and version, the database's presence, no
// symbolic link below the folder.
void checkLayout(const std::filesystem::path& root, const BackupManifest& manifest);
// Reads every file the manifest names once, hashing it and looking for credential names, and copies it where
// `copyTarget` says: a digest that differs is "checksum", then a credential anywhere "secrets".
void checkNamedFiles(const std::filesystem::path& root, const BackupManifest& manifest,
                     const CheckedCopyTarget& copyTarget);
// How far a backup's database is checked.
enum class DatabaseCheck {
    // It opens untrusted, with no code in its schema.
    schema,
    // That, and whole pages by its integrity check.
    schemaAndPages,
};
// A database file as a backup must hold it; refusals "database" and "integrity".
void checkDatabase(const std::filesystem::path& file, DatabaseCheck depth);

} // namespace tessavane::collection_backup_parts
