#pragma once

#include "foundation/time/timer_source.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "services/phone_collection_sync/collection_sync_task.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace tessavane {

class LocalCollectionSessionScheduler;
class LocalCollectionSessionState;

// The files a collection sync receives: pairs each with its announcement (the record batch, an image), parks an
// image nobody waits for yet, lets a run wait for a file with a time-out, and removes what no sync claims any more.
class LocalCollectionIncomingFiles {
public:
    using FileWaiter = CollectionSyncWaiter<std::filesystem::path>;

    struct Folders {
        // The storage root, where received images are staged.
        std::filesystem::path directory;
        // The link's temporary folder: the received resources left in its "CollectionSyncIncoming" go with the staged
        // files; none to leave them.
        std::optional<std::filesystem::path> temporaryFolder;
    };

    LocalCollectionIncomingFiles(LocalCollectionSessionState& state, LocalCollectionSessionScheduler& scheduler,
                                 Folders folders, std::chrono::milliseconds fileTimeout);

    // A file the link received; one nothing can claim is removed unread.
    void acceptFile(const UUID& transferID, const std::filesystem::path& file);
    // The link failed to receive the file.
    void forgetFile(const UUID& transferID);
    void acceptImageBegin(const LocalCollectionImageBeginPayload& begin);
    // The announcement a received batch file is paired with (set when a batch begin is accepted).
    void announceBatch(const LocalCollectionBatchBeginPayload& begin);
    const std::optional<LocalCollectionBatchBeginPayload>& batchBegin() const { return m_incomingBatchBegin; }
    void resumeBatchWaiterIfReady();

    // The received record batch, once both it and its announcement have arrived.
    CollectionSyncWait<std::filesystem::path> batchFile();
    // The received image of `checksum`, parked or still to come.
    CollectionSyncWait<std::filesystem::path> imageFile(std::string checksum);
    bool isWaiting() const { return m_batchWaiter || !m_imageWaitersByChecksum.empty(); }
    bool hasParkedImage(const std::string& checksum) const { return m_incomingImagesByChecksum.contains(checksum); }
    void failWaiters(const LocalCollectionSyncError& error);

    // The images installed in this transfer.
    const std::set<std::string>& installedImageHashes() const { return m_receivedImageHashes; }
    void noteInstalledImage(const std::string& checksum) { m_receivedImageHashes.insert(checksum); }

    // Forgets every announcement and received file of the transfer, without removing them.
    void forgetTransfer();
    // Releases the record batch a run is done with.
    void consumeBatch(const std::filesystem::path& file);
    // Removes the received files nobody claimed and the staged "incoming-image-", "qvd-colrec-" and "qvd-colimg-"
    // files at the top of the storage root.
    void removeStagedFiles();

private:
    std::optional<std::filesystem::path> readyBatchURL() const;
    void deliverPendingImageFile(const UUID& transferID);
    void waitForImageFile(const std::string& checksum, FileWaiter resume);
    void waitForBatchFile(FileWaiter resume);
    // Fails the file waits when nothing resumed them within the time-out.
    void waitWithTimeout(const std::function<void(FileWaiter)>& registerWaiter, FileWaiter resume);
    void resumeStaleWaiters();

    LocalCollectionSessionState& m_state;
    LocalCollectionSessionScheduler& m_scheduler;
    Folders m_folders;
    std::chrono::milliseconds m_fileTimeout;

    std::optional<LocalCollectionBatchBeginPayload> m_incomingBatchBegin;
    std::optional<std::filesystem::path> m_incomingBatchURL;
    std::unordered_map<UUID, LocalCollectionImageBeginPayload> m_incomingImageBegins;
    std::map<std::string, std::filesystem::path> m_incomingImagesByChecksum;
    std::unordered_map<UUID, std::filesystem::path> m_incomingFilesByTransferID;
    std::set<std::string> m_receivedImageHashes;
    FileWaiter m_batchWaiter;
    std::map<std::string, FileWaiter> m_imageWaitersByChecksum;
    std::int64_t m_waitGeneration = 0;
    // The time-out of each file wait by its generation, dropped once the wait ends.
    std::map<std::int64_t, std::unique_ptr<TimerSource::Timer>> m_fileWaitTimers;
};

} // namespace tessavane
