#include "foundation/files/atomic_file.h"

#include "foundation/files/file_descriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <set>
#include <stdlib.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessavane {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

void writeAll(int descriptor, std::string_view bytes, const std::filesystem::path& path)
{
    writeEveryByte(descriptor, bytes, path, "cannot write file");
}

void syncDescriptor(int descriptor, const std::filesystem::path& path)
{
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR) {
            throwFileError("cannot flush file", path);
        }
    }
}

// Without this the rename itself may be lost in a power cut, bringing the old file back.
void syncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        throwFileError("cannot open folder to flush", folder);
    }
    const int result = ::fsync(descriptor);
    const int error = errno;
    ::close(descriptor);
    // Some file systems cannot flush a folder; the rename is then as durable as they make it.
    if (result != 0 && error != EINVAL && error != ENOTSUP) {
        throwFileError("cannot flush folder", folder, error);
    }
}

void renameOver(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        throw std::filesystem::filesystem_error("cannot move file into place", from, to,
                                                std::error_code(error, std::generic_category()));
    }
}

int openToFlush(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throwFileError("cannot open file to flush", path);
    }
    return descriptor;
}

void flushFile(const std::filesystem::path& path)
{
    const int descriptor = openToFlush(path);
    try {
        syncDescriptor(descriptor, path);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
}

// Calls flush(index) for every index, each exactly as alone, on several threads when there are many: the disk serves
// flushes that wait at the same time with one flush of its cache, so a long list costs a few of them rather than one a
// file. Every call has ended when this returns; then the failure of the lowest index, if any, is rethrown.
template <typename Flush> void flushEach(std::size_t count, const Flush& flush)
{
    constexpr std::size_t leastPerThread = 16;
    constexpr std::size_t mostThreads = 16;
    const auto threads = std::min(mostThreads, count / leastPerThread);
    if (threads <= 1) {
        for (std::size_t index = 0; index < count; ++index) {
            flush(index);
        }
        return;
    }
    std::vector<std::exception_ptr> failures(count);
    std::atomic_size_t next{0};
    const auto work = [&] {
        for (auto index = next++; index < count; index = next++) {
            try {
                flush(index);
            } catch (...) {
                failures[index] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try {
        while (workers.size() + 1 < threads) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads share the list; this one takes part in any case.
    }
    work();
    for (auto& worker : workers) {
        worker.join();
    }
    for (const auto& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target)
    : m_target(std::move(target))
{
    const auto folder = folderOf(m_target);
    std::filesystem::create_directories(folder);
    // mkostemp opens with O_EXCL and mode 0600, so the name is ours alone and nobody else reads the bytes.
    std::string name = (folder / ("." + m_target.filename().string() + ".tmp-XXXXXX")).string();
    m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_descriptor < 0) {
        throwFileError("cannot create temporary file", name);
    }
    m_temporary = std::move(name);
}

AtomicFile::AtomicFile(std::filesystem::path target, const std::string& temporaryName)
    : m_target(std::move(target))
{
    const auto folder = folderOf(m_target);
    std::filesystem::create_directories(folder);
    auto name = folder / temporaryName;
    m_descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_descriptor < 0) {
        throwFileError("cannot create temporary file", name);
    }
    m_temporary = std::move(name);
}

AtomicFile::~AtomicFile()
{
    closeDescriptor();
    if (!m_committed) {
        ::unlink(m_temporary.c_str());
    }
}

void AtomicFile::closeDescriptor()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

void AtomicFile::write(std::string_view bytes)
{
    // In pieces, each handed to the disk once written, so the flush of a large file at commit() waits only for the
    // last of them rather than for the whole file.
    while (!bytes.empty()) {
        const auto piece = bytes.substr(0, writebackBytes);
        writeAll(m_descriptor, piece, m_temporary);
        bytes.remove_prefix(piece.size());
        m_written += piece.size();
        if (m_written - m_writebackFrom >= writebackBytes) {
            startWriteback();
        }
    }
}

void AtomicFile::startWriteback()
{
    // Only an early start, so a failure is left to the flush that commit() does anyway.
    ::sync_file_range(m_descriptor, static_cast<off_t>(m_writebackFrom),
                      static_cast<off_t>(m_written - m_writebackFrom), SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = m_written;
}

void AtomicFile::copyFrom(const std::filesystem::path& source)
{
    const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        throwFileError("cannot open file to copy", source);
    }
    char buffer[1 << 16];
    while (true) {
        const auto count = ::read(input, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            const int error = errno;
            ::close(input);
            throwFileError("cannot read file to copy", source, error);
        }
        if (count == 0) {
            break;
        }
        try {
            writeAll(m_descriptor, std::string_view(buffer, static_cast<std::size_t>(count)), m_temporary);
        } catch (...) {
            ::close(input);
            throw;
        }
    }
    ::close(input);
}

void AtomicFile::commit()
{
    syncDescriptor(m_descriptor, m_temporary);
    commitWithoutFlush();
    syncFolder(folderOf(m_target));
}

void AtomicFile::commitWithoutFlush()
{
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0) {
        throwFileError("cannot close file", m_temporary);
    }
    renameOver(m_temporary, m_target);
    m_committed = true;
}

void AtomicFile::replace(const std::filesystem::path& target, std::string_view contents)
{
    AtomicFile file(target);
    file.write(contents);
    file.commit();
}

void AtomicFile::replaceWithCopy(const std::filesystem::path& target, const std::filesystem::path& source)
{
    AtomicFile file(target);
    file.copyFrom(source);
    file.commit();
}

void AtomicFile::moveIntoPlace(const std::filesystem::path& finished, const std::filesystem::path& target)
{
    flushFile(finished);
    renameOver(finished, target);
    syncFolder(folderOf(target));
}

void AtomicFile::moveAllIntoPlace(const std::vector<Move>& moves)
{
    // Writing every file out starts before the first flush waits: the file system then commits them together, and
    // the flushes after the first find little left to do.
    for (const auto& move : moves) {
        const int descriptor = openToFlush(move.finished);
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(descriptor);
    }
    flushEach(moves.size(), [&](std::size_t index) { flushFile(moves[index].finished); });
    std::set<std::filesystem::path> folders;
    const auto syncFolders = [&] {
        const std::vector<std::filesystem::path> each(folders.begin(), folders.end());
        flushEach(each.size(), [&](std::size_t index) { syncFolder(each[index]); });
    };
    try {
        for (const auto& move : moves) {
            renameOver(move.finished, move.target);
            folders.insert(folderOf(move.target));
        }
    } catch (...) {
        // The files moved before the failure stay moved, and durably so.
        try {
            syncFolders();
        } catch (const std::filesystem::filesystem_error&) {
        }
        throw;
    }
    syncFolders();
}

} // namespace tessavane
