#pragma once

#include "foundation/checksum/trailing_file_sha256.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace tessavane {

// Writes the chunk frames of one incoming snapshot into a file pre-sized to the announced byte count, each payload
// at index × chunk size. The peer's values are outside data: a chunk that would end past the announced size, or
// whose index is not above the last one written, is refused with CatalogSyncError::truncated, so the file never
// grows or has bytes rewritten; a missing chunk stays a gap that the checksum finds. While the chunks follow one
// another without a gap, the file is hashed on a thread of its own just behind them, so it need not be read whole
// again for its SHA-256, and the written bytes go to the disk as they come, so the flush at the end has little left
// to wait for. Used on one thread at a time.
class CatalogIncomingAssembler {
public:
    // Replaces any file at `file` with an empty one of `byteCount` bytes. The sizes must be ones
    // CatalogSyncProtocol::isAcceptableAnnouncement accepts (CatalogSyncError::malformedMessage otherwise); a file
    // that cannot be made throws std::filesystem::filesystem_error.
    CatalogIncomingAssembler(std::filesystem::path file, std::int64_t byteCount, std::int64_t chunkSize,
                             std::int64_t chunkCount);
    ~CatalogIncomingAssembler();
    CatalogIncomingAssembler(const CatalogIncomingAssembler&) = delete;
    CatalogIncomingAssembler& operator=(const CatalogIncomingAssembler&) = delete;

    // Throws CatalogSyncError::truncated for a chunk out of place, std::system_error when the write fails.
    void write(const CatalogChunkView& chunk);
    // Flushes the file to disk and closes it; writes after it throw CatalogSyncError::truncated.
    void finish();

    std::size_t receivedChunkCount() const { return m_received; }
    // Distinct chunks × chunk size, at most the byte count.
    std::int64_t receivedBytes() const;
    const std::filesystem::path& file() const { return m_file; }
    // The SHA-256 of every byte of the file, taken as the chunks were written; none once a chunk left a gap or
    // before every byte came.
    std::shared_ptr<Checksum::TrailingFileSHA256> streamedChecksum() const;

private:
    void hash(const CatalogChunkView& chunk, std::int64_t offset);
    void startWriteback(std::int64_t end);

    std::filesystem::path m_file;
    std::int64_t m_byteCount;
    std::int64_t m_chunkSize;
    int m_descriptor = -1;
    std::optional<std::uint32_t> m_lastIndex;
    std::size_t m_received = 0;
    std::shared_ptr<Checksum::TrailingFileSHA256> m_checksum;
    // How far the file is written without a gap.
    std::int64_t m_hashedBytes = 0;
    // Where the bytes not yet handed to the disk begin.
    std::int64_t m_writebackFrom = 0;
};

} // namespace tessavane
