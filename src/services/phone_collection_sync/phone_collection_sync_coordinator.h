#pragma once

#include "foundation/concurrency/serial_background_lane.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_records.h"
#include "models/phone_collection_sync/local_collection_batch.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "models/phone_collection_sync/local_collection_sync_state.h"
#include "services/observed_state/observed_fields.h"
#include "services/observed_state/owned_timers.h"
#include "services/peer_link/peer_discovery_monitor.h"
#include "services/phone_collection_sync/collection_sync_task.h"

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
class LocalCollectionPeerSession;
class LocalPeerRuntime;
class NotificationCenter;
class SQLiteDatabase;
class PreferenceStore;

// The one object through which the sync screens share the collection with the paired phone: it brings the
// collection peer session into being on the shared phone link, mirrors the link and the session by polling, starts
// a sync and follows it to its end, and keeps the durable summary of every attempt. Lives on the link's executor;
// database work runs on the background runner and comes back through it. Made shared: callbacks and timers hold it
// weakly. Operations never throw; `done` runs on the executor once an operation has finished.
class PhoneCollectionSyncCoordinator : public std::enable_shared_from_this<PhoneCollectionSyncCoordinator> {
public:
    using Done = std::function<void()>;
    using BackgroundRunner = std::function<void(std::function<void()>)>;

    struct Environment {
        SerialExecutor& executor;
        TimerSource& timers;
        BackgroundRunner runInBackground;
        // Holds the trusted phones of the link.
        PreferenceStore& defaults;
        // This computer's name as the phone shows it, asked anew each time.
        std::function<std::string()> deviceName;
        NotificationCenter* notifications = nullptr;
        // The wall clock of the sync deadline.
        std::function<std::chrono::system_clock::time_point()> now;
        // The link's temporary folder, where received resources land.
        std::optional<std::filesystem::path> temporaryFolder;
        // Which of the images a batch lists it may name (LocalCollectionBatchSender::verifiedImages when none).
        LocalCollectionImageCheck checkImages;
    };

