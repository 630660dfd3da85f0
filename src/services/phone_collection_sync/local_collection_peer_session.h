#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "foundation/time/timer_source.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/observed_fields.h"
#include "services/phone_collection_sync/collection_sync_task.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavane {

class ImageCacheManager;
class LocalCollectionReceivedBatch;
class NotificationCenter;
class PeerLinkSession;
class SQLiteDatabase;

// The collection sync endpoint on the phone link: answers a connection with this side's status and requests,
// gates a sync by trust and purge isolation, records received files and pairs them with their announcements,
// waits for them with time-outs, and ends every failure, cancel and disconnection in one place. Lives on the link's
// executor and never blocks it: database reads run on the background runner and come back through the executor;
// waits run on the timer source. Made shared (see create), so late answers find it gone.
class LocalCollectionPeerSession final : public LocalCollectionPeerEventHandling,
                                         public std::enable_shared_from_this<LocalCollectionPeerSession> {
public:
    using BackgroundRunner = std::function<void(std::function<void()>)>;
    using FileWaiter = CollectionSyncWaiter<std::filesystem::path>;

    struct Environment {
        SerialExecutor& executor;
        TimerSource& timers;
        BackgroundRunner runInBackground;
        // Hears collectionDidChange after an applied batch changed market prices; none to post nothing.
        NotificationCenter* notifications = nullptr;
        // The link's temporary folder: the received resources left in its "CollectionSyncIncoming" go with the
        // staged files; none to leave them.
        std::optional<std::filesystem::path> temporaryFolder;
    };

    static constexpr std::chrono::milliseconds manifestTimeout{60'000};
    static constexpr std::chrono::milliseconds fileTimeout{180'000};
    static constexpr std::chrono::milliseconds completeTimeout{60'000};

    // Makes the session, installs it as the link's collection handler and sweeps the files an earlier run staged in
    // `directory` (the storage root).
    static std::shared_ptr<LocalCollectionPeerSession>
    create(PeerLinkSession& session, SQLiteDatabase& database, ImageCacheManager& imageCache,
           std::filesystem::path directory, std::function<std::string()> deviceName, Environment environment);
    ~LocalCollectionPeerSession() override;
    LocalCollectionPeerSession(const LocalCollectionPeerSession&) = delete;
    LocalCollectionPeerSession& operator=(const LocalCollectionPeerSession&) = delete;

    // The link's events.
    void handlePeerConnected() override;
    void handlePeerDisconnected() override;
    void handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope) override;
    void handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL) override;
    void handleCollectionFileFailed(const UUID& transferID) override;

    // Asks for a sync with this side as initiator; returns at once, the outcome shows in the values below.
    void syncNow();
    // The last syncNow was refused before anything started (no peer, an untrusted one).
    bool refusedAtStart() const { return m_refusedAtStart; }
    // Before the coordinator starts a sync, so an old failure is not taken for the new one's.
    void clearLastError();

    // Published values; observers hear of every change, on the executor.
    const std::optional<LocalCollectionManifest>& remoteManifest() const { return m_remoteManifest; }
    const std::optional<LocalCollectionStatusPayload>& remoteStatus() const { return m_remoteStatus; }
    const std::optional<LocalCollectionSyncError>& lastError() const { return m_lastError; }
    bool isSending() const { return m_isSending; }
    bool isReceiving() const { return m_isReceiving; }
    const LocalCollectionSyncProgress& progress() const { return m_progress; }
    const std::optional<LocalCollectionApplyResult>& lastApplyResult() const { return m_lastApplyResult; }
    std::int64_t lastImagesTransferred() const { return m_lastImagesTransferred; }
    std::int64_t lastImagesSkipped() const { return m_lastImagesSkipped; }
    std::int64_t lastImagesSent() const { return m_lastImagesSent; }
    LocalCollectionSyncSessionPhase sessionPhase() const { return m_sessionPhase; }
    std::int64_t sessionStartCount() const { return m_sessionStartCount; }
    std::int64_t sessionCompletionCount() const { return m_sessionCompletionCount; }
    const std::optional<UUID>& activeSyncTransferID() const { return m_activeSyncTransferID; }
    std::int64_t transferGeneration() const { return m_transferGeneration; }
    const std::string& sessionRole() const { return m_sessionRole; }

    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    // ---- The conversation's building blocks (local_collection_peer_session.cpp) ----
    // Sends this side's status, then runs `then`; a failed database read sends nothing, a failed send is dropped.
    void sendStatus(std::function<void()> then = {});
    void setPhase(LocalCollectionSyncSessionPhase phase);
    // Throws notConnected or untrustedPeer.
    void requireTrustedPeer() const;
    bool isPeerTrusted() const;
    void failWaiters(const LocalCollectionSyncError& error);
    void failFileWaiters(const LocalCollectionSyncError& error);
    void failCompleteWaiter(const LocalCollectionSyncError& error);
    void applyCancel(bool notifyPeer);
    // Never runs backwards within one session.
    void publishProgress(const std::string& stage, std::int64_t recordsCompleted, std::int64_t recordsTotal,
                         std::int64_t imagesCompleted, std::int64_t imagesTotal);
    // The one failure path of a sync.
    void failReceive(const LocalCollectionSyncError& error, bool notifyPeer);
    void resetIncomingTransferState();
    // Removes the staged "incoming-image-", "qvd-colrec-" and "qvd-colimg-" files at the top of the storage root.
    void cleanupStagedCollectionFiles();

    // ---- Received files, waits and transfers (local_collection_peer_session_files.cpp) ----
    void deliverPendingImageFile(const UUID& transferID);
    // The received file of the announced record batch, once both have arrived.
    std::optional<std::filesystem::path> readyBatchURL() const;
    void resumeBatchWaiterIfReady();
    void waitForImageFile(const std::string& checksum, FileWaiter resume);
    void waitForBatchFile(FileWaiter resume);
    // Fails the file waits when nothing resumed them within `timeout`.
    void waitWithTimeout(std::chrono::milliseconds timeout, const std::function<void(FileWaiter)>& registerWaiter,
                         FileWaiter resume);
    void resumeStaleWaiters();
    // Starts a transfer in the role ("initiator" or "responder"); returns its generation.
    std::int64_t beginNewTransfer(const UUID& id, const std::string& role);
    // Throws malformedMessage when no transfer is active.
    UUID requireActiveTransferID() const;
    void rememberCompleted(const UUID& id);
    bool hasCompleted(const UUID& id) const { return m_completedTransferIDs.contains(id); }
    // The announcement a received batch file is paired with (set when a batch begin is accepted).
    void acceptIncomingBatchBegin(const LocalCollectionBatchBeginPayload& begin);
    void acceptIncomingImageBegin(const LocalCollectionImageBeginPayload& begin);
    // The images a batch may name: files that exist and fit the limit, each content once, with their actual checksum
    // and size.
    static std::vector<LocalCollectionImageDescriptor>
    verifiedImages(const std::vector<LocalCollectionImageDescriptor>& descriptors, const std::filesystem::path& root);

private:
    struct SyncTask {
        bool cancelled = false;
    };
    struct StatusFacts;
    struct InstallPlan {
        std::vector<LocalCollectionImageDescriptor> install;
    };
    // A received image checked against its descriptor and written to its staging file, not yet in place.
    struct StagedImage {
        LocalCollectionImageDescriptor image;
        std::filesystem::path staging;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };

    LocalCollectionPeerSession(PeerLinkSession& session, SQLiteDatabase& database, ImageCacheManager& imageCache,
                               std::filesystem::path directory, std::function<std::string()> deviceName,
                               Environment environment);

    // Dispatch (local_collection_peer_session_dispatch.cpp).
    void dispatch(const LocalCollectionSyncEnvelope& envelope);
    bool rejectIfUntrusted();
    void acceptManifestResponse(const LocalCollectionSyncEnvelope& envelope);
    void acceptErrorMessage(const std::optional<LocalCollectionErrorPayload>& payload);
    bool shouldAcceptBatchBegin(const std::optional<LocalCollectionBatchBeginPayload>& begin) const;
    // An announcement this side will not take: the sync fails and the peer hears why.
    void refuseAnnouncement(const std::string& reason);
    void sendManifest(const std::optional<UUID>& queryID, std::function<void()> then = {});
    void acceptSyncRequest(const LocalCollectionChangesRequest& request);
    bool shouldIgnoreIncomingSyncRequest(const LocalCollectionChangesRequest& request) const;

    // The two conversations (local_collection_peer_session_conversation.cpp).
    void startInitiatorIfAllowed(const std::shared_ptr<SyncTask>& task);
    void continueInitiatorStart(const std::shared_ptr<SyncTask>& task, std::int64_t generation, bool isolated);
    CollectionSyncTask runInitiatorSync();
    CollectionSyncTask runResponderSync(LocalCollectionChangesRequest request);
    CollectionSyncWait<LocalCollectionManifest> waitForFreshManifest();
    CollectionSyncWait<std::string> installationIdentity();
    CollectionSyncWait<bool> yieldToExecutor();
    // Releases the received batch file and reports the run's failure, unless a newer transfer began.
    void endRun(std::int64_t generation, const std::optional<std::filesystem::path>& inboundFile,
                std::exception_ptr failure);
    // The error a failed run reports to the peer.
    static LocalCollectionSyncError reportedFailure(std::exception_ptr failure);

    // Completion (local_collection_peer_session_completion.cpp).
    CollectionSyncWait<bool> sendComplete(std::int64_t uploaded, std::int64_t downloaded, std::int64_t conflicts,
                                          std::string syncToken, std::int64_t collectionRevision);
    CollectionSyncWait<bool> waitForPeerComplete(UUID transfer);
    void acceptComplete(const std::optional<LocalCollectionCompletePayload>& payload);
    CollectionSyncWait<bool> persistDurableSuccess(std::int64_t downloaded, std::int64_t images);
    void finishSuccess(std::int64_t downloaded, std::int64_t images);
    std::optional<std::string> peerDeviceID() const;
    std::optional<UUID> exchangedBatchID() const;

    // Batches and images (local_collection_peer_session_transfer.cpp).
    CollectionSyncWait<std::set<std::string>> presentImageChecksums();
    static std::set<std::string> presentChecksums(SQLiteDatabase& database, const std::filesystem::path& root);
    static void logSkippedHashes(const std::set<std::string>& localHashes, const std::set<std::string>& knownByPeer);
    std::filesystem::path imageLocation(const LocalCollectionImageDescriptor& image) const;
    CollectionSyncWait<bool> sendBatch(LocalCollectionBatch batch, std::string kind);
    CollectionSyncTask runSendBatch(std::shared_ptr<LocalCollectionBatch> batch, std::string kind,
                                    CollectionSyncWaiter<bool> done);
    CollectionSyncWait<bool> sendFile(std::filesystem::path file, UUID transferID);
    CollectionSyncWait<bool> sendImage(LocalCollectionImageDescriptor image);
    CollectionSyncTask runSendImage(LocalCollectionImageDescriptor image, CollectionSyncWaiter<bool> done);
    CollectionSyncTask sendImages(std::vector<std::string> hashes);
    CollectionSyncWait<std::filesystem::path> batchFile();
    // Verifies and decodes the received batch on the background runner: a large batch would hold the executor, and
    // the link's keep-alive with it, for seconds.
    CollectionSyncWait<std::shared_ptr<const LocalCollectionReceivedBatch>>
    decodeBatch(const std::filesystem::path& file);
    CollectionSyncWait<LocalCollectionApplyResult>
    applyInboundBatch(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                      std::optional<Timestamp> lastSuccessfulSync);
    void consumeIncomingBatch(const std::filesystem::path& file);
    // Runs off the executor, after the batch that named `paths` (relative to `root`) was committed.
    static void removeDeletedPhotoFiles(const std::filesystem::path& root, const std::vector<std::string>& paths);
    CollectionSyncWait<bool> installImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch);
    CollectionSyncTask runInstallImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                        CollectionSyncWaiter<bool> done);
    static InstallPlan planImageInstall(SQLiteDatabase& database, const std::filesystem::path& root,
                                        const std::vector<LocalCollectionImageDescriptor>& images,
                                        const std::set<std::string>& received);
    CollectionSyncWait<std::filesystem::path> imageFile(std::string checksum);
    // Checks a received image against its descriptor and the storage root, then writes it to its staging file; the
    // received file is removed either way.
    static StagedImage stageImage(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                  const LocalCollectionImageDescriptor& image, const std::filesystem::path& received);
    struct ReceivedImage {
        LocalCollectionImageDescriptor image;
        std::filesystem::path file;
    };
    struct StoredImages {
        std::vector<StagedImage> stored;
        std::exception_ptr failure;
    };
    // Stages the received images in order until one is refused, then stores those staged with one flush for all of
    // them; every received file is removed.
    static StoredImages storeImages(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                    const std::vector<ReceivedImage>& received);
    // Runs storeImages in the background and counts what it stored; fails with the first error.
    CollectionSyncWait<bool> storeReceivedImages(std::vector<ReceivedImage> received);
    void noteInstalledImages(const std::vector<StagedImage>& stored);

    void sendStatusWith(const StatusFacts& facts, bool trusted, const std::string& deviceName);
    void sendIgnoringFailure(const LocalCollectionSyncEnvelope& envelope);
    void sendError(const std::string& code, const std::string& detail);
    bool isActive() const;
    std::optional<std::string> connectedPeerName() const;

    // Runs `job` on the background runner and `then` with its result on the executor, while this object lives.
    template <typename Result>
    void offExecutor(std::function<Result()> job, std::function<void(Result, std::exception_ptr)> then);
    template <typename Result> CollectionSyncWait<Result> onBackground(std::function<Result()> job)
    {
        return CollectionSyncWait<Result>([this, job = std::move(job)](CollectionSyncWaiter<Result> resume) {
            offExecutor<Result>(job, [resume = std::move(resume)](Result result, std::exception_ptr failure) {
                failure ? resume(std::nullopt, failure) : resume(std::move(result), nullptr);
            });
        });
    }
    void onExecutor(std::function<void()> work);
    template <typename Value> void resumeLaterWithError(CollectionSyncWaiter<Value> waiter, std::exception_ptr failure);
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void markChanged() { m_observed.markChanged(); }
    void publishChanges() { m_observed.notifyIfChanged(); }

    // Fixed at construction.
    PeerLinkSession& m_session;
    SQLiteDatabase& m_database;
    ImageCacheManager& m_imageCache;
    std::filesystem::path m_directory;
    std::function<std::string()> m_deviceName;
    Environment m_environment;

    // Published.
    std::optional<LocalCollectionManifest> m_remoteManifest;
    std::optional<LocalCollectionStatusPayload> m_remoteStatus;
    std::optional<LocalCollectionSyncError> m_lastError;
    bool m_isSending = false;
    bool m_isReceiving = false;
    LocalCollectionSyncProgress m_progress = LocalCollectionSyncProgress::idle();
    std::optional<LocalCollectionApplyResult> m_lastApplyResult;
    std::int64_t m_lastImagesTransferred = 0;
    std::int64_t m_lastImagesSkipped = 0;
    // The records this side sent in the transfer it last completed, as its completion message said.
    std::int64_t m_lastRecordsSent = 0;
    std::int64_t m_lastImagesSent = 0;
    LocalCollectionSyncSessionPhase m_sessionPhase = LocalCollectionSyncSessionPhase::idle;
    std::int64_t m_sessionStartCount = 0;
    std::int64_t m_sessionCompletionCount = 0;

    // The conversation's own.
    std::optional<LocalCollectionBatchBeginPayload> m_incomingBatchBegin;
    std::optional<std::filesystem::path> m_incomingBatchURL;
    std::unordered_map<UUID, LocalCollectionImageBeginPayload> m_incomingImageBegins;
    std::map<std::string, std::filesystem::path> m_incomingImagesByChecksum;
    std::unordered_map<UUID, std::filesystem::path> m_incomingFilesByTransferID;
    std::vector<LocalCollectionImageDescriptor> m_pendingImages;
    std::set<std::string> m_receivedImageHashes;
    FileWaiter m_batchWaiter;
    std::map<std::string, FileWaiter> m_imageWaitersByChecksum;
    struct CompleteWaiter {
        UUID id;
        CollectionSyncWaiter<bool> continuation;
    };
    std::optional<CompleteWaiter> m_completeWaiter;
    CollectionSyncWaiter<LocalCollectionManifest> m_manifestWaiter;
    std::optional<UUID> m_pendingManifestQueryID;
    std::unordered_set<UUID> m_completedTransferIDs;
    std::optional<UUID> m_activeSyncTransferID;
    std::optional<UUID> m_inboundBatchTransferID;
    std::optional<UUID> m_outboundBatchTransferID;
    std::shared_ptr<SyncTask> m_syncTask;
    bool m_cancelled = false;
    std::int64_t m_waitGeneration = 0;
    std::int64_t m_completeWaitGeneration = 0;
    std::int64_t m_transferGeneration = 0;
    bool m_applyingRemoteMutation = false;
    bool m_hasStartedBatchExchange = false;
    bool m_didFinishCurrentSession = false;
    // Both batches of the running sync are applied (the initiator holds the responder's completion, the responder
    // has sent its own): the link closing now ends nothing, and the run records its success.
    bool m_bothSidesApplied = false;
    std::string m_sessionRole = "none";
    // The time-out of each file wait by its generation, dropped once the wait ends.
    std::map<std::int64_t, std::unique_ptr<TimerSource::Timer>> m_fileWaitTimers;
    std::unique_ptr<TimerSource::Timer> m_manifestTimer;
    std::unique_ptr<TimerSource::Timer> m_completeTimer;
    // The images the peer asked for since this side last sent a batch; each is sent once on request.
    std::set<std::string> m_answeredImageHashes;
    // This installation's device id, once read.
    std::optional<std::string> m_deviceID;

    bool m_refusedAtStart = false;

    ObservedFields m_observed;
};

template <typename Result>
inline void LocalCollectionPeerSession::offExecutor(std::function<Result()> job,
                                                    std::function<void(Result, std::exception_ptr)> then)
{
    std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
    auto& executor = m_environment.executor;
    m_environment.runInBackground([weak, &executor, job = std::move(job), then = std::move(then)]() mutable {
        Result result{};
        std::exception_ptr failure;
        try {
            result = job();
        } catch (...) {
            failure = std::current_exception();
        }
        // Moved, so what the answer holds is let go on the executor.
        executor.post([weak, then = std::move(then), result = std::move(result), failure]() mutable {
            if (const auto self = weak.lock()) {
                then(result, failure);
                self->publishChanges();
            }
        });
    });
}

} // namespace tessavane
