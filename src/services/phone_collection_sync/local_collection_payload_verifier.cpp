/*
 * Stages an outgoing record batch as a file and checks an incoming one before it is decoded. On
 * the sending side the text is written, then hashed and measured again from disk, and the result
 * becomes the Receipt. On the receiving side verify holds a file against such a receipt and
 * returns a VerifiedBatchFile, the type that decode and read take as input. No state is kept
 * between calls.
 */
#include "services/phone_collection_sync/local_collection_payload_verifier.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/json/json_coding.h"
#include "models/cloud_sync/sync_json.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_batch_reader.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"

namespace tessavane::LocalCollectionPayloadVerifier {
namespace {

using Kind = LocalCollectionSyncError::Kind;

// The detail goes to the log alone; the thrown error carries just the kind, so a caller cannot
// tell from it which check failed.
[[noreturn]] void mismatch(const std::string& detail)
{
    CollectionSyncLog::failure("checksumMismatch", detail);
    throw LocalCollectionSyncError(Kind::checksumMismatch);
}

// For log lines only: verify compares the whole digests. A 64-digit digest is cut to its first 16
// digits.
std::string prefix16(std::string_view digest)
{
    return std::string(digest.substr(0, 16));
}

} // namespace

// The name is itself checked on receipt: verify reads the transfer id back out of it, so the
// pattern has to stay one that recordTransferID understands.
std::string stagedFileName(const UUID& transferID)
{
    return "qvd-colrec-" + transferID.uuidString() + ".json";
}

StagedBatch stageJSON(std::string_view data, const UUID& transferID, const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    const auto url = directory / stagedFileName(transferID);
    AtomicFile::replace(url, data);
    // Size and digest are taken from the file as it now stands and compared with the text in
    // memory, so the receipt describes what is on disk, not what was meant to be written.
    const auto onDisk = Checksum::sha256File(url);
    const auto size = CatalogArtifactLifecycle::fileSize(url);
    const auto encoded = Checksum::sha256(data);
    if (onDisk != encoded || size != static_cast<std::int64_t>(data.size())) {
        mismatch("staged-file-mutated transfer=" + transferID.uuidString() + " encoded=" + std::to_string(data.size()) +
                 " file=" + std::to_string(size));
    }
    return StagedBatch{url, Receipt{transferID, size, onDisk}};
}

StagedRecords stageStreamed(const LocalCollectionBatch& outline, const RecordProducer& produce, const UUID& transferID,
                            const std::filesystem::path& directory)
{
    // Written out whenever this much text is waiting: what staging holds stays small whatever the batch's size.
    constexpr std::size_t pieceBytes = std::size_t{1} << 20;
    std::filesystem::create_directories(directory);
    const auto url = directory / stagedFileName(transferID);
    AtomicFile file(url);
    Checksum::SHA256Stream digest;
    std::int64_t written = 0;
    std::string piece;
    piece.reserve(pieceBytes + (pieceBytes >> 2));
    // Digest, file and count take the same piece in one step; this lets the check after the commit
    // compare the file with text that is no longer in memory.
    const auto writeOut = [&] {
        digest.update(piece);
        file.write(piece);
        written += std::int64_t(piece.size());
        piece.clear();
    };
    StagedRecords result;
    piece = localCollectionBatchHead(outline);
    produce([&](const PersonalSyncRecord& record) {
        // The comma goes before each record but the first: three records give two commas, one
        // record gives none.
        if (result.recordCount > 0) {
            piece += ',';
        }
        SyncJSON::appendEncoded(piece, record);
        ++result.recordCount;
        // Tested after a whole record is appended, so a piece can pass 1 MiB: at 1,048,000 bytes,
        // a comma and a 2,000-byte record make 1,050,001, which is then written out.
        if (piece.size() >= pieceBytes) {
            writeOut();
        }
    });
    piece += localCollectionBatchTail(outline);
    writeOut();
    // Must come before the file is hashed, as the finished file stands at url only from here on. A
    // throw from produce leaves the function before this point.
    file.commit();
    const auto encoded = digest.hexDigest();
    const auto onDisk = Checksum::sha256File(url);
    const auto size = CatalogArtifactLifecycle::fileSize(url);
    if (onDisk != encoded || size != written) {
        mismatch("staged-file-mutated transfer=" + transferID.uuidString() + " encoded=" + std::to_string(written) +
                 " file=" + std::to_string(size));
    }
    result.staged = StagedBatch{url, Receipt{transferID, size, onDisk}};
    return result;
}

VerifiedBatchFile verify(const std::filesystem::path& fileURL, const Receipt& expected)
{
    const auto size = CatalogArtifactLifecycle::fileSize(fileURL);
    // A file of exactly maximumBatchBytes still passes.
    if (size > maximumBatchBytes) {
        CollectionSyncLog::failure("malformedMessage", "oversized-batch transfer=" + expected.transferID.uuidString() +
                                                           " bytes=" + std::to_string(size));
        throw LocalCollectionSyncError(Kind::malformedMessage);
    }
    const auto digest = Checksum::sha256File(fileURL);
    CollectionSyncLog::logger().info(
        "[collection.sync.verify] role=receive transfer=" + expected.transferID.uuidString() +
        " expectedBytes=" + std::to_string(expected.byteCount) + " actualBytes=" + std::to_string(size) +
        " expected=" + prefix16(expected.checksum) + " actual=" + prefix16(digest));
    // A name that yields no id is refused like one with another id, even if size and digest would
    // match.
    const auto named = LocalCollectionSyncProtocol::recordTransferID(fileURL.filename().string());
    if (!named || *named != expected.transferID) {
        mismatch("transfer-id expected=" + expected.transferID.uuidString() +
                 " file=" + (named ? named->uuidString() : std::string("nil")));
    }
    // Both must hold: with 1200 bytes announced, a file of 1199 is refused, and so is one of 1200
    // whose digest differs.
    if (size != expected.byteCount || digest != expected.checksum) {
        mismatch("bytes expected=" + std::to_string(expected.byteCount) + " actual=" + std::to_string(size) +
                 " checksum-match=" + (digest == expected.checksum ? "true" : "false"));
    }
    // The digest above came from a separate read, while the decoder will read this mapping;
    // hashing the mapped bytes ties them to the digest already matched with the receipt.
    MappedFile mapped(fileURL);
    if (static_cast<std::int64_t>(mapped.bytes().size()) != size || Checksum::sha256(mapped.bytes()) != digest) {
        mismatch("readback-mismatch transfer=" + expected.transferID.uuidString());
    }
    return VerifiedBatchFile(std::move(mapped));
}

// Only a DecodingError becomes malformedMessage; other exceptions pass through unchanged.
template <typename Reading> auto readOrRefuse(Reading&& reading)
{
    try {
        return reading();
    } catch (const JSONCoding::DecodingError& error) {
        CollectionSyncLog::failure("malformedMessage", error.what());
        throw LocalCollectionSyncError(Kind::malformedMessage);
    }
}

LocalCollectionBatch decode(const VerifiedBatchFile& file)
{
    return readOrRefuse([&] { return LocalCollectionBatchReader::decode(file.bytes()); });
}

std::shared_ptr<const LocalCollectionReceivedBatch> read(VerifiedBatchFile file)
{
    // The file moves into shared ownership before its bytes are viewed. Moving kept later hands
    // over the pointer, not the file, so text stays valid as long as an owner remains.
    auto kept = std::make_shared<const VerifiedBatchFile>(std::move(file));
    const auto text = kept->bytes();
    return readOrRefuse([&] { return LocalCollectionReceivedBatch::read(text, std::move(kept)); });
}

} // namespace tessavane::LocalCollectionPayloadVerifier
