/*
 * Small file operations for swapping a database file, each choosing a copy where the cheaper link
 * or rename is not possible. They share no state; the order of calls is up to the caller.
 */
#include "data/database/database_file_steps.h"

#include "foundation/files/atomic_file.h"

#include <array>
#include <cstring>
#include <fstream>

namespace tessavane::DatabaseFileSteps {

void removeIfPresent(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        throw std::filesystem::filesystem_error("cannot remove", path, error);
    }
}

// SQLite finds these files by name, so a log left from another database could be applied to the
// new one.
void removeSidecars(const std::filesystem::path& databasePath)
{
    removeIfPresent(databasePath.string() + "-wal");
    removeIfPresent(databasePath.string() + "-shm");
}

void keepSecondName(const std::filesystem::path& databasePath, const std::filesystem::path& keptPath)
{
    std::error_code linkError;
    // Fails when the kept name already exists or the file system has no hard links; the copy then
    // covers both cases.
    std::filesystem::create_hard_link(databasePath, keptPath, linkError);
    if (linkError) {
        AtomicFile::replaceWithCopy(keptPath, databasePath);
    }
}

void moveOverLive(const std::filesystem::path& incomingPath, const std::filesystem::path& databasePath)
{
    try {
        AtomicFile::moveIntoPlace(incomingPath, databasePath);
        return;
    } catch (const std::filesystem::filesystem_error& error) {
        if (error.code() != std::errc::cross_device_link) {
            throw;
        }
    }
    AtomicFile::replaceWithCopy(databasePath, incomingPath);
    // The live name already holds the new content, so a leftover source is no reason to report
    // failure.
    std::error_code ignored;
    std::filesystem::remove(incomingPath, ignored);
}

bool isWriteAheadLogFile(const std::filesystem::path& databasePath)
{
    // The header's magic text, then its write and read format versions at bytes 18 and 19: 2 for the log.
    std::array<char, 20> header{};
    std::ifstream file(databasePath, std::ios::binary);
    if (!file.read(header.data(), header.size())) {
        return false;
    }
    // Sixteen bytes cover the fifteen characters and the closing zero byte.
    return std::memcmp(header.data(), "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

} // namespace tessavane::DatabaseFileSteps
