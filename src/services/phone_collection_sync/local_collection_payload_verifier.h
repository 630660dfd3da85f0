#pragma once

#include "foundation/files/mapped_file.h"
#include "foundation/ids/uuid.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessavane {

class LocalCollectionReceivedBatch;

// Both ends of handing a record batch over as a file: the sender stages the encoded batch and proves the file holds
// exactly those bytes; the receiver proves a received file is the one announced (name, size, SHA-256) before it is
// decoded. Every mismatch is logged "[collection.sync.failure] code=checksumMismatch" and thrown as
// LocalCollectionSyncError checksumMismatch. Files are never removed here.
namespace LocalCollectionPayloadVerifier {

// A received batch file larger than this is refused before any of it is read.
inline constexpr std::int64_t maximumBatchBytes = LocalCollectionSyncLimits::maximumBatchBytes;

struct Receipt {
    UUID transferID;
    std::int64_t byteCount = 0;
    // 64 lower-case hexadecimal digits.
    std::string checksum;

    friend bool operator==(const Receipt&, const Receipt&) = default;
};

struct StagedBatch {
    std::filesystem::path url;
    Receipt receipt;
};

// "qvd-colrec-<UUID>.json", the id upper-case.
std::string stagedFileName(const UUID& transferID);

// Writes the bytes atomically as the staged file for the transfer in `directory` (created when missing) and reads
// it back. File-system failures are thrown unchanged.
StagedBatch stageJSON(std::string_view data, const UUID& transferID, const std::filesystem::path& directory);

// Hands each record of a batch to the writer it is given, one at a time.
using RecordProducer = std::function<void(const std::function<void(const PersonalSyncRecord&)>& write)>;
struct StagedRecords {
    StagedBatch staged;
    std::int64_t recordCount = 0;
};
// As stageJSON, for the text encodeLocalCollectionBatch gives of `outline` with the records `produce` hands over in
// place of its own: each record is encoded as it comes and written out in pieces, so the batch is never held whole.
StagedRecords stageStreamed(const LocalCollectionBatch& outline, const RecordProducer& produce, const UUID& transferID,
                            const std::filesystem::path& directory);

// A received file that passed every check, mapped for decoding.
class VerifiedBatchFile {
public:
    explicit VerifiedBatchFile(MappedFile file)
        : m_file(std::move(file))
    {
    }
    std::string_view bytes() const { return m_file.bytes(); }

private:
    MappedFile m_file;
};

// Checks, in this order, the size against maximumBatchBytes (malformedMessage), the transfer id in the file's name,
// its size and digest against the receipt, and that the bytes read back hash the same. File-system failures are
// thrown unchanged.
VerifiedBatchFile verify(const std::filesystem::path& fileURL, const Receipt& expected);

// Decodes a verified file record by record; throws LocalCollectionSyncError malformedMessage (logged with the
// reader's description) for anything that is not a whole batch.
LocalCollectionBatch decode(const VerifiedBatchFile& file);
// The same checks, keeping the file and only what the apply needs of each record: the batch read in pieces.
std::shared_ptr<const LocalCollectionReceivedBatch> read(VerifiedBatchFile file);

} // namespace LocalCollectionPayloadVerifier

} // namespace tessavane
