#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/time/timer_source.h"
#include "models/catalog/catalog_source_preference.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_sync_error.h"
#include "models/catalog_transfer/catalog_sync_payloads.h"
#include "models/catalog_transfer/catalog_sync_persistent_state.h"
#include "models/catalog_transfer/catalog_sync_records.h"
#include "models/catalog_transfer/catalog_sync_status_texts.h"
#include "models/peer_link/peer_link_records.h"
#include "models/settings/app_settings.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/observed_state/observed_fields.h"
#include "services/observed_state/owned_timers.h"
#include "services/peer_link/peer_discovery_monitor.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class CatalogImportService;
class CatalogPeerSession;
class LocalPeerRuntime;
class NotificationCenter;
class PeerLinkSession;
class SQLiteDatabase;
class SettingsRepository;
class PreferenceStore;

// The one object through which the desktop's screens share the catalog with the paired phone: the sharing switch,
// discovery and connection of the phone, the sealed snapshot's readiness, sending with its progress, cancellation,
// the confirmation of the install on the phone and the durable record of the last attempt. It brings the catalog
// peer session into being on the shared phone link and then only watches it, by polling.
//
// Lives on the phone link's executor (the main thread in the application) and is used only there; database, settings
// and seal work runs on the background runner and comes back through the executor, so no call blocks the screens.
// Its waits run on the link's timer source. Made shared: every callback and timer holds it weakly, so what is still
// pending when it goes finds it gone. Operations never throw; every outcome lands in the fields below and in the
// durable state. `done` callbacks run on the executor once an operation has finished.
class PhoneCatalogSharingCoordinator : public std::enable_shared_from_this<PhoneCatalogSharingCoordinator> {
public:
    using Done = std::function<void()>;

    struct Environment {
        // The phone link's executor and timers.
        SerialExecutor& executor;
        TimerSource& timers;
        // Where database, settings and seal work runs; a job it refuses (the process is ending) is never answered.
        CatalogSnapshotService::BackgroundRunner runInBackground;
        // The link's temporary folder, where received resources land.
        std::filesystem::path temporaryFolder;
        // Holds the trusted phones of the link.
        PreferenceStore& defaults;
        // This computer's name as the phone shows it.
        std::string displayName;
        // Where catalog changes are heard.
        NotificationCenter& notifications;
    };

