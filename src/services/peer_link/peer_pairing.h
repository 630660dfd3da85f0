#pragma once

#include "foundation/logging/app_logger.h"
#include "models/peer_link/peer_link_control.h"
#include "models/peer_link/peer_link_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class PeerLinkEventStream;

// The pairing of one connection over its control channel, once TLS is up. The desktop (`inviter`) invites, the
// phone commits to a nonce, the desktop sends its own, the phone reveals its nonce, and both derive the code; the
// link is up once both sides accepted. Used on the connection's thread only.
class PeerPairing {
public:
    enum class Stage { pairing, held, connected };

    // What the pairing needs of its connection, on its thread.
    class Connection {
    public:
        // Logs the refusal and closes the connection; always false.
        virtual bool refuse(std::string_view reason) = 0;
        virtual void close(std::string reason) = 0;
        virtual void suppressDisconnect() = 0;
        virtual void sendPairingControl(const PeerLinkControl& control) = 0;
        // Whether the connection's phase is that stage.
        virtual bool isStage(Stage stage) const = 0;
        virtual void enterStage(Stage stage) = 0;
        // The other side: the invited phone, or the inviter once its certificate was seen.
        virtual PeerLinkDiscoveredPeer otherSide() const = 0;
        virtual void nameInviter(std::string displayName) = 0;
        // Invitee: false refuses the invitation just named.
        virtual bool admitInvitation() = 0;
        // The link came up: told before the event that tells of it.
        virtual void linked() = 0;

    protected:
        ~Connection() = default;
    };

    struct Setup {
        bool inviter = false;
        bool requiresApproval = false;
        std::string localName;
        std::string localFingerprint;
        // Inviter: the fingerprint the phone announced.
        std::string invitedFingerprint;
        PeerLinkEventStream* events = nullptr;
        std::uint64_t connectionNumber = 0;
    };

    PeerPairing(Connection& connection, Setup setup);

    // Inviter: the first word, once TLS is up.
    void invite();
    // A frame of the control channel; false once the connection refused it or is to close.
    bool handle(const PeerLinkControl& control);
    // This side's user (or, when none is asked, the link itself) accepted the code.
    void acceptLocally(bool approvedByUser);
    // An invitation was told to this side's user, so its outcome must be told too.
    bool wasReported() const { return m_reported; }

private:
    bool handleInvite(const PeerLinkControl& control);
    bool handleCommit(const PeerLinkControl& control);
    bool handleNonce(const PeerLinkControl& control);
    bool handleReveal(const PeerLinkControl& control);
    bool handleAccept(const PeerLinkControl& control);
    void beginHold(bool requiresApproval);
    void establishIfBothAccepted();

    Connection& m_connection;
    Setup m_setup;
    AppLogger m_log{AppLogCategory::network};
    std::string m_code;
    std::string m_commitment;
    PeerLinkBytes m_localNonce;
    PeerLinkBytes m_remoteNonce;
    bool m_inviteSeen = false;
    bool m_nonceSent = false;
    bool m_localPrompted = false;
    bool m_localAccepted = false;
    bool m_remoteAccepted = false;
    bool m_reported = false;
};

} // namespace tessavane
