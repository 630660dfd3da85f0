#pragma once

#include "foundation/concurrency/serial_background_lane.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/time/timer_source.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"
#include "services/observed_state/observed_fields.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"
#include "services/phone_collection_sync/local_collection_session_state.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class ImageCacheManager;
class LocalCollectionBatchReceiver;
class LocalCollectionBatchSender;
class LocalCollectionCompletion;
class LocalCollectionIncomingFiles;
class LocalCollectionPeerChannel;
class LocalCollectionSessionScheduler;
class LocalCollectionStatusExchange;
class LocalCollectionSyncConversation;
class LocalCollectionSyncEnding;
class NotificationCenter;
class PeerLinkSession;
class SQLiteDatabase;

// The collection sync endpoint on the phone link: answers a connection with this side's status and requests,
// gates a sync by trust and purge isolation, records received files and pairs them with their announcements,
// waits for them with time-outs, and ends every failure, cancel and disconnection in one place. Lives on the link's
// executor and never blocks it: database reads run on the background runner and come back through the executor;
// waits run on the timer source. Made shared (see create), so late answers find it gone. Each job is a part of its
// own, all owned here and run on the same executor; this class takes the link's events and hands each message to
// the part it is for.
class LocalCollectionPeerSession final : public LocalCollectionPeerEventHandling,
                                         public std::enable_shared_from_this<LocalCollectionPeerSession> {
public:
    using BackgroundRunner = std::function<void(std::function<void()>)>;

    struct Environment {
        SerialExecutor& executor;
        TimerSource& timers;
        BackgroundRunner runInBackground;
        // Hears collectionDidChange after an applied batch changed market prices; none to post nothing.
        NotificationCenter* notifications = nullptr;
        // The link's temporary folder: the received resources left in its "CollectionSyncIncoming" go with the
        // staged files; none to leave them.
        std::optional<std::filesystem::path> temporaryFolder;
        // Where the sync state is written, shared with the coordinator so the writes of both land in the order they
        // were made; none for a lane of the session's own.
        std::optional<SerialBackgroundLane> stateWrites;
        // Which of the images a batch lists it may name (LocalCollectionBatchSender::verifiedImages when none).
        LocalCollectionImageCheck checkImages;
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
    bool refusedAtStart() const { return m_state.refusedAtStart(); }
    // Before the coordinator starts a sync, so an old failure is not taken for the new one's.
    void clearLastError();

    // Published values; observers hear of every change, on the executor.
    const std::optional<LocalCollectionManifest>& remoteManifest() const;
    const std::optional<LocalCollectionStatusPayload>& remoteStatus() const;
    const std::optional<LocalCollectionSyncError>& lastError() const { return m_state.lastError(); }
    bool isSending() const { return m_state.isSending(); }
    bool isReceiving() const { return m_state.isReceiving(); }
    const LocalCollectionSyncProgress& progress() const { return m_state.progress(); }
    const std::optional<LocalCollectionApplyResult>& lastApplyResult() const { return m_state.lastApplyResult(); }
    std::int64_t lastImagesTransferred() const { return m_state.lastImagesTransferred(); }
    std::int64_t lastImagesSkipped() const { return m_state.lastImagesSkipped(); }
    std::int64_t lastImagesSent() const { return m_state.lastImagesSent(); }
    LocalCollectionSyncSessionPhase sessionPhase() const { return m_state.sessionPhase(); }
    std::int64_t sessionStartCount() const { return m_state.sessionStartCount(); }
    std::int64_t sessionCompletionCount() const { return m_state.sessionCompletionCount(); }
    const std::optional<UUID>& activeSyncTransferID() const { return m_state.activeSyncTransferID(); }
    std::int64_t transferGeneration() const { return m_state.transferGeneration(); }
    const std::string& sessionRole() const { return m_state.sessionRole(); }

    int addObserver(std::function<void()> observer) { return m_state.addObserver(std::move(observer)); }
    void removeObserver(int token) { m_state.removeObserver(token); }

private:
    LocalCollectionPeerSession(PeerLinkSession& session, SQLiteDatabase& database, ImageCacheManager& imageCache,
                               std::filesystem::path directory, std::function<std::string()> deviceName,
                               Environment environment);

    // Dispatch (local_collection_peer_session_dispatch.cpp).
    void dispatch(const LocalCollectionSyncEnvelope& envelope);
    bool rejectIfUntrusted();
    void acceptErrorMessage(const std::optional<LocalCollectionErrorPayload>& payload);
    bool shouldAcceptBatchBegin(const std::optional<LocalCollectionBatchBeginPayload>& begin) const;
    // An announcement this side will not take: the sync fails and the peer hears why.
    void refuseAnnouncement(const std::string& reason);

    // The parts, each handed only the others it works with; declared so that each outlives those that use it.
    LocalCollectionSessionState m_state;
    LocalCollectionRunFacts m_facts;
    std::unique_ptr<LocalCollectionPeerChannel> m_channel;
    std::unique_ptr<LocalCollectionSessionScheduler> m_scheduler;
    std::unique_ptr<LocalCollectionIncomingFiles> m_files;
    std::unique_ptr<LocalCollectionStatusExchange> m_exchange;
    std::unique_ptr<LocalCollectionCompletion> m_completion;
    std::unique_ptr<LocalCollectionSyncEnding> m_ending;
    std::unique_ptr<LocalCollectionBatchSender> m_sender;
    std::unique_ptr<LocalCollectionBatchReceiver> m_receiver;
    std::unique_ptr<LocalCollectionSyncConversation> m_conversation;
};

} // namespace tessavane
