#pragma once

#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "services/phone_collection_sync/collection_sync_task.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessavane {

class ImageCacheManager;
class LocalCollectionIncomingFiles;
class LocalCollectionPeerChannel;
class LocalCollectionReceivedBatch;
class LocalCollectionSessionScheduler;
class LocalCollectionSessionState;
class NotificationCenter;
class SQLiteDatabase;
struct LocalCollectionRunFacts;

// What a collection sync takes in: the peer's record batch, verified and decoded off the executor and applied to the
// collection, then the images it lists, asked for where missing and put in place a group at a time.
class LocalCollectionBatchReceiver {
public:
    struct Parts {
        LocalCollectionSessionState& state;
        LocalCollectionRunFacts& facts;
        LocalCollectionSessionScheduler& scheduler;
        LocalCollectionPeerChannel& channel;
        LocalCollectionIncomingFiles& files;
    };
    struct Stores {
        SQLiteDatabase& database;
        ImageCacheManager& imageCache;
        // The storage root.
        std::filesystem::path directory;
        // Hears collectionDidChange after an applied batch changed market prices; none to post nothing.
        NotificationCenter* notifications = nullptr;
    };

    LocalCollectionBatchReceiver(Parts parts, Stores stores);

    // The peer announced its batch: the run now receives it.
    void acceptBatchBegin(const LocalCollectionBatchBeginPayload& begin);
    // Verifies and decodes the received batch on the background runner: a large batch would hold the executor, and
    // the link's keep-alive with it, for seconds.
    CollectionSyncWait<std::shared_ptr<const LocalCollectionReceivedBatch>>
    decodeBatch(const std::filesystem::path& file);
    CollectionSyncWait<LocalCollectionApplyResult>
    applyInboundBatch(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                      std::optional<Timestamp> lastSuccessfulSync);
    CollectionSyncWait<bool> installImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch);
    // Once its needed images are installed, an initiator also takes in the other images the responder's batch lists
    // and drops them: its own batch then never comes before the receipt of the responder's last image, where the
    // responder starts waiting for it.
    CollectionSyncWait<bool> receiveRestOfPush(std::shared_ptr<const LocalCollectionReceivedBatch> batch);

private:
    struct InstallPlan {
        std::vector<LocalCollectionImageDescriptor> install;
    };
    // A received image checked against its descriptor and written to its staging file, not yet in place.
    struct StagedImage {
        LocalCollectionImageDescriptor image;
        std::filesystem::path staging;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };
    struct ReceivedImage {
        LocalCollectionImageDescriptor image;
        std::filesystem::path file;
    };
    struct StoredImages {
        std::vector<StagedImage> stored;
        std::exception_ptr failure;
    };

    // Runs off the executor, after the batch that named `paths` (relative to `root`) was committed.
    static void removeDeletedPhotoFiles(const std::filesystem::path& root, const std::vector<std::string>& paths);
    CollectionSyncTask runInstallImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                        CollectionSyncWaiter<bool> done);
    CollectionSyncTask runReceiveRestOfPush(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                            CollectionSyncWaiter<bool> done);
    static InstallPlan planImageInstall(SQLiteDatabase& database, const std::filesystem::path& root,
                                        const std::vector<LocalCollectionImageDescriptor>& images,
                                        const std::set<std::string>& received);
    // Asks the peer for the images to install that have not arrived yet.
    void requestMissingImages(const std::vector<LocalCollectionImageDescriptor>& install);
    // Checks a received image against its descriptor and the storage root, then writes it to its staging file; the
    // received file is removed either way.
    static StagedImage stageImage(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                  const LocalCollectionImageDescriptor& image, const std::filesystem::path& received);
    // Stages the received images in order until one is refused, then stores those staged with one flush for all of
    // them; every received file is removed.
    static StoredImages storeImages(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                    const std::vector<ReceivedImage>& received);
    // Runs storeImages in the background and counts what it stored; fails with the first error.
    CollectionSyncWait<bool> storeReceivedImages(std::vector<ReceivedImage> received);
    void noteInstalledImages(const std::vector<StagedImage>& stored);

    Parts m_parts;
    Stores m_stores;
};

} // namespace tessavane
