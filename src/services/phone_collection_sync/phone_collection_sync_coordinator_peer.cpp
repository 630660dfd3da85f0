/*
 * Ties the coordinator to the shared phone link: it requests the link, passes the user's connect
 * and pairing choices on, and copies the resulting state back. Choices go to the discovery monitor
 * or to the runtime's current session, which may be absent. refreshPeerState is where the copying
 * happens; it reads the link first and the collection session after it, then decides whether a
 * sync is running, has ended or has left an outcome to record. Connecting and inviting first
 * request the link again through startPeerIfNeeded.
 */
#include "foundation/localization/l10n.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"

namespace tessavane {
namespace {

// Phases outside these six, completed and idle among them, count as not running, which lets
// refreshPeerState look for an outcome to adopt.
bool sessionIsInFlight(LocalCollectionSyncSessionPhase phase)
{
    using Phase = LocalCollectionSyncSessionPhase;
    return phase == Phase::preparing || phase == Phase::negotiating || phase == Phase::transferring ||
           phase == Phase::applying || phase == Phase::verifying || phase == Phase::acknowledging;
}

} // namespace

void PhoneCollectionSyncCoordinator::startPeerIfNeeded()
{
    std::weak_ptr<PhoneCollectionSyncCoordinator> weak = weak_from_this();
    LocalPeerRuntime::Acquisition acquisition;
    acquisition.client = LocalPeerRuntime::Client::collection;
    acquisition.role = PeerLinkRole::desktop;
    acquisition.displayName = m_environment.deviceName();
    acquisition.trustedPeers = std::make_unique<PeerLinkTrustedPeersStore>(m_environment.defaults);
    acquisition.directory = m_directory;
    // The runtime may call this after the coordinator is gone, so it captures a weak pointer and
    // then yields no session.
    acquisition.makeCollectionSession =
        [weak](PeerLinkSession& session,
               const std::filesystem::path& directory) -> std::shared_ptr<LocalCollectionPeerEventHandling> {
        const auto self = weak.lock();
        if (!self) {
            return nullptr;
        }
        return LocalCollectionPeerSession::create(
            session, self->m_database, self->m_imageCache, directory, self->m_environment.deviceName,
            LocalCollectionPeerSession::Environment{
                self->m_environment.executor, self->m_environment.timers, self->m_environment.runInBackground,
                self->m_environment.notifications, self->m_environment.temporaryFolder, self->m_stateWrites,
                self->m_environment.checkImages});
    };
    m_runtime.acquire(std::move(acquisition));
    // Mirrors once before discovery starts, so the fields already reflect the acquired link.
    refreshPeerState();
    m_discovery.start();
}

PeerDiscoveryMonitor::Owner PhoneCollectionSyncCoordinator::discoveryOwner()
{
    // mayInviteTrusted answers true in every case, so this owner adds no condition of its own to
    // inviting trusted phones.
    return {
        .refreshPeerState = [this] { refreshPeerState(); },
        .after = [this](std::chrono::milliseconds delay, std::function<void()> work) { after(delay, std::move(work)); },
        .mayInviteTrusted = [] { return true; }};
}

void PhoneCollectionSyncCoordinator::connectPeer()
{
    startPeerIfNeeded();
    m_discovery.connectPressed();
}

void PhoneCollectionSyncCoordinator::invitePeer(const PeerLinkPeerID& peer)
{
    startPeerIfNeeded();
    m_discovery.invite(peer);
}

void PhoneCollectionSyncCoordinator::cancelPeerSearch()
{
    m_discovery.cancelSearch();
}

void PhoneCollectionSyncCoordinator::disconnectPeer()
{
    // Without a session there is nothing to disconnect, but the monitor still forgets its phone
    // and the fields are still mirrored.
    if (auto* session = m_runtime.session()) {
        session->disconnectPeer();
    }
    m_discovery.forgetConnectedPeer();
    refreshPeerState();
    notifyIfChanged();
}

void PhoneCollectionSyncCoordinator::acceptPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        session->acceptInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

void PhoneCollectionSyncCoordinator::rejectPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        session->rejectInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

std::optional<std::string> PhoneCollectionSyncCoordinator::pairingCode() const
{
    auto* session = m_runtime.session();
    // The code is given out only for an inbound invitation; without one, or without a session, the
    // result is empty.
    return session && session->inboundInvitation() ? session->pairingCode() : std::nullopt;
}

void PhoneCollectionSyncCoordinator::refreshPeerState()
{
    // Must come first: isPeerConnected, read at the end of this method, answers from the monitor's
    // copy of the link.
    m_discovery.mirrorLink();
    auto* link = m_runtime.session();
    assign(m_isPeerIncompatible, link && link->isLinkedToIncompatiblePeer());
    assign(m_hasDurablePeerTrust, link && link->hasDurablePairedTrust());
    std::optional<std::string> paired;
    if (link && link->hasDurablePairedTrust()) {
        // back() needs a non-empty list, for which this relies on the trust check above. With
        // several paired phones, the last entry gives the name.
        const auto entries = link->trustedPeers().paired();
        paired = entries.back().displayName;
    }
    assign(m_pairedPeerName, std::move(paired));

    const auto session = collectionSession();
    bool mirrored = false;
    if (session) {
        assign(m_remoteStatus, session->remoteStatus());
        assign(m_remoteManifest, session->remoteManifest());
        assign(m_progress, session->progress());
        const auto phase = session->sessionPhase();
        if (sessionIsInFlight(phase)) {
            assign(m_isSyncing, true);
            // A different transfer in flight clears the remembered success, so its own completion
            // can be adopted. With A remembered and B active the memory is dropped; with A still
            // active it stays.
            if (session->activeSyncTransferID() != m_observedSuccessTransferID) {
                m_observedSuccessTransferID.reset();
            }
            if (session->lastError()) {
                assign(m_lastErrorMessage,
                       std::optional(L10n::text(userMessageKey(session->lastError()->failureCode()))));
            }
            // A first value from the phase alone; the stage checks below may replace it with a
            // finer one.
            assign(m_persistent.currentSyncState, runtimeState(phase));
            mirrored = true;
        }
    } else {
        assign(m_remoteStatus, std::optional<LocalCollectionStatusPayload>());
        assign(m_remoteManifest, std::optional<LocalCollectionManifest>());
        assign(m_progress, LocalCollectionSyncProgress::idle());
    }
    using Phase = LocalCollectionSyncSessionPhase;
    // An idle session only clears the syncing flag, while a completed one also sets the state.
    // Both need an earlier successful sync and no session error.
    if (m_persistent.lastSuccessfulSync && session && !session->lastError() && !mirrored &&
        (session->sessionPhase() == Phase::completed || session->sessionPhase() == Phase::idle)) {
        assign(m_isSyncing, false);
        if (session->sessionPhase() == Phase::completed) {
            assign(m_persistent.currentSyncState, LocalCollectionSyncRuntimeState::completed);
        }
    }
    using State = LocalCollectionSyncRuntimeState;
    const auto& stage = m_progress.stage;
    // While in flight, a known stage overrides the phase: phase transferring with stage "images"
    // ends as transferringImages. An unlisted stage leaves the phase's state standing.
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
        // Reached only when no phase is in flight, so a "complete" stage cannot end a sync that is
        // still running.
        assign(m_persistent.currentSyncState, State::completed);
        assign(m_isSyncing, false);
        adoptSessionSuccessIfNeeded(session);
    }
    if (!mirrored) {
        // Runs on every refresh outside the in-flight phases, even with a null session, so the
        // callee must cope with repeats and with null.
        adoptSessionFailureIfNeeded(session);
    }
    if (isPeerConnected() && !m_isPeerIncompatible) {
        // The returned task is not waited for, so callers cannot count on the old failure being
        // gone when this method returns.
        forgetPastVersionFailure();
    }
}

} // namespace tessavane
