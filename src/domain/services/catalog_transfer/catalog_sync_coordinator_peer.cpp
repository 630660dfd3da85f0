/*
 * Connects the catalog coordinator to a phone over the shared peer runtime and mirrors the state
 * of that link into the coordinator's own fields. Starting the peer acquires the runtime and
 * launches a repeating discovery pass, which re-reads the session, tries to connect and then
 * notifies. User actions follow the same order: act on the session, refresh the mirror, notify.
 * refreshPeerState itself does not notify, so its callers have to.
 */
#include "domain/models/catalog_sync/catalog_sync_log.h"
#include "domain/services/catalog_transfer/catalog_peer_session.h"
#include "domain/services/catalog_transfer/catalog_sync_coordinator.h"
#include "domain/services/peer_link/local_peer_runtime.h"
#include "domain/services/peer_link/remote_camera_session.h"
#include "domain/services/peer_link/remote_camera_trusted_peers_store.h"
#include "foundation/localization/l10n.h"

namespace tessavane {
namespace {

// The link states in which discovery has stopped and is started again.
bool linkIsResting(RemoteCameraConnectionState::Case state)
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
    // A state not listed, including one added to the enum later, counts as active and does not by
    // itself cause a restart.
    default:
        return false;
    }
}

} // namespace

// ---- The link ----

void CatalogSyncCoordinator::startPeerIfNeeded()
{
    // With sharing off nothing is acquired here, yet connectiPhone still goes on with a session
    // the runtime may already hold.
    if (!m_sharingEnabled) {
        return;
    }
    // Weak, so the factory handed to the runtime does not keep this coordinator alive. The object
    // must already be owned by a shared_ptr, otherwise the pointer is empty and the factory yields
    // no session.
    std::weak_ptr<CatalogSyncCoordinator> weak = weak_from_this();
    LocalPeerRuntime::Acquisition acquisition;
    acquisition.client = LocalPeerRuntime::Client::catalog;
    acquisition.role = RemoteCameraRole::macBrowser;
    acquisition.displayName = m_environment.displayName;
    acquisition.trustedPeers = std::make_unique<RemoteCameraTrustedPeersStore>(m_environment.defaults);
    acquisition.directory = m_directory;
    acquisition.makeCatalogSession = [weak](RemoteCameraSession& session, const std::filesystem::path& directory) {
        const auto self = weak.lock();
        return self ? std::shared_ptr<CatalogPeerEventHandling>(self->makeCatalogSession(session, directory)) : nullptr;
    };
    m_runtime.acquire(std::move(acquisition));
    // The runtime hands out an interface. If the cast gives null, the field stays empty and the
    // next call tries again; once set it is kept.
    if (!m_catalogSession) {
        m_catalogSession = std::dynamic_pointer_cast<CatalogPeerSession>(m_runtime.catalogSession());
    }
    refreshPeerState();
    CatalogSyncLog::discovery("macBrowser", m_peerName, m_isPeerConnected);
    startDiscoveryMonitor();
}

std::shared_ptr<CatalogPeerSession> CatalogSyncCoordinator::makeCatalogSession(RemoteCameraSession& session,
                                                                               const std::filesystem::path& directory)
{
    std::weak_ptr<CatalogSyncCoordinator> weak = weak_from_this();
    auto sharingEnabled = [weak] {
        const auto self = weak.lock();
        // When the coordinator is gone this answers true, the same as sharing being on.
        return !self || self->m_sharingEnabled;
    };
    // A catalog received from the phone was installed: recorded as this side's success.
    auto onImported = [weak, &executor = m_environment.executor](const CatalogManifest&) {
        // Posted so that the coordinator is touched on its executor, whichever thread reports the
        // import. The weak pointer is locked again inside, since the coordinator may be destroyed
        // while the task waits. The executor is held by reference and must outlive this callback.
        executor.post([weak] {
            if (const auto self = weak.lock()) {
                self->recordSuccess([weak] {
                    if (const auto again = weak.lock()) {
                        again->refreshLocal();
                    }
                });
            }
        });
    };
    return std::make_shared<CatalogPeerSession>(
        session, m_snapshot, m_importer, m_database, directory, std::move(sharingEnabled), std::move(onImported),
        CatalogPeerSession::Environment{m_environment.executor, m_environment.timers, m_environment.runInBackground,
                                        m_environment.temporaryFolder});
}

// ---- Discovery ----

void CatalogSyncCoordinator::startDiscoveryMonitor()
{
    // Without this guard each call of startPeerIfNeeded would add another chain of passes that
    // reschedules itself.
    if (m_discoveryStarted) {
        return;
    }
    m_discoveryStarted = true;
    discoveryPass();
}

void CatalogSyncCoordinator::discoveryPass()
{
    // Refreshed before connecting, so that a link that has come up since the last pass clears a
    // pending press and no further phone is invited.
    refreshPeerState();
    attemptPendingConnect();
    notifyIfChanged();
    // The next pass is scheduled only at the end of this one, so passes of one chain do not
    // overlap.
    after(discoveryPause, [this] { discoveryPass(); });
}

void CatalogSyncCoordinator::restartDiscoveryIfIdle()
{
    // The session restarts browsing only when not connected and no invitation is pending either way.
    if (auto* session = m_runtime.session()) {
        session->startDiscoveryIfIdle();
    }
}

