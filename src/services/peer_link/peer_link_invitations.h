#pragma once

#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_link_transport_event.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tessavane {

class PeerLinkDiscoveryControl;
class PeerLinkSessionState;
class PeerLinkTransport;
class PeerLinkTrustedPeersStore;

// Pairing and trust: this side's invitation and its expiry, the other side's invitation with its code, trust kept
// by certificate fingerprint (never by name) and revoked on an explicit disconnect, and the phones that spoke
// another camera protocol version during this run.
class PeerLinkInvitations {
public:
    struct Parts {
        PeerLinkSessionState& state;
        PeerLinkTransport& transport;
        PeerLinkTrustedPeersStore& trustedPeers;
        PeerLinkDiscoveryControl& discovery;
        TimerSource& timers;
        // Checked by every task and callback that may outlive the session.
        std::shared_ptr<bool> alive;
    };

    // An unanswered invitation is given up after this long.
    static constexpr std::chrono::milliseconds invitationTimeout{90000};

    explicit PeerLinkInvitations(Parts parts);

    void connect(const PeerLinkDiscoveredPeer& peer);
    void acceptInvitation();
    void rejectInvitation();
    // The user gave up this side's invitation before it was answered; discovery goes on.
    void cancelInvitation();
    void handleInvitation(const PeerLinkTransportEvents::InvitationReceived& invitation);
    // The invited phone, or the network, answered the invitation with an end: it ends now, discovery goes on.
    void endRefusedInvitation();
    // Forgets this side's invitation and its expiry, as a link that came up or went does.
    void forgetOutgoingInvitation();
    // The session stops: the invitation's expiry fires no more.
    void stopExpiry() { m_invitationExpiry.reset(); }

    bool hasOutgoingInvitation() const { return m_outgoingInvitationPeerID.has_value(); }
    const std::optional<PeerLinkPeerID>& outgoingInvitationPeerID() const { return m_outgoingInvitationPeerID; }

    bool isTrusted(const std::string& fingerprint) const;
    bool hasDurablePairedTrust() const;
    void rememberConnectedIdentity(const PeerLinkDiscoveredPeer& peer);
    void forgetConnectedIdentities() { m_connectedIdentities.clear(); }
    // Every key this side trusts or was linked to is forgotten, and the next invitation asks again.
    void revokeDurablePairedTrust();

    // A phone that spoke another camera protocol version during this run is not invited by itself again; the
    // user's own pick of it (`forgetIncompatibility`) lets it be.
    bool isKnownIncompatible(const std::string& fingerprint) const { return m_incompatiblePeers.contains(fingerprint); }
    void forgetIncompatibility(const std::string& fingerprint) { m_incompatiblePeers.erase(fingerprint); }
    void rememberIncompatible(const std::string& fingerprint) { m_incompatiblePeers.insert(fingerprint); }

private:
    void expireInvitation();
    // Forgets this side's invitation and the pairing it may be showing.
    void clearOutgoingInvitation();

    Parts m_parts;
    AppLogger m_log{AppLogCategory::network};
    std::optional<PeerLinkPeerID> m_outgoingInvitationPeerID;
    std::unique_ptr<TimerSource::Timer> m_invitationExpiry;
    std::set<std::string> m_connectedIdentities;
    std::set<std::string> m_incompatiblePeers;
};

} // namespace tessavane
