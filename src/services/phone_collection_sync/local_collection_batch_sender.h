#pragma once

#include "foundation/ids/uuid.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "services/phone_collection_sync/collection_sync_task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

class LocalCollectionPeerChannel;
class LocalCollectionSessionScheduler;
class LocalCollectionSessionState;
class LocalCollectionSyncEnding;
class SQLiteDatabase;
struct LocalCollectionRunFacts;

// What a collection sync sends: this side's record batch with the images it lists, and the images the peer asks for
// afterwards, each once.
class LocalCollectionBatchSender {
public:
    struct Parts {
        LocalCollectionSessionState& state;
        LocalCollectionRunFacts& facts;
        LocalCollectionSessionScheduler& scheduler;
        LocalCollectionPeerChannel& channel;
        LocalCollectionSyncEnding& ending;
    };

    // Run on the background runner.
    using ImageCheck = LocalCollectionImageCheck;

    // `directory` is the storage root the images lie under; `checkImages` is verifiedImages when none is given.
    LocalCollectionBatchSender(Parts parts, SQLiteDatabase& database, std::filesystem::path directory,
                               ImageCheck checkImages = {});

    // The images a batch may name: files that exist and fit the limit, each content once, with their actual checksum
    // and size.
    static std::vector<LocalCollectionImageDescriptor>
    verifiedImages(const std::vector<LocalCollectionImageDescriptor>& descriptors, const std::filesystem::path& root);
    // The checksums of the personal images whose files are present under `root`.
    static std::set<std::string> presentChecksums(SQLiteDatabase& database, const std::filesystem::path& root);
    static void logSkippedHashes(const std::set<std::string>& localHashes, const std::set<std::string>& knownByPeer);

    // What the completion tells of the batch this side sent.
    struct SentBatch {
        std::int64_t recordCount = 0;
        std::int64_t collectionRevision = 0;
        std::string syncToken;
    };

    CollectionSyncWait<std::set<std::string>> presentImageChecksums();
    // Writes this side's batch of `kind` ("local" or "remote"), listing the images whose checksums the peer does not
    // hold, record by record straight into its file, then sends it and every image it lists. Outline, records and
    // image list are of one moment of the collection (LocalCollectionBatchSnapshot).
    CollectionSyncWait<SentBatch> sendBatch(std::set<std::string> knownImageHashes, std::string kind);
    // Answers the peer's request for images of the batch this side sent.
    CollectionSyncTask sendImages(std::vector<std::string> hashes);

private:
    CollectionSyncTask runSendBatch(std::set<std::string> knownImageHashes, std::string kind,
                                    CollectionSyncWaiter<SentBatch> done);
    CollectionSyncWait<bool> sendFile(std::filesystem::path file, UUID transferID);
    CollectionSyncWait<bool> sendImage(LocalCollectionImageDescriptor image);
    CollectionSyncTask runSendImage(LocalCollectionImageDescriptor image, CollectionSyncWaiter<bool> done);
    void rememberSentImages(const std::vector<LocalCollectionImageDescriptor>& images);

    Parts m_parts;
    SQLiteDatabase& m_database;
    std::filesystem::path m_directory;
    ImageCheck m_checkImages;

    std::vector<LocalCollectionImageDescriptor> m_pendingImages;
    // The images already given since this side last sent a batch: every one it lists, then each one asked for; none
    // is sent twice.
    std::set<std::string> m_answeredImageHashes;
};

} // namespace tessavane