// Leaves at most one invitation outstanding. After a user's press the first discovered phone is
// taken, trusted or not; without a press only trusted phones are tried. With an untrusted phone A
// listed before a trusted phone B, a press invites A, while an ordinary pass invites B.
void CatalogSyncCoordinator::attemptPendingConnect()
{
    restartDiscoveryIfIdle();
    auto* session = m_runtime.session();
    if (!session || session->hasOutgoingInvitation() || session->isConnected()) {
        return;
    }
    // A copy: a connect the link refuses drops that phone from the session's list.
    const auto phones = session->discoveredPeers();
    if (m_pendingAutoConnect && !phones.empty()) {
        session->connect(phones.front());
        // Only an invitation that went out ends the press; otherwise the phone is invited once found again.
        if (session->hasOutgoingInvitation()) {
            assign(m_pendingAutoConnect, false);
        }
        return;
    }
    // Sharing being off blocks only the unprompted connection; a press with a phone in the list
    // has already been handled above.
    if (!m_sharingEnabled || m_isPeerConnected) {
        return;
    }
    // A phone is connected by itself only when this computer trusts its key; a name proves nothing.
    for (const auto& phone : phones) {
        if (session->isTrusted(phone.id.rawValue)) {
            session->connect(phone);
            // A trusted phone that could not be invited does not end the search: the next trusted
            // one is tried in the same pass.
            if (session->hasOutgoingInvitation()) {
                return;
            }
        }
    }
}

void CatalogSyncCoordinator::connectiPhone()
{
    startPeerIfNeeded();
    if (auto* session = m_runtime.session()) {
        if (linkIsResting(session->state().value) || session->discoveredPeers().empty()) {
            session->restartDiscovery();
        }
    }
    // Both flags are set before the refresh on purpose. If a link is already up, the refresh
    // clears them again and no invitation is sent; otherwise the press stays pending for later
    // discovery passes.
    assign(m_isSearchingForPeer, true);
    assign(m_pendingAutoConnect, true);
    refreshPeerState();
    attemptPendingConnect();
    notifyIfChanged();
}

void CatalogSyncCoordinator::acceptPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        // Confirms the code shown on both devices; trust is kept once the link is up.
        session->acceptInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

void CatalogSyncCoordinator::rejectPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        session->rejectInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

// ---- The mirror ----

void CatalogSyncCoordinator::refreshPeerState()
{
    // The session may be null; the link fields then fall back to empty values instead of keeping
    // those of an earlier link.
    auto* session = m_runtime.session();
    if (session) {
        // A link that vanished without its event is dropped first.
        session->reconcileConnection();
    }
    assign(m_isPeerConnected, session && session->isConnected());
    // Reads the flag assigned just above, so the name disappears in the same refresh in which the
    // link drops.
    assign(m_peerName, m_isPeerConnected && session->connectedPeer()
                           ? std::optional(session->connectedPeer()->displayName)
                           : std::nullopt);
    assign(m_discoveredPeers, session ? session->discoveredPeers() : std::vector<RemoteCameraDiscoveredPeer>{});
    assign(m_inboundInvitationName, session && session->inboundInvitation()
                                        ? std::optional(session->inboundInvitation()->displayName)
                                        : std::nullopt);
    assign(m_pairingCode, session && session->inboundInvitation() ? session->pairingCode() : std::nullopt);
    // A link ends the search whichever side started it. A press left pending would otherwise
    // invite a phone unasked after the next disconnect.
    if (m_isPeerConnected) {
        assign(m_isSearchingForPeer, false);
        assign(m_pendingAutoConnect, false);
    }

    const auto catalog = catalogSession();
    assign(m_remoteStatus, catalog ? catalog->remoteStatus() : std::nullopt);
    assign(m_remoteManifest, catalog ? catalog->remoteManifest() : std::nullopt);
    assign(m_pendingIncomingOffer, catalog ? catalog->pendingIncomingOffer() : std::nullopt);
    assign(m_transferProgress, catalog ? catalog->transferProgress() : CatalogSyncProgress{});
    // A serve asked for counts from the push on, before it claims the sending side: no second send slips in.
    assign(m_isTransferring, catalog && (catalog->isSending() || catalog->isReceiving() || catalog->isServing()));

    // Refers to the progress assigned above, so everything below judges the fresh stage.
    const auto& stage = m_transferProgress.stage;
    // Completion wins over an error the session still holds. With neither, the previous message
    // stays.
    if (stage == "complete") {
        assign(m_lastErrorMessage, std::optional<std::string>{});
    } else if (catalog && catalog->lastError()) {
        assign(m_lastErrorMessage, std::optional(L10n::text(userMessageKey(catalog->lastError()->failureCode()))));
    }

    using State = CatalogSyncRuntimeState;
    // Starts from the recorded state, so a stage not named below leaves it as it was.
    auto state = m_persistent.currentSyncState;
    if (stage == "preparing" || stage == "preparing-pricing") {
        state = State::preparing;
    } else if (stage == "waiting") {
        state = State::waitingForApproval;
    } else if (stage == "transfer") {
        // The stage name is the same in both directions; the session tells which side is sending.
        state = catalog && catalog->isSending() ? State::sending : State::receiving;
    } else if (stage == "validating") {
        state = State::validating;
    } else if (stage == "installing" || stage == "restoring-personal" || stage == "finalizing") {
        state = State::installing;
    }
    assign(m_persistent.currentSyncState, state);
}

} // namespace tessavane
