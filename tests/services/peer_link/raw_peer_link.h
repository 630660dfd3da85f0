#pragma once

#include "models/peer_link/peer_discovery_datagram.h"
#include "models/peer_link/peer_link_control.h"
#include "models/peer_link/peer_link_frame.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_sockets.h"
#include "services/peer_link/peer_tls.h"

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace tessavane::testing {

// One end of a peer link connection driven by hand from a test: a blocking TLS socket that sends and reads outer
// frames exactly as given, for hostile and stray peers.
class RawPeerLink {
public:
    ~RawPeerLink();
    RawPeerLink(const RawPeerLink&) = delete;
    RawPeerLink& operator=(const RawPeerLink&) = delete;

    // The desktop side; `expectedFingerprint` must be the server's unless empty (any certificate). `suites`, unless
    // empty, replaces the TLS 1.3 suites it offers.
    static std::unique_ptr<RawPeerLink> connect(const PeerAddress& address, const PeerIdentity& identity,
                                                const std::string& expectedFingerprint, const std::string& suites = {});
    // The phone side, on a connection accepted from `listener` within the timeout.
    static std::unique_ptr<RawPeerLink> accept(int listener, const PeerIdentity& identity,
                                               std::chrono::milliseconds timeout);

    bool isUp() const { return m_up; }
    std::optional<std::string> peerFingerprint() const;
    // The TLS suite the handshake settled on.
    std::string suite() const;

    void sendRaw(std::span<const std::uint8_t> bytes);
    void sendFrame(PeerLinkChannel channel, std::span<const std::uint8_t> body);
    void sendControl(const PeerLinkControl& control, PeerLinkChannel channel = PeerLinkChannel::control);
    // Asks the other side for new keys with the next record sent; it answers with new keys of its own.
    void requestKeyUpdate();
    // The next frame, skipping pings; none when the link closed or nothing came in time.
    std::optional<PeerLinkFrame> readFrame(std::chrono::milliseconds timeout);
    std::optional<PeerLinkControl> readControl(std::chrono::milliseconds timeout);
    // True once the other side closed the connection within the timeout.
    bool waitClosed(std::chrono::milliseconds timeout);
    void close();

    // Pairs as the desktop against an invitee: invite, take its commitment, send a nonce, check its reveal, accept.
    // Returns the code; none when the exchange broke down.
    std::optional<std::string> inviteAndAccept(const std::string& name, bool requiresApproval,
                                               const std::string& phoneFingerprint, const std::string& ownFingerprint);

private:
    RawPeerLink(PeerFileDescriptor socket, PeerTLS::Context context, bool server, std::string expectedFingerprint);
    bool handshake();
    int readSome(std::uint8_t* buffer, std::size_t size, std::chrono::milliseconds timeout);

    PeerFileDescriptor m_socket;
    PeerTLS::Context m_context;
    ssl_st* m_ssl = nullptr;
    std::string m_expected;
    bool m_up = false;
    bool m_closed = false;
    PeerLinkFrameReader m_reader;
    std::vector<std::uint8_t> m_pending;
};

// A UDP announcement as a phone would send it, to a desktop browsing on 127.0.0.1, sent from `from` (another
// loopback address stands for another device).
void announcePhone(std::uint16_t browsePort, const std::string& name, std::uint16_t tcpPort,
                   const std::string& fingerprint, const std::string& from = "127.0.0.1");

// A TCP listener on 127.0.0.1 with a port of its own.
PeerFileDescriptor listenOnLoopback();

} // namespace tessavane::testing
