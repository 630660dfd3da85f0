#pragma once

#include <filesystem>

namespace tessavane {

// The file steps that put a finished database file in place of the live one, for the catalog swap and the restore
// alike: each leaves the live name holding a whole file.
namespace DatabaseFileSteps {

// Removes a file or folder where present; a failed removal throws.
void removeIfPresent(const std::filesystem::path& path);
// The "-wal" and "-shm" files beside the database.
void removeSidecars(const std::filesystem::path& databasePath);
// A second name for the live file's content (a hard link, else a copy); the live name is never taken away.
void keepSecondName(const std::filesystem::path& databasePath, const std::filesystem::path& keptPath);
// One durable rename over the live name; from another file system the file is first copied beside it. When this
// throws, the live file is as it was.
void moveOverLive(const std::filesystem::path& incomingPath, const std::filesystem::path& databasePath);
// True when the file's header marks a database in write-ahead-log mode: opening it for writing then changes no byte
// of the file, and its writes go to the log until a checkpoint.
bool isWriteAheadLogFile(const std::filesystem::path& databasePath);

} // namespace DatabaseFileSteps

} // namespace tessavane
