#include "data/database/sqlite_log_file_vfs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace tessavane {
namespace {

constexpr int frameHeaderSize = 24;
// The platform's layer takes writes under 128 KiB; a larger transaction is written in pieces of up to this size.
constexpr int pendingLimit = 127 * 1024;

sqlite3_vfs* platformVFS = nullptr;
sqlite3_vfs logFileVFS{};
bool installed = false;

// Lives in the memory SQLite allocates for an open file; the platform's own file follows it.
struct LogFile {
    sqlite3_file base;
    sqlite3_file* platform;
    // Bytes written by SQLite but not yet by the platform: one run starting at `pendingOffset`.
    unsigned char* pending;
    int pendingSize;
    int pendingCapacity;
    sqlite3_int64 pendingOffset;
    // The last write was the header of a frame that ends a transaction, so the page after it completes the commit.
    bool commitHeaderPending;
};

constexpr std::size_t platformFileOffset = (sizeof(LogFile) + 15) & ~std::size_t{15};

LogFile* logFile(sqlite3_file* file)
{
    return reinterpret_cast<LogFile*>(file);
}

const sqlite3_io_methods& platformMethods(const LogFile* file)
{
    return *file->platform->pMethods;
}

int writePending(LogFile* file)
{
    if (file->pendingSize == 0) {
        return SQLITE_OK;
    }
    const int size = file->pendingSize;
    file->pendingSize = 0;
    return platformMethods(file).xWrite(file->platform, file->pending, size, file->pendingOffset);
}

bool reservePending(LogFile* file, int size)
{
    if (file->pendingCapacity >= size) {
        return true;
    }
    const int capacity = std::max(size, std::min(2 * file->pendingCapacity, pendingLimit));
    auto* grown = static_cast<unsigned char*>(sqlite3_realloc(file->pending, capacity));
    if (!grown) {
        return false;
    }
    file->pending = grown;
    file->pendingCapacity = capacity;
    return true;
}

// A frame header's second word is the database size after a commit, and zero in every other frame.
bool endsTransaction(const void* header)
{
    const auto* bytes = static_cast<const unsigned char*>(header);
    return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

int writeLog(sqlite3_file* handle, const void* data, int amount, sqlite3_int64 offset)
{
    auto* file = logFile(handle);
    const bool completesCommit = file->commitHeaderPending && amount != frameHeaderSize;
    file->commitHeaderPending = amount == frameHeaderSize && endsTransaction(data);
    const bool continuesRun = file->pendingSize == 0 || offset == file->pendingOffset + file->pendingSize;
    if (!continuesRun || file->pendingSize + amount > pendingLimit) {
        if (const int result = writePending(file); result != SQLITE_OK) {
            return result;
        }
    }
    if (amount > pendingLimit || !reservePending(file, file->pendingSize + amount)) {
        if (const int result = writePending(file); result != SQLITE_OK) {
            return result;
        }
        return platformMethods(file).xWrite(file->platform, data, amount, offset);
    }
    if (file->pendingSize == 0) {
        file->pendingOffset = offset;
    }
    std::memcpy(file->pending + file->pendingSize, data, static_cast<std::size_t>(amount));
    file->pendingSize += amount;
    // Other connections may read the commit as soon as SQLite returns from its last frame.
    return completesCommit ? writePending(file) : SQLITE_OK;
}

int closeLog(sqlite3_file* handle)
{
    auto* file = logFile(handle);
    const int written = writePending(file);
    const int closed = platformMethods(file).xClose(file->platform);
    sqlite3_free(file->pending);
    file->pending = nullptr;
    return written != SQLITE_OK ? written : closed;
}

// Every other call first writes what is pending, then goes to the platform's file unchanged.
template <auto Member, typename... Args> int afterPending(sqlite3_file* handle, Args... args)
{
    auto* file = logFile(handle);
    file->commitHeaderPending = false;
    if (const int result = writePending(file); result != SQLITE_OK) {
        return result;
    }
    return (platformMethods(file).*Member)(file->platform, args...);
}

int readLog(sqlite3_file* handle, void* data, int amount, sqlite3_int64 offset)
{
    return afterPending<&sqlite3_io_methods::xRead>(handle, data, amount, offset);
}

int truncateLog(sqlite3_file* handle, sqlite3_int64 size)
{
    return afterPending<&sqlite3_io_methods::xTruncate>(handle, size);
}

int syncLog(sqlite3_file* handle, int flags)
{
    return afterPending<&sqlite3_io_methods::xSync>(handle, flags);
}

int logSize(sqlite3_file* handle, sqlite3_int64* size)
{
    return afterPending<&sqlite3_io_methods::xFileSize>(handle, size);
}

int lockLog(sqlite3_file* handle, int level)
{
    return afterPending<&sqlite3_io_methods::xLock>(handle, level);
}

int unlockLog(sqlite3_file* handle, int level)
{
    return afterPending<&sqlite3_io_methods::xUnlock>(handle, level);
}

int checkLogReservedLock(sqlite3_file* handle, int* reserved)
{
    return afterPending<&sqlite3_io_methods::xCheckReservedLock>(handle, reserved);
}

int controlLog(sqlite3_file* handle, int operation, void* argument)
{
    return afterPending<&sqlite3_io_methods::xFileControl>(handle, operation, argument);
}

int logSectorSize(sqlite3_file* handle)
{
    auto* file = logFile(handle);
    return platformMethods(file).xSectorSize(file->platform);
}

int logDeviceCharacteristics(sqlite3_file* handle)
{
    auto* file = logFile(handle);
    return platformMethods(file).xDeviceCharacteristics(file->platform);
}

// A log file is never shared-memory mapped nor memory-mapped, so version 1 of the methods is all it needs.
const sqlite3_io_methods logMethods{
    .iVersion = 1,
    .xClose = closeLog,
    .xRead = readLog,
    .xWrite = writeLog,
    .xTruncate = truncateLog,
    .xSync = syncLog,
    .xFileSize = logSize,
    .xLock = lockLog,
    .xUnlock = unlockLog,
    .xCheckReservedLock = checkLogReservedLock,
    .xFileControl = controlLog,
    .xSectorSize = logSectorSize,
    .xDeviceCharacteristics = logDeviceCharacteristics,
};

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* handle, int flags, int* outFlags)
{
    if ((flags & SQLITE_OPEN_WAL) == 0) {
        return platformVFS->xOpen(platformVFS, name, handle, flags, outFlags);
    }
    auto* file = logFile(handle);
    std::memset(file, 0, sizeof(LogFile));
    file->platform = reinterpret_cast<sqlite3_file*>(reinterpret_cast<unsigned char*>(handle) + platformFileOffset);
    const int result = platformVFS->xOpen(platformVFS, name, file->platform, flags, outFlags);
    if (result != SQLITE_OK) {
        if (file->platform->pMethods) {
            file->platform->pMethods->xClose(file->platform);
        }
        handle->pMethods = nullptr;
        return result;
    }
    handle->pMethods = &logMethods;
    return SQLITE_OK;
}

} // namespace

bool SQLiteLogFileVFS::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        platformVFS = sqlite3_vfs_find(nullptr);
        if (!platformVFS) {
            return;
        }
        logFileVFS = *platformVFS;
        logFileVFS.pNext = nullptr;
        logFileVFS.zName = "tessavane-log-file";
        logFileVFS.szOsFile = static_cast<int>(platformFileOffset) + platformVFS->szOsFile;
        logFileVFS.xOpen = openFile;
        installed = sqlite3_vfs_register(&logFileVFS, 1) == SQLITE_OK;
    });
    return installed;
}

} // namespace tessavane
