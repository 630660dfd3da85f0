/*
 * Joins the coordinator to the shared phone link and copies the link's state into the observed
 * fields. Starting the link acquires the runtime with a factory that builds the catalog peer
 * session, whose callbacks post back to the executor and record how a receive ended. The button
 * handlers pass the user's choice to the discovery monitor, the link session or the catalog
 * session. The link, the sessions and the user's answers all surface through refreshPeerState,
 * which assigns fields in a fixed order because the later ones are worked out from the earlier. It
 * does not notify observers itself, so its callers do.
 */
#include "foundation/localization/l10n.h"
#include "models/catalog_transfer/catalog_sync_log.h"
#include "models/peer_link/peer_link_enums.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"

namespace tessavane {

// ---- The link ----

void PhoneCatalogSharingCoordinator::startPeerIfNeeded()
{
    // While sharing is off the link is not acquired and the monitor is not started from here.
    // Callers get no result, so connectPhone and invitePeer still go on to the monitor afterwards.
    if (!m_sharingEnabled) {
        return;
    }
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = weak_from_this();
    LocalPeerRuntime::Acquisition acquisition;
    acquisition.client = LocalPeerRuntime::Client::catalog;
    acquisition.role = PeerLinkRole::desktop;
    acquisition.displayName = m_environment.displayName;
    acquisition.trustedPeers = std::make_unique<PeerLinkTrustedPeersStore>(m_environment.defaults);
    acquisition.directory = m_directory;
    // The runtime calls this factory, so it holds the coordinator weakly and yields no session
    // once the coordinator is gone.
    acquisition.makeCatalogSession = [weak](PeerLinkSession& session, const std::filesystem::path& directory) {
        const auto self = weak.lock();
        return self ? std::shared_ptr<CatalogPeerEventHandling>(self->makeCatalogSession(session, directory)) : nullptr;
    };
    // Reached again on each connect press or pick while sharing is on, so acquire and the
    // monitor's start have to accept repeated calls.
    m_runtime.acquire(std::move(acquisition));
    // Kept from the first successful cast. A null or differently typed session leaves the field
    // empty, and the next start tries again.
    if (!m_catalogSession) {
        m_catalogSession = std::dynamic_pointer_cast<CatalogPeerSession>(m_runtime.catalogSession());
    }
    // Mirrors before logging, because the peer name and connection flag in the log line come from
    // the mirrored link fields.
    refreshPeerState();
    CatalogSyncLog::discovery(peerLinkRoleLogName(PeerLinkRole::desktop), peerName(), isPeerConnected());
    m_discovery.start();
}

std::shared_ptr<CatalogPeerSession>
PhoneCatalogSharingCoordinator::makeCatalogSession(PeerLinkSession& session, const std::filesystem::path& directory)
{
    std::weak_ptr<PhoneCatalogSharingCoordinator> weak = weak_from_this();
    auto sharingEnabled = [weak] {
        const auto self = weak.lock();
        // Answers yes once the coordinator is gone, so its end does not read as the user switching
        // sharing off.
        return !self || self->m_sharingEnabled;
    };
    // A catalog received from the phone was installed: recorded as this side's success.
    auto onImported = [weak, &executor = m_environment.executor](const CatalogManifest&) {
        executor.post([weak] {
            if (const auto self = weak.lock()) {
                // The refresh is passed as the completion, so the local facts are read again after
                // the success has been recorded, not alongside it.
                self->recordSuccess([weak] {
                    if (const auto again = weak.lock()) {
                        again->refreshLocal();
                    }
                });
            }
        });
    };
    auto peer = std::make_shared<CatalogPeerSession>(
        session, m_snapshot, m_importer, m_database, directory, std::move(sharingEnabled), std::move(onImported),
        CatalogPeerSession::Environment{m_environment.executor, m_environment.timers, m_environment.runInBackground,
                                        m_environment.temporaryFolder});
    // A catalog from the phone that was not installed: its outcome is this side's record too, unless a send of this
    // side's own is under way and records its own.
    peer->setReceiveEndedObserver([weak, &executor = m_environment.executor](const CatalogSyncError& error) {
        executor.post([weak, error] {
            const auto self = weak.lock();
            // Tested when the posted task runs, not when the receive ended, so a send seen by the
            // mirror in between also keeps its own record.
            if (!self || self->m_isTransferring) {
                return;
            }
            auto refresh = [weak] {
                if (const auto again = weak.lock()) {
                    again->refreshLocal();
                }
            };
            // A cancel takes a separate path so that it is not recorded as a failed receive.
            if (error == CatalogSyncError::cancelled()) {
                self->recordCancelled(refresh);
            } else {
                self->recordReceiveEnded(error, refresh);
            }
            self->notifyIfChanged();
        });
    });
    return peer;
}

// ---- Discovery ----

PeerDiscoveryMonitor::Owner PhoneCatalogSharingCoordinator::discoveryOwner()
{
    // These callbacks capture a plain `this` because the monitor that holds them is a member of
    // this object.
    return {
        .refreshPeerState = [this] { refreshPeerState(); },
        .after = [this](std::chrono::milliseconds delay, std::function<void()> work) { after(delay, std::move(work)); },
        // A trusted phone is invited unasked only while sharing is on.
        .mayInviteTrusted = [this] { return m_sharingEnabled; }};
}

void PhoneCatalogSharingCoordinator::connectPhone()
{
    startPeerIfNeeded();
    m_discovery.connectPressed();
}

void PhoneCatalogSharingCoordinator::invitePeer(const PeerLinkPeerID& peer)
{
    startPeerIfNeeded();
    m_discovery.invite(peer);
}

void PhoneCatalogSharingCoordinator::cancelPeerSearch()
{
    m_discovery.cancelSearch();
}

void PhoneCatalogSharingCoordinator::confirmIncomingCatalog()
{
    if (const auto catalog = catalogSession()) {
        catalog->confirmIncomingInstall();
    }
    // Shows the effect of the answer at once instead of at the next poll.
    refreshPeerState();
    notifyIfChanged();
}

void PhoneCatalogSharingCoordinator::declineIncomingCatalog()
{
    if (const auto catalog = catalogSession()) {
        catalog->declineIncomingInstall();
    }
    refreshPeerState();
    notifyIfChanged();
}

void PhoneCatalogSharingCoordinator::acceptPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        // Confirms the code shown on both devices; trust is kept once the link is up.
        session->acceptInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

void PhoneCatalogSharingCoordinator::rejectPairingInvitation()
{
    if (auto* session = m_runtime.session()) {
        session->rejectInvitation();
    }
    refreshPeerState();
    notifyIfChanged();
}

// ---- The mirror ----

void PhoneCatalogSharingCoordinator::refreshPeerState()
{
    m_discovery.mirrorLink();
    auto* session = m_runtime.session();
    // The code is shown only while an invitation waits; without a session or an invitation the
    // field is cleared.
    assign(m_pairingCode, session && session->inboundInvitation() ? session->pairingCode() : std::nullopt);

    const auto catalog = catalogSession();
    assign(m_remoteStatus, catalog ? catalog->remoteStatus() : std::nullopt);
    assign(m_remoteManifest, catalog ? catalog->remoteManifest() : std::nullopt);
    assign(m_pendingIncomingOffer, catalog ? catalog->pendingIncomingOffer() : std::nullopt);
    assign(m_pendingInstall, catalog ? catalog->pendingInstall() : std::nullopt);
    // Has to be assigned before the stage is read below and in mirroredSyncState, or both would
    // judge the previous poll's stage.
    assign(m_transferProgress, catalog ? catalog->transferProgress() : CatalogSyncProgress{});
    // A serve asked for counts from the push on, before it claims the sending side: no second send slips in.
    const bool active = catalog && (catalog->isSending() || catalog->isReceiving() || catalog->isServing());
    // A send is not over while the phone has yet to report the catalog installed.
    assign(m_isTransferring, active || m_transferWait != nullptr || m_installWait != nullptr);

    const auto& stage = m_transferProgress.stage;
    // A failure recorded after the transfer's end (the phone never reported the catalog) stays shown.
    if (stage == "complete" && m_persistent.currentSyncState != CatalogSyncRuntimeState::failed) {
        assign(m_lastErrorMessage, std::optional<std::string>{});
    } else if (catalog && catalog->lastError()) {
        assign(m_lastErrorMessage, std::optional(L10n::text(catalog->lastError()->userMessageKey())));
    }
    // Comes after m_transferProgress is mirrored and before forgetDeclineOfHeldCatalog, which
    // tests the resulting state and m_isTransferring.
    assign(m_persistent.currentSyncState, mirroredSyncState(active));
    forgetDeclineOfHeldCatalog();
}

void PhoneCatalogSharingCoordinator::forgetDeclineOfHeldCatalog()
{
    // Clears nothing but a recorded catalogRejected failure, with no transfer running. The log
    // line below dereferences m_localManifest, relying on phoneHoldsLocalCatalog being true only
    // when there is one.
    if (m_isTransferring || m_persistent.currentSyncState != CatalogSyncRuntimeState::failed ||
        m_persistent.lastSyncFailureCode != CatalogSyncFailureCode::catalogRejected || !phoneHoldsLocalCatalog()) {
        return;
    }
    auto edited = m_persistent;
    edited.currentSyncState = CatalogSyncRuntimeState::idle;
    edited.forgetLastFailure();
    assign(m_persistent, edited);
    m_stateFollowsTransfer = false;
    assign(m_lastErrorMessage, std::optional<std::string>{});
    CatalogSyncLog::logger().info("[catalog.sync.state] decline-cleared reason=phone-holds-catalog fingerprint=" +
                                  std::string(CatalogSyncLog::fingerprintPrefix(m_localManifest->contentFingerprint)));
    // Written once per decline: the state is now idle, so the guard above returns at the next
    // poll.
    persistDurableState("idle", {});
}

// Picks the state to show, first match first: a pending install on the phone, an approval wait, a
// running stage, the end of a followed transfer, else the recorded state. Example: stage
// "transfer" while sending gives sending and sets m_stateFollowsTransfer; at "complete" with
// nothing active the flag is cleared and completed returned; the next poll finds the flag clear
// and keeps completed.
CatalogSyncRuntimeState PhoneCatalogSharingCoordinator::mirroredSyncState(bool active)
{
    using State = CatalogSyncRuntimeState;
    const auto& stage = m_transferProgress.stage;
    const auto catalog = catalogSession();
    // Tested first because the stage may already read "complete" while the phone is still
    // installing.
    if (isAwaitingPhoneInstall()) {
        return State::sending;
    }
    if (stage == "waiting" || stage == "confirming") {
        return State::waitingForApproval;
    }
    std::optional<State> staged;
    if (stage == "preparing" || stage == "preparing-pricing") {
        staged = State::preparing;
    } else if (stage == "transfer") {
        staged = catalog && catalog->isSending() ? State::sending : State::receiving;
    } else if (stage == "validating") {
        staged = State::validating;
    } else if (stage == "installing" || stage == "restoring-personal" || stage == "finalizing") {
        staged = State::installing;
    }
    // A stage counts only while something is active, so one left over from an ended transfer, such
    // as "installing", falls through to the end handling below.
    if (staged && active) {
        m_stateFollowsTransfer = true;
        return *staged;
    }
    if (!m_stateFollowsTransfer) {
        return m_persistent.currentSyncState;
    }
    // The transfer shown has ended, and a serve the phone asked for records nothing of its own: its end is shown
    // instead of the stage it was last seen in. A run this side records replaces it once recorded.
    m_stateFollowsTransfer = false;
    if (stage == "complete") {
        return State::completed;
    }
    if (const auto error = catalog ? catalog->lastError() : std::nullopt) {
        return *error == CatalogSyncError::cancelled() ? State::cancelled : State::failed;
    }
    // The followed transfer ended with neither completion nor an error, so no outcome is claimed.
    return State::idle;
}

} // namespace tessavane