    static constexpr std::chrono::milliseconds discoveryPause = PeerDiscoveryMonitor::pause;
    static constexpr std::chrono::milliseconds pollPause{200};
    static constexpr std::chrono::seconds syncDeadline{1'800};

    // Does no work: everything starts in bootstrap.
    PhoneCollectionSyncCoordinator(SQLiteDatabase& database, ImageCacheManager& imageCache,
                                   std::filesystem::path directory, LocalPeerRuntime& runtime, Environment environment);
    ~PhoneCollectionSyncCoordinator();
    PhoneCollectionSyncCoordinator(const PhoneCollectionSyncCoordinator&) = delete;
    PhoneCollectionSyncCoordinator& operator=(const PhoneCollectionSyncCoordinator&) = delete;

    // Once, at launch: settles a sync the last run left in flight, reads the local state and starts the link.
    void bootstrap(Done done = {});
    LocalizableResource statusTitle() const;
    std::string lastSyncedText() const;
    bool canSyncNow() const { return isPeerConnected() && !m_isSyncing && !m_isPurgeIsolated; }
    // Starts a sync with this computer as initiator, follows it to its end and records the outcome.
    void syncNow(Done done = {});
    // The connect button: looks for phones and shows those found, for the user to pick one.
    void connectPeer();
    // The user's pick among the phones found: invited, through the pairing code when not yet trusted.
    void invitePeer(const PeerLinkPeerID& peer);
    // Ends the search and withdraws the invitation of the user's pick.
    void cancelPeerSearch();
    void disconnectPeer();
    void resumeAfterPersonalDataPurge(Done done = {});
    // Reads the durable state, the counts, the open conflicts and the purge hold again.
    void refreshLocal(Done done = {});
    // Copies the link's and the collection peer session's state into the fields below.
    void refreshPeerState();
    // Confirms or declines the phone's pairing request; the link keeps the trust once it is up.
    void acceptPairingInvitation();
    void rejectPairingInvitation();

    // ---- Observed fields ----
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    const std::optional<std::string>& peerName() const { return m_discovery.link().peerName; }
    bool isPeerConnected() const { return m_discovery.link().isPeerConnected; }
    // The link to the phone is up but the phone speaks another version of the link: nothing can sync over it.
    bool isPeerIncompatible() const { return m_isPeerIncompatible; }
    bool isSearchingForPeer() const { return m_discovery.link().isSearchingForPeer; }
    const std::optional<PeerLinkDiscoveredPeer>& invitedPeer() const { return m_discovery.link().invitedPeer; }
    // The passes of its watch on the link so far, each of which has looked for a phone to invite.
    std::uint64_t discoveryPassCount() const { return m_discovery.passCount(); }
    // The name of the phone this computer keeps paired by its key, connected or not; none when there is none.
    const std::optional<std::string>& pairedPeerName() const { return m_pairedPeerName; }
    bool isSyncing() const { return m_isSyncing; }
    const LocalCollectionSyncProgress& progress() const { return m_progress; }
    const LocalCollectionSyncPersistentState& persistent() const { return m_persistent; }
    const std::optional<LocalCollectionStatusPayload>& remoteStatus() const { return m_remoteStatus; }
    const std::optional<LocalCollectionManifest>& remoteManifest() const { return m_remoteManifest; }
    // Already in the user's language.
    const std::optional<std::string>& lastErrorMessage() const { return m_lastErrorMessage; }
    const LocalCollectionEntityCounts& localCounts() const { return m_localCounts; }
    const std::vector<PeerLinkDiscoveredPeer>& discoveredPeers() const { return m_discovery.link().discoveredPeers; }
    const std::optional<std::string>& inboundInvitationName() const { return m_discovery.link().inboundInvitationName; }
    // The six digits both devices show while a pairing request waits; read from the link as it is now.
    std::optional<std::string> pairingCode() const;
    std::int64_t openConflictCount() const { return m_openConflictCount; }
    bool hasDurablePeerTrust() const { return m_hasDurablePeerTrust; }
    bool isPurgeIsolated() const { return m_isPurgeIsolated; }
    // The collection peer session on the link, once the link is started.
    std::shared_ptr<LocalCollectionPeerSession> collectionSession() const;

private:
    enum class WaitResult { succeeded, failed, cancelled, timedOut };
    struct LocalFacts;

    CollectionSyncTask runBootstrap(Done done);
    CollectionSyncTask runSyncNow(Done done);
    CollectionSyncTask runRefreshLocal(CollectionSyncWaiter<bool> done);
    CollectionSyncWait<bool> refreshed();
    CollectionSyncWait<WaitResult> waitForTransfer();
    void pollTransfer(std::chrono::system_clock::time_point deadline, std::shared_ptr<bool> activitySeen,
                      CollectionSyncWaiter<WaitResult> resume);
    CollectionSyncWait<bool> recordAttempt(LocalCollectionSyncRuntimeState state);
    CollectionSyncWait<bool> recordFailure(const LocalCollectionSyncError& error);
    CollectionSyncWait<bool> recordCancelled();
    CollectionSyncWait<bool> recordSuccess();
    CollectionSyncTask runRecordSuccess(CollectionSyncWaiter<bool> done);
    CollectionSyncWait<bool> persistDurableState(std::string stage);
    void adoptSessionSuccessIfNeeded(const std::shared_ptr<LocalCollectionPeerSession>& session);
    CollectionSyncTask finishObservedSuccess();
    // A sync this computer did not start (the phone did) that ended failed, cancelled or cut off is recorded as such
    // once, like one started here, so the card never stays on "syncing" or an older success.
    void adoptSessionFailureIfNeeded(const std::shared_ptr<LocalCollectionPeerSession>& session);
    CollectionSyncTask finishObservedFailure(std::optional<LocalCollectionSyncError> error);
    // Once the phone is linked again at this link's version, a failure recorded because the link was of another
    // version gives way to the outcome shown before it. One the phone itself gave as its reason stays.
    CollectionSyncTask forgetPastVersionFailure();
    // Keeps what the card shows as the last outcome, unless it is a failure the link's version caused.
    void noteOutcome(const std::optional<LocalCollectionSyncError>& failure = std::nullopt);

    // The link (local_collection_sync_coordinator_peer.cpp).
    void startPeerIfNeeded();
    PeerDiscoveryMonitor::Owner discoveryOwner();

    template <typename Result> CollectionSyncWait<Result> onBackground(std::function<Result()> job);
    // onBackground for the writes of the durable state, in the order they are made.
    template <typename Result> CollectionSyncWait<Result> onStateWrites(std::function<Result()> job);
    template <typename Result>
    CollectionSyncWait<Result> onRunner(BackgroundRunner runner, std::function<Result()> job);
    void after(std::chrono::milliseconds delay, std::function<void()> work);
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void notifyIfChanged() { m_observed.notifyIfChanged(); }

    SQLiteDatabase& m_database;
    ImageCacheManager& m_imageCache;
    std::filesystem::path m_directory;
    LocalPeerRuntime& m_runtime;
    Environment m_environment;
    // Every write of the durable state, this object's and the collection session's, in the order they are made: a
    // write that lands late would leave an ended sync marked running.
    SerialBackgroundLane m_stateWrites;

    bool m_isSyncing = false;
    LocalCollectionSyncProgress m_progress = LocalCollectionSyncProgress::idle();
    LocalCollectionSyncPersistentState m_persistent = LocalCollectionSyncPersistentState::idle();
    std::optional<LocalCollectionStatusPayload> m_remoteStatus;
    std::optional<LocalCollectionManifest> m_remoteManifest;
    std::optional<std::string> m_lastErrorMessage;
    LocalCollectionEntityCounts m_localCounts;
    std::int64_t m_openConflictCount = 0;
    bool m_hasDurablePeerTrust = false;
    std::optional<std::string> m_pairedPeerName;
    bool m_isPurgeIsolated = false;
    bool m_isPeerIncompatible = false;

    std::optional<UUID> m_observedSuccessTransferID;
    // The transfer whose failure is recorded already, by syncNow or by the mirror.
    std::optional<UUID> m_observedFailureTransferID;
    // syncNow is following a sync of its own and records its end itself.
    bool m_followsOwnSync = false;
    // The last outcome recorded (state, durable reason and the text shown), a failure the link's version caused
    // aside; and whether such a failure is what stands now.
    struct Outcome {
        LocalCollectionSyncRuntimeState state = LocalCollectionSyncRuntimeState::idle;
        std::optional<std::string> lastError;
        std::optional<std::string> message;
    };
    Outcome m_lastOutcome;
    bool m_standsOnLinkVersion = false;
    ObservedFields m_observed;
    OwnedTimers m_timers;
    // Holds the link's fields shown above.
    PeerDiscoveryMonitor m_discovery;
};

} // namespace tessavane
