#include "data/database/sqlite_log_file_vfs.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

namespace tessavane {
namespace {

constexpr int frameHeaderSize = 24;

sqlite3_vfs* platformVFS = nullptr;
sqlite3_vfs logFileVFS{};
bool installed = false;

// Lives in the memory SQLite allocates for an open file; the platform's own file follows it.
struct LogFile {
    sqlite3_file base;
    sqlite3_file* platform;
    sqlite3_int64 heldOffset;
    unsigned char held[frameHeaderSize];
    unsigned char* joined;
    int joinedCapacity;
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

int writeHeld(LogFile* file)
{
    if (file->heldOffset < 0) {
        return SQLITE_OK;
    }
    const sqlite3_int64 offset = file->heldOffset;
    file->heldOffset = -1;
    return platformMethods(file).xWrite(file->platform, file->held, frameHeaderSize, offset);
}

bool reserveJoined(LogFile* file, int size)
{
    if (file->joinedCapacity >= size) {
        return true;
    }
    auto* grown = static_cast<unsigned char*>(sqlite3_realloc(file->joined, size));
    if (!grown) {
        return false;
    }
    file->joined = grown;
    file->joinedCapacity = size;
    return true;
}

int writeLog(sqlite3_file* handle, const void* data, int amount, sqlite3_int64 offset)
{
    auto* file = logFile(handle);
    if (file->heldOffset >= 0 && offset == file->heldOffset + frameHeaderSize &&
        reserveJoined(file, frameHeaderSize + amount)) {
        std::memcpy(file->joined, file->held, frameHeaderSize);
        std::memcpy(file->joined + frameHeaderSize, data, static_cast<std::size_t>(amount));
        const sqlite3_int64 start = file->heldOffset;
        file->heldOffset = -1;
        return platformMethods(file).xWrite(file->platform, file->joined, frameHeaderSize + amount, start);
    }
    if (const int result = writeHeld(file); result != SQLITE_OK) {
        return result;
    }
    if (amount == frameHeaderSize) {
        std::memcpy(file->held, data, frameHeaderSize);
        file->heldOffset = offset;
        return SQLITE_OK;
    }
    return platformMethods(file).xWrite(file->platform, data, amount, offset);
}

int closeLog(sqlite3_file* handle)
{
    auto* file = logFile(handle);
    const int held = writeHeld(file);
    const int closed = platformMethods(file).xClose(file->platform);
    sqlite3_free(file->joined);
    file->joined = nullptr;
    return held != SQLITE_OK ? held : closed;
}

// Every other call first writes a held header, then goes to the platform's file unchanged.
template <auto Member, typename... Args> int afterHeld(sqlite3_file* handle, Args... args)
{
    auto* file = logFile(handle);
    if (const int result = writeHeld(file); result != SQLITE_OK) {
        return result;
    }
    return (platformMethods(file).*Member)(file->platform, args...);
}

int readLog(sqlite3_file* handle, void* data, int amount, sqlite3_int64 offset)
{
    return afterHeld<&sqlite3_io_methods::xRead>(handle, data, amount, offset);
}

int truncateLog(sqlite3_file* handle, sqlite3_int64 size)
{
    return afterHeld<&sqlite3_io_methods::xTruncate>(handle, size);
}

int syncLog(sqlite3_file* handle, int flags)
{
    return afterHeld<&sqlite3_io_methods::xSync>(handle, flags);
}

int logSize(sqlite3_file* handle, sqlite3_int64* size)
{
    return afterHeld<&sqlite3_io_methods::xFileSize>(handle, size);
}

int lockLog(sqlite3_file* handle, int level)
{
    return afterHeld<&sqlite3_io_methods::xLock>(handle, level);
}

int unlockLog(sqlite3_file* handle, int level)
{
    return afterHeld<&sqlite3_io_methods::xUnlock>(handle, level);
}

int checkLogReservedLock(sqlite3_file* handle, int* reserved)
{
    return afterHeld<&sqlite3_io_methods::xCheckReservedLock>(handle, reserved);
}

int controlLog(sqlite3_file* handle, int operation, void* argument)
{
    return afterHeld<&sqlite3_io_methods::xFileControl>(handle, operation, argument);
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
    file->heldOffset = -1;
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
