/*
 * Keeps a verified snapshot on the desktop until its user answers, the wait times out or the
 * receive fails. holdForConfirmation parks it in m_heldInstall beside its timer; confirming passes
 * it to installReceived, while declining and the time-out share refuseHeldInstall. An empty
 * m_heldInstall means that no question is open, so an answer that comes late installs and refuses
 * nothing.
 */
#include "models/catalog_transfer/catalog_sync_log.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_peer_session_parts.h"
#include "services/peer_link/peer_link_session.h"

namespace tessavane {

std::optional<CatalogPeerSession::IncomingInstall> CatalogPeerSession::pendingInstall() const
{
    return m_heldInstall ? std::optional(m_heldInstall->shown) : std::nullopt;
}

void CatalogPeerSession::holdForConfirmation(const VerifiedReceive& verified)
{
    const auto& peer = m_session.connectedPeer();
    auto held = std::make_unique<HeldInstall>();
    held->verified = verified;
    held->shown = {peer ? peer->displayName : std::string(), verified.expected.catalogVersion,
                   verified.expected.cardCount, verified.expected.setCount};
    // The timer's callback holds only a weak reference, so a pending wait does not keep the
    // session alive.
    std::weak_ptr<CatalogPeerSession> weak = weak_from_this();
    held->timeout = m_environment.timers.schedule(installConfirmationTimeout, [weak] {
        if (const auto self = weak.lock()) {
            self->refuseHeldInstall("unanswered");
            self->changed();
        }
    });
    CatalogSyncLog::logger().info("[catalog.sync.receive] awaiting-confirmation version=" + held->shown.catalogVersion +
                                  " cards=" + std::to_string(held->shown.cardCount) + " fingerprint=" +
                                  std::string(CatalogSyncLog::fingerprintPrefix(verified.expected.contentFingerprint)));
    m_heldInstall = std::move(held);
    const auto bytes = m_incomingBegin ? m_incomingBegin->byteCount : verified.expected.databaseSize;
    setProgress(1.0, bytes, bytes, "confirming");
}

void CatalogPeerSession::confirmIncomingInstall()
{
    if (!m_heldInstall) {
        return;
    }
    // Copied first, because the reset destroys the held record and its timer; with it gone,
    // pendingInstall reports nothing when changed tells the observers.
    const auto verified = m_heldInstall->verified;
    m_heldInstall.reset();
    CatalogSyncLog::logger().info("[catalog.sync.receive] confirmed version=" + verified.expected.catalogVersion);
    installReceived(verified);
    changed();
}

void CatalogPeerSession::declineIncomingInstall()
{
    refuseHeldInstall("declined");
    changed();
}

void CatalogPeerSession::refuseHeldInstall(std::string_view reason)
{
    if (!m_heldInstall) {
        return;
    }
    CatalogSyncLog::logger().info("[catalog.sync.receive] refused reason=" + std::string(reason) +
                                  " version=" + m_heldInstall->shown.catalogVersion);
    // The peer is told and the version logged before failReceive, which destroys the held record
    // and deletes the received file.
    sendError(std::string(toString(CatalogSyncFailureCode::catalogRejected)), std::string(reason));
    failReceive(CatalogSyncError::incomingNotConfirmed());
}

} // namespace tessavane
