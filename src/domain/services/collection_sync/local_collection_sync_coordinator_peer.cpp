/*
 * Drives the collection coordinator's link to a phone and merges what the link and the collection
 * session report into the coordinator's fields. A repeating discovery pass refreshes that mirror,
 * tries to connect and notifies; the connect, disconnect and pairing actions do the same around
 * their own call on the session. The sync state is worked out in refreshPeerState from the session
 * phase and the progress stage together. That method does not notify, so its callers do.
 */
#include "domain/services/collection_sync/local_collection_peer_session.h"
#include "domain/services/collection_sync/local_collection_sync_coordinator.h"
#include "domain/services/peer_link/local_peer_runtime.h"
#include "domain/services/peer_link/remote_camera_session.h"
#include "domain/services/peer_link/remote_camera_transport.h"
#include "domain/services/peer_link/remote_camera_trusted_peers_store.h"
#include "foundation/localization/l10n.h"

namespace tessavane {
namespace {

// The link states in which discovery has stopped and is started again.
bool linkHasStopped(RemoteCameraConnectionState::Case state)
{
    using Case = RemoteCameraConnectionState::Case;
    switch (state) {
    case Case::idle:
    case Case::cameraPermissionRequired:
    case Case::localNetworkPermissionRequired:
    case Case::cameraUnavailable:
    case Case::disconnected:
    case Case::incompatible:
    case Case::error:
        return true;
    // Unlisted states count as running, so they do not by themselves make connectPeer restart
    // discovery.
    default:
        return false;
    }
}

// The phases in which a sync is under way. Idle and completed are outside it, which lets
// refreshPeerState clear the syncing flag for them; a new working phase has to be added here to be
// mirrored.
bool sessionIsInFlight(LocalCollectionSyncSessionPhase phase)
{
    using Phase = LocalCollectionSyncSessionPhase;
    return phase == Phase::preparing || phase == Phase::negotiating || phase == Phase::transferring ||
           phase == Phase::applying || phase == Phase::verifying || phase == Phase::acknowledging;
}

} // namespace

void LocalCollectionSyncCoordinator::startPeerIfNeeded()
{
    // The factory given to the runtime holds only a weak pointer, so it does not extend the
    // coordinator's life. This needs an owning shared_ptr to exist already.
    std::weak_ptr<LocalCollectionSyncCoordinator> weak = weak_from_this();
    LocalPeerRuntime::Acquisition acquisition;
    acquisition.client = LocalPeerRuntime::Client::collection;
    acquisition.role = RemoteCameraRole::macBrowser;
    acquisition.displayName = m_environment.deviceName();
    acquisition.trustedPeers = std::make_unique<RemoteCameraTrustedPeersStore>(m_environment.defaults);
    acquisition.directory = m_directory;
    acquisition.makeCollectionSession =
        [weak](RemoteCameraSession& session,
               const std::filesystem::path& directory) -> std::shared_ptr<LocalCollectionPeerEventHandling> {
        const auto self = weak.lock();
        // A coordinator that is already gone yields no session; its members must not be read past
        // this point without the lock held by self.
        if (!self) {
            return nullptr;
        }
        return LocalCollectionPeerSession::create(
            session, self->m_database, self->m_imageCache, directory, self->m_environment.deviceName,
            LocalCollectionPeerSession::Environment{
                self->m_environment.executor, self->m_environment.timers, self->m_environment.runInBackground,
                self->m_environment.notifications, self->m_environment.temporaryFolder});
    };
    m_runtime.acquire(std::move(acquisition));
    refreshPeerState();
    startDiscoveryMonitor();
}

void LocalCollectionSyncCoordinator::startDiscoveryMonitor()
{
    // Keeps repeated starts, such as one per connectPeer call, from running several discovery
    // chains side by side.
    if (m_discoveryStarted) {
        return;
    }
    m_discoveryStarted = true;
    discoveryPass();
}

void LocalCollectionSyncCoordinator::discoveryPass()
{
    // The mirror comes first because attemptPendingConnect reads m_isPeerConnected and the pending
    // press, both of which this call may change.
    refreshPeerState();
    attemptPendingConnect();
    notifyIfChanged();
    after(discoveryPause, [this] { discoveryPass(); });
}

void LocalCollectionSyncCoordinator::restartDiscoveryIfIdle()
{
    if (auto* session = m_runtime.session()) {
        session->startDiscoveryIfIdle();
    }
}

void LocalCollectionSyncCoordinator::attemptPendingConnect()
{
    restartDiscoveryIfIdle();
    auto* session = m_runtime.session();
    // Each pass comes through here, so an invitation still out or a live link has to stop it from
    // inviting again.
    if (!session || session->hasOutgoingInvitation() || session->isConnected()) {
        return;
    }
    const auto& phones = session->discoveredPeers();
    if (m_pendingAutoConnect && !phones.empty()) {
        // Copied because phones refers to the session's own list, which connect may change while
        // it is still using its argument.
        const auto first = phones.front();
        session->connect(first);
        assign(m_pendingAutoConnect, false);
        return;
    }
    if (m_isPeerConnected) {
        return;
    }
    // A phone is connected by itself only when this computer trusts its key; a name proves nothing.
    for (const auto& phone : phones) {
        if (session->isTrusted(phone.id.rawValue)) {
            // Copied for the same reason, and the loop is left right after connect because its
            // iterators may no longer be valid.
            const auto trusted = phone;
            session->connect(trusted);
            return;
        }
    }
}

void LocalCollectionSyncCoordinator::connectPeer()
{
    startPeerIfNeeded();
    if (auto* session = m_runtime.session()) {
        // An empty list also forces a restart, even when the link state says discovery is running.
        if (linkHasStopped(session->state().value) || session->discoveredPeers().empty()) {
            session->restartDiscovery();
        }
    }
    // Set before the refresh, which clears both again if a link already exists. Otherwise the
    // press waits here for a phone to be found by a later pass.
    assign(m_isSearchingForPeer, true);
    assign(m_pendingAutoConnect, true);
    refreshPeerState();
    attemptPendingConnect();
    notifyIfChanged();
}

void LocalCollectionSyncCoordinator::disconnectPeer()
{
    if (auto* session = m_runtime.session()) {
        session->disconnectPeer();
    }
    // Cleared first and then read again: the refresh has the last word, so a session that still
    // reports a link shows as connected.
    assign(m_isPeerConnected, false);
    assign(m_peerName, std::optional<std::string>());
    refreshPeerState();
    notifyIfChanged();
}

void LocalCollectionSyncCoordinator::acceptPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        session->acceptInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

void LocalCollectionSyncCoordinator::rejectPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        session->rejectInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

std::optional<std::string> LocalCollectionSyncCoordinator::pairingCode() const
{
    // Read live from the session rather than from a mirrored field, and given only while an
    // inbound invitation exists.
    auto* session = m_runtime.session();
    return session && session->inboundInvitation() ? session->pairingCode() : std::nullopt;
}

void LocalCollectionSyncCoordinator::refreshPeerState()
{
    // The link is copied first, then the collection session, and last the sync state is settled.
    // Later assignments override earlier ones, so the order of these blocks matters.
    auto* link = m_runtime.session();
    if (link) {
        // A link that vanished without its event is dropped first.
        link->reconcileConnection();
    }
    assign(m_isPeerConnected, link && link->isConnected());
    assign(m_peerName, m_isPeerConnected && link->connectedPeer() ? std::optional(link->connectedPeer()->displayName)
                                                                  : std::nullopt);
    assign(m_hasDurablePeerTrust, link && link->hasDurablePairedTrust());
    assign(m_discoveredPeers, link ? link->discoveredPeers() : std::vector<RemoteCameraDiscoveredPeer>{});
    assign(m_inboundInvitationName,
           link && link->inboundInvitation() ? std::optional(link->inboundInvitation()->displayName) : std::nullopt);
    // Any live link ends the search and uses up the press; otherwise a later disconnect would
    // trigger an unasked invitation.
    if (m_isPeerConnected) {
        assign(m_isSearchingForPeer, false);
        assign(m_pendingAutoConnect, false);
    }

    const auto session = collectionSession();
    // Becomes true only for a phase in flight. It then selects the detailed stage names below and
    // shuts out both ways of ending the sync.
    bool mirrored = false;
    if (session) {
        assign(m_remoteStatus, session->remoteStatus());
        assign(m_remoteManifest, session->remoteManifest());
        assign(m_progress, session->progress());
        const auto phase = session->sessionPhase();
        if (sessionIsInFlight(phase)) {
            assign(m_isSyncing, true);
            // The remembered success belongs to one transfer. If A is remembered and B is now
            // active, the memory is cleared; while A is still active, it is kept.
            if (session->activeSyncTransferID() != m_observedSuccessTransferID) {
                m_observedSuccessTransferID.reset();
            }
            // Without an error the earlier message is left in place, not cleared.
            if (session->lastError()) {
                assign(m_lastErrorMessage,
                       std::optional(L10n::text(userMessageKey(session->lastError()->failureCode()))));
            }
            // The phase gives the basic state, which the stage may refine further down: a
            // transferring phase with the stage "images" ends as transferringImages.
            assign(m_persistent.currentSyncState, runtimeState(phase));
            mirrored = true;
        }
    } else {
        // Without a session its values are emptied, so figures from an earlier one do not linger.
        assign(m_remoteStatus, std::optional<LocalCollectionStatusPayload>());
        assign(m_remoteManifest, std::optional<LocalCollectionManifest>());
        assign(m_progress, LocalCollectionSyncProgress::idle());
    }
    using Phase = LocalCollectionSyncSessionPhase;
    // Ends the syncing flag for a quiet session, but only if a success has been recorded before
    // and no error is held. An idle session clears just the flag; a completed one also sets the
    // state.
    if (m_persistent.lastSuccessfulSync && session && !session->lastError() && !mirrored &&
        (session->sessionPhase() == Phase::completed || session->sessionPhase() == Phase::idle)) {
        assign(m_isSyncing, false);
        if (session->sessionPhase() == Phase::completed) {
            assign(m_persistent.currentSyncState, LocalCollectionSyncRuntimeState::completed);
        }
    }
    using State = LocalCollectionSyncRuntimeState;
    const auto& stage = m_progress.stage;
    if (mirrored) {
        if (stage == "receiving") {
            assign(m_persistent.currentSyncState, State::receiving);
        } else if (stage == "sending") {
            assign(m_persistent.currentSyncState, State::sending);
        } else if (stage == "images") {
            assign(m_persistent.currentSyncState, State::transferringImages);
        } else if (stage == "merging") {
            assign(m_persistent.currentSyncState, State::merging);
        }
    } else if (stage == "complete") {
        assign(m_persistent.currentSyncState, State::completed);
        assign(m_isSyncing, false);
        adoptSessionSuccessIfNeeded(session);
    }
}

} // namespace tessavane
