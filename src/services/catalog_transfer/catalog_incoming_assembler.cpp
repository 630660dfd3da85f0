/*
 * Builds one snapshot file out of chunks that carry an index and a payload. The constructor checks
 * the announced sizes and makes the file at its full length; write() places each payload by its
 * index, then passes the new range to hash() and startWriteback(). Those two keep separate
 * positions, so hashing can stop at a gap while writing goes on. An open descriptor doubles as the
 * sign that writes are still accepted, until finish() closes it.
 */
#include "services/catalog_transfer/catalog_incoming_assembler.h"

#include "foundation/files/volume_space.h"
#include "models/catalog_transfer/catalog_sync_error.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

std::system_error assemblerSystemError(const char* what)
{
    return std::system_error(errno, std::generic_category(), what);
}

} // namespace

CatalogIncomingAssembler::CatalogIncomingAssembler(fs::path file, std::int64_t byteCount, std::int64_t chunkSize,
                                                   std::int64_t chunkCount)
    : m_file(std::move(file))
    , m_byteCount(byteCount)
    , m_chunkSize(chunkSize)
{
    if (!CatalogSyncProtocol::isAcceptableAnnouncement(byteCount, chunkSize, chunkCount)) {
        throw CatalogSyncError::malformedMessage();
    }
    fs::remove(m_file);
    m_descriptor = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_descriptor < 0) {
        throw fs::filesystem_error("cannot create the incoming snapshot", m_file,
                                   std::error_code(errno, std::generic_category()));
    }
    if (::ftruncate(m_descriptor, static_cast<off_t>(byteCount)) != 0) {
        // Saved before close(), which may set errno itself. The descriptor is closed here because
        // a constructor that throws never reaches the destructor.
        const auto error = std::error_code(errno, std::generic_category());
        ::close(m_descriptor);
        m_descriptor = -1;
        throw fs::filesystem_error("cannot size the incoming snapshot", m_file, error);
    }
    // Its blocks are taken at once rather than page by page as chunks land.
    VolumeSpace::reserve(m_descriptor, byteCount);
    m_checksum = std::make_shared<Checksum::TrailingFileSHA256>(m_file);
}

CatalogIncomingAssembler::~CatalogIncomingAssembler()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

void CatalogIncomingAssembler::write(const CatalogChunkView& chunk)
{
    // Indexes may skip forward but not repeat or go back: after 4, index 6 is taken and a later 5
    // is refused.
    if (m_descriptor < 0 || (m_lastIndex && chunk.index <= *m_lastIndex)) {
        throw CatalogSyncError::truncated();
    }
    // Both sizes were checked at the start, so neither product can leave 64 bits.
    const auto offset = static_cast<std::int64_t>(chunk.index) * m_chunkSize;
    const auto length = static_cast<std::int64_t>(chunk.payload.size());
    // The first test keeps the subtraction in the second from going negative. With 10 bytes in
    // chunks of 4, index 2 starts at 8 and may carry 2 bytes, not 3.
    if (offset > m_byteCount || length > m_byteCount - offset || length > m_chunkSize) {
        throw CatalogSyncError::truncated();
    }
    std::int64_t written = 0;
    while (written < length) {
        const auto result = ::pwrite(m_descriptor, chunk.payload.data() + written,
                                     static_cast<std::size_t>(length - written), static_cast<off_t>(offset + written));
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw assemblerSystemError("cannot write a snapshot chunk");
        }
        written += result;
    }
    m_lastIndex = chunk.index;
    ++m_received;
    hash(chunk, offset);
    startWriteback(offset + length);
}

void CatalogIncomingAssembler::startWriteback(std::int64_t end)
{
    // A few megabytes at a time; the disk's answer matters only at the flush, which finish() waits for.
    constexpr std::int64_t writebackStep = 8 * 1024 * 1024;
    // With 1 MiB chunks from offset 0, seven calls return here and the eighth hands over all 8
    // MiB. A shorter tail is left to fsync().
    if (end - m_writebackFrom < writebackStep) {
        return;
    }
    ::sync_file_range(m_descriptor, static_cast<off_t>(m_writebackFrom), static_cast<off_t>(end - m_writebackFrom),
                      SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = end;
}

void CatalogIncomingAssembler::hash(const CatalogChunkView& chunk, std::int64_t offset)
{
    if (!m_checksum) {
        return;
    }
    // A short payload also ends the run: with chunks of 4, three bytes at index 0 leave 3 hashed
    // while index 1 starts at 4.
    if (offset != m_hashedBytes) {
        // A gap: the file's own bytes decide, read whole at the end.
        m_checksum.reset();
        return;
    }
    m_hashedBytes += static_cast<std::int64_t>(chunk.payload.size());
    m_checksum->written(m_hashedBytes);
}

std::shared_ptr<Checksum::TrailingFileSHA256> CatalogIncomingAssembler::streamedChecksum() const
{
    return m_hashedBytes == m_byteCount ? m_checksum : nullptr;
}

void CatalogIncomingAssembler::finish()
{
    if (m_descriptor < 0) {
        return;
    }
    const auto synced = ::fsync(m_descriptor);
    const auto closed = ::close(m_descriptor);
    // Cleared before the results are tested, so even after a failure the destructor closes nothing
    // and a second finish() returns at once.
    m_descriptor = -1;
    if (synced != 0 || closed != 0) {
        throw assemblerSystemError("cannot finish the incoming snapshot");
    }
}

std::int64_t CatalogIncomingAssembler::receivedBytes() const
{
    // The last chunk may be short: 3 chunks of 4 make 12, reported as 10 for a 10-byte file.
    const auto bytes = static_cast<std::int64_t>(m_received) * m_chunkSize;
    return bytes < m_byteCount ? bytes : m_byteCount;
}

} // namespace tessavane