    static constexpr std::chrono::milliseconds discoveryPause = PeerDiscoveryMonitor::pause;
    static constexpr std::chrono::milliseconds pollPause{200};
    static constexpr std::chrono::milliseconds transferDeadline{1'800'000};
    static constexpr std::chrono::milliseconds installDeadline{90'000};
    static constexpr std::chrono::milliseconds statusRequestRepeat{2'000};

    // Does no work: everything starts in bootstrap.
    PhoneCatalogSharingCoordinator(SQLiteDatabase& database, CatalogSnapshotService& snapshot,
                                   CatalogImportService& importer, SettingsRepository& settings,
                                   std::filesystem::path directory, LocalPeerRuntime& runtime, Environment environment);
    ~PhoneCatalogSharingCoordinator();
    PhoneCatalogSharingCoordinator(const PhoneCatalogSharingCoordinator&) = delete;
    PhoneCatalogSharingCoordinator& operator=(const PhoneCatalogSharingCoordinator&) = delete;

    // ---- What the screens call (on the executor) ----

    // Once, at launch: clears an interrupted receive, reads the switch, settles a state left running by the last
    // run, starts the link, the change listener and the discovery monitor, and schedules a seal while sharing is on.
    void bootstrap(Done done = {});
    // Reads this desktop's catalog, the last catalog received and the durable state again; mirrors the peer.
    void refreshLocal(Done done = {});
    void setSharingEnabled(bool enabled, Done done = {});
    // The connect button: looks for phones and shows those found, for the user to pick one.
    void connectPhone();
    // The user's pick among the phones found: invited, now or at a later pass of the monitor; a phone not yet trusted
    // goes through the pairing code.
    void invitePeer(const PeerLinkPeerID& peer);
    // Ends the search and withdraws the invitation of the user's pick.
    void cancelPeerSearch();
    // Confirms the pairing code of the phone whose invitation waits.
    void acceptPairingInvitation();
    // Declines the waiting invitation, so the phone goes back to advertising.
    void rejectPairingInvitation();
    void cancelTransfer(Done done = {});
    // The user's answer to the catalog the phone sent unasked: install it, or refuse it.
    void confirmIncomingCatalog();
    void declineIncomingCatalog();
    void prepareSnapshot(Done done = {});
    // Sends the catalog to the connected phone and follows it to the confirmed install.
    void sendCatalog(Done done = {});
    // Copies the link's and the catalog peer session's state into the fields below.
    void refreshPeerState();

    // Never while the phone's status names this desktop's catalog: the phone holds it already.
    bool canSendCatalog() const;
    bool phoneHoldsLocalCatalog() const;
    bool canCancelTransfer() const;
    LocalizableResource statusTitle() const;
    std::string snapshotCreatedText() const;
    CatalogTransferDiagnostics diagnostics() const;
    CatalogVersionDecision versionDecision() const;

    // ---- Observed fields ----

    // Called on the executor after any of the values below changed.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

    CatalogSourcePreference source() const { return m_source; }
    bool sharingEnabled() const { return m_sharingEnabled; }
    const std::optional<CatalogManifest>& localManifest() const { return m_localManifest; }
    // When this desktop last installed a catalog received from another computer.
    const std::optional<Timestamp>& lastSyncedFromDesktop() const { return m_lastSyncedFromDesktop; }
    const std::optional<std::string>& peerName() const { return m_discovery.link().peerName; }
    bool isPeerConnected() const { return m_discovery.link().isPeerConnected; }
    // A phone of another link version is linked: shown as connected, and no catalog goes to it.
    bool isPeerIncompatible() const { return m_discovery.link().isPeerIncompatible; }
    bool isPreparingSnapshot() const { return m_isPreparingSnapshot; }
    bool isTransferring() const { return m_isTransferring; }
    const CatalogSyncProgress& transferProgress() const { return m_transferProgress; }
    // What the progress block shows: the transfer's progress, or the stage of a seal the user asked for while no
    // transfer shows one.
    CatalogSyncProgress shownProgress() const;
    // Already in the user's language.
    const std::optional<std::string>& lastErrorMessage() const { return m_lastErrorMessage; }
    const std::optional<CatalogStatusPayload>& remoteStatus() const { return m_remoteStatus; }
    const std::optional<CatalogManifest>& remoteManifest() const { return m_remoteManifest; }
    const CatalogSyncPersistentState& persistent() const { return m_persistent; }
    CatalogSnapshotReadiness snapshotReadiness() const { return m_snapshotReadiness; }
    const std::vector<PeerLinkDiscoveredPeer>& discoveredPeers() const { return m_discovery.link().discoveredPeers; }
    const std::optional<std::string>& inboundInvitationName() const { return m_discovery.link().inboundInvitationName; }
    // The six-digit code of the waiting invitation, which both devices show.
    const std::optional<std::string>& pairingCode() const { return m_pairingCode; }
    bool isSearchingForPeer() const { return m_discovery.link().isSearchingForPeer; }
    const std::optional<PeerLinkDiscoveredPeer>& invitedPeer() const { return m_discovery.link().invitedPeer; }
    // The passes of its watch on the link so far, each of which has looked for a phone to invite.
    std::uint64_t discoveryPassCount() const { return m_discovery.passCount(); }
    const std::optional<CatalogManifest>& pendingIncomingOffer() const { return m_pendingIncomingOffer; }
    // A catalog the phone sent, checked and waiting for the user's answer.
    const std::optional<CatalogPeerSession::IncomingInstall>& pendingInstall() const { return m_pendingInstall; }
    const std::optional<std::int64_t>& snapshotSizeBytes() const { return m_snapshotSizeBytes; }
    const std::optional<Timestamp>& snapshotCreatedAt() const { return m_snapshotCreatedAt; }

    // The catalog peer session on the link, once the link is started.
    std::shared_ptr<CatalogPeerSession> catalogSession() const;
    // Test seam: how long a send waits for the phone to report the catalog installed.
    void setInstallDeadline(std::chrono::milliseconds deadline) { m_installDeadline = deadline; }

private:
    enum class WaitOutcome { completed, cancelled, timedOut, superseded, failed };
    struct WaitResult {
        WaitOutcome outcome = WaitOutcome::completed;
        std::optional<CatalogSyncError> error;
    };
    struct LocalFacts;
    struct SuccessFacts;
    struct TransferWait;
    struct InstallWait;

    // Core (catalog_sync_coordinator.cpp).
    void bootstrapSettled(const std::optional<AppSettings>& settings, std::optional<CatalogSyncPersistentState> stored,
                          Done done);
    void bootstrapStarted(Done done);
    void applyLocalFacts(const LocalFacts& facts);
    void refreshSnapshotReadiness();
    void scheduleBackgroundPrepare();
    std::function<void()> snapshotReadyCallback();
    void listenForCatalogMutations();
    void storeSharingSwitch(bool enabled, bool wasOn, Done done);
    CatalogSyncStatusInputs statusInputs() const;

    // The link, discovery and connection (catalog_sync_coordinator_peer.cpp).
    void startPeerIfNeeded();
    std::shared_ptr<CatalogPeerSession> makeCatalogSession(PeerLinkSession& session,
                                                           const std::filesystem::path& directory);
    PeerDiscoveryMonitor::Owner discoveryOwner();
    CatalogSyncRuntimeState mirroredSyncState(bool active);
    // A catalog turned down is no outcome to show once the phone's status names this desktop's catalog.
    void forgetDeclineOfHeldCatalog();

    // Sending and confirming (catalog_sync_coordinator_send.cpp).
    void sendStarted(Done done);
    void sendWaited(const WaitResult& result, Done done);
    void waitForTransfer(std::function<void(WaitResult)> done);
    void pollTransfer(const std::shared_ptr<TransferWait>& wait);
    // Whether this send's transfer ended and the phone has yet to report the catalog installed.
    bool isAwaitingPhoneInstall() const;
    // Ends with no error once the phone's status names the catalog sent, else with why not. `transferEnded`: the
    // transfer was seen to its end, rather than lost sight of.
    using InstallDone = std::function<void(std::optional<CatalogSyncError>)>;
    void waitForRemoteCatalogInstall(bool transferEnded, InstallDone done);
    void startInstallWait(const std::shared_ptr<InstallWait>& wait);
    void pollInstall(const std::shared_ptr<InstallWait>& wait);
    void endInstallWait(const std::shared_ptr<InstallWait>& wait, std::optional<CatalogSyncError> failure);
    // The user's cancel ends the wait at its next poll; the cancel itself is recorded by cancelTransfer.
    void cancelInstallWait();
    void sendStatusRequest();
    void recordAttempt(CatalogSyncRuntimeState state, Done done);
    void recordSuccess(Done done);
    void recordSuccessWith(const SuccessFacts& facts, Done done);
    void recordCancelled(Done done);
    // `role` names the side that failed in the log line: the phone's install, unless this desktop's receive.
    void recordFailure(const CatalogSyncError& error, CatalogSyncRuntimeState state, Done done,
                       std::string_view role = "phone");
    // A catalog the phone sent ended here without an install (declined, unconfirmed, failed): that transfer is the
    // last attempt, at this time.
    void recordReceiveEnded(const CatalogSyncError& error, Done done);
    void persistDurableState(const std::string& stage, Done done);

    // Plumbing.
    // Runs `job` on the background runner and `then` on the executor with its result (none when it threw), while this
    // object lives; observers hear of what `then` changed.
    template <typename Result>
    void offExecutor(std::function<Result()> job, std::function<void(std::optional<Result>)> then);
    // `work` on the executor after `delay`, while this object lives; the timer's id.
    int after(std::chrono::milliseconds delay, std::function<void()> work);
    void cancelTimer(int id);
    static void finish(const Done& done);
    template <typename Value> void assign(Value& field, Value value) { m_observed.assign(field, std::move(value)); }
    void notifyIfChanged() { m_observed.notifyIfChanged(); }

    // Given.
    SQLiteDatabase& m_database;
    CatalogSnapshotService& m_snapshot;
    CatalogImportService& m_importer;
    SettingsRepository& m_settings;
    std::filesystem::path m_directory;
    LocalPeerRuntime& m_runtime;
    Environment m_environment;

    // Observed.
    CatalogSourcePreference m_source = CatalogSourcePreference::download;
    bool m_sharingEnabled = true;
    std::optional<CatalogManifest> m_localManifest;
    std::optional<Timestamp> m_lastSyncedFromDesktop;
    bool m_isPreparingSnapshot = false;
    std::string m_prepareStage;
    bool m_isTransferring = false;
    CatalogSyncProgress m_transferProgress;
    std::optional<std::string> m_lastErrorMessage;
    std::optional<CatalogStatusPayload> m_remoteStatus;
    std::optional<CatalogManifest> m_remoteManifest;
    CatalogSyncPersistentState m_persistent = CatalogSyncPersistentState::idle();
    CatalogSnapshotReadiness m_snapshotReadiness = CatalogSnapshotReadiness::outOfDate;
    std::optional<std::string> m_pairingCode;
    std::optional<CatalogManifest> m_pendingIncomingOffer;
    std::optional<CatalogPeerSession::IncomingInstall> m_pendingInstall;
    std::optional<std::int64_t> m_snapshotSizeBytes;
    std::optional<Timestamp> m_snapshotCreatedAt;

    // Internal.
    std::optional<std::uint64_t> m_catalogChangeObserver;
    std::optional<std::uint64_t> m_catalogReplaceObserver;
    std::shared_ptr<CatalogPeerSession> m_catalogSession;
    // The shown state was taken from a running transfer's stage, not from a recorded run.
    bool m_stateFollowsTransfer = false;
    // The send's wait for its transfer to end, while it runs: a transfer seen complete before the wait's next turn is
    // still this send's, not a catalog already there.
    std::shared_ptr<TransferWait> m_transferWait;
    // The send's wait for the phone to report the catalog installed, while it runs.
    std::shared_ptr<InstallWait> m_installWait;
    std::chrono::milliseconds m_installDeadline = installDeadline;
    ObservedFields m_observed;
    OwnedTimers m_timers;
    // Holds the link's fields shown above.
    PeerDiscoveryMonitor m_discovery;
};

template <typename Result>
inline void PhoneCatalogSharingCoordinator::offExecutor(std::function<Result()> job,
                                                        std::function<void(std::optional<Result>)> then)
{
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = weak_from_this();
    auto& executor = m_environment.executor;
    m_environment.runInBackground([weak, &executor, job = std::move(job), then = std::move(then)] {
        std::optional<Result> result;
        try {
            result = job();
        } catch (...) {
            result.reset();
        }
        executor.post([weak, then, result = std::move(result)] {
            if (const auto self = weak.lock()) {
                then(result);
                self->notifyIfChanged();
            }
        });
    });
}

} // namespace tessavane
