/*
 * Plays one end of a peer link for tests over a blocking TLS socket, and provides the loopback
 * listener and UDP announcement that lead a desktop to it. Outgoing data passes through sendRaw
 * into TLS; incoming data is read by readSome, cut into frames by readFrame and decoded by
 * readControl. Bytes beyond the returned frame stay in m_pending for the next call, and m_closed
 * records that the link has ended. connect and accept run the handshake themselves, so callers
 * check isUp before exchanging frames.
 */
#include "raw_peer_link.h"

#include "models/peer_link/peer_link_pairing.h"
#include "services/peer_link/peer_nonce.h"

#include <array>
#include <chrono>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

namespace tessavane::testing {
namespace {

// On a blocking socket one OpenSSL call runs to success or failure, so the code here needs no
// retry loop for "want read" or "want write".
void makeBlocking(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK);
}

// Also true when the other side hung up or the socket failed, because poll reports those unasked;
// the read that follows then finds the end. For a listener it means a connection is waiting.
bool readable(int socket, std::chrono::milliseconds timeout)
{
    pollfd descriptor{socket, POLLIN, 0};
    return ::poll(&descriptor, 1, static_cast<int>(timeout.count())) > 0;
}

} // namespace

RawPeerLink::RawPeerLink(PeerFileDescriptor socket, PeerTLS::Context context, bool server,
                         std::string expectedFingerprint)
    : m_socket(std::move(socket))
    , m_context(std::move(context))
    , m_expected(std::move(expectedFingerprint))
{
    makeBlocking(m_socket.get());
    m_ssl = SSL_new(m_context.get());
    // SSL_set_fd does not take over the descriptor; m_socket still owns and closes it.
    SSL_set_fd(m_ssl, m_socket.get());
    if (server) {
        SSL_set_accept_state(m_ssl);
    } else {
        if (!m_expected.empty()) {
            // Passes the address of m_expected, so the string has to stay in place as long as the
            // SSL object. The object cannot be copied or moved, which keeps that address valid.
            PeerTLS::expectFingerprint(m_ssl, &m_expected);
        } else {
            // Without an expected fingerprint, whatever certificate the server shows lets the
            // handshake go on.
            SSL_set_verify(m_ssl, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
        }
        SSL_set_connect_state(m_ssl);
    }
}

RawPeerLink::~RawPeerLink()
{
    // Runs before the members are destroyed, while the socket, the context and the expected
    // fingerprint still exist.
    if (m_ssl) {
        SSL_free(m_ssl);
    }
}

// Null means that no socket could be opened. A failed handshake still returns a link, with isUp()
// false.
std::unique_ptr<RawPeerLink> RawPeerLink::connect(const PeerAddress& address, const PeerIdentity& identity,
                                                  const std::string& expectedFingerprint, const std::string& suites)
{
    PeerSocketError error;
    auto socket = PeerSockets::connectStream(address, &error);
    if (!socket.isOpen()) {
        return nullptr;
    }
    // The connection may still be in progress, so this waits up to five seconds for the socket to
    // become writable. The result is not looked at: a refused connection surfaces as a failed
    // handshake.
    pollfd descriptor{socket.get(), POLLOUT, 0};
    ::poll(&descriptor, 1, 5000);
    std::unique_ptr<RawPeerLink> link(
        new RawPeerLink(std::move(socket), PeerTLS::clientContext(identity), false, expectedFingerprint));
    // Has to come before the handshake, whose first message already lists the suites on offer.
    if (!suites.empty()) {
        SSL_set_ciphersuites(link->m_ssl, suites.c_str());
    }
    link->m_up = link->handshake();
    return link;
}

std::unique_ptr<RawPeerLink> RawPeerLink::accept(int listener, const PeerIdentity& identity,
                                                 std::chrono::milliseconds timeout)
{
    // The timeout covers the wait for a connection, not the handshake after it.
    if (!readable(listener, timeout)) {
        return nullptr;
    }
    auto accepted = PeerSockets::acceptStream(listener);
    if (!accepted) {
        return nullptr;
    }
    std::unique_ptr<RawPeerLink> link(
        new RawPeerLink(std::move(accepted->first), PeerTLS::serverContext(identity), true, {}));
    link->m_up = link->handshake();
    return link;
}

bool RawPeerLink::handshake()
{
    // OpenSSL keeps one error queue per thread, shared by its connections, so leftovers from
    // another link are dropped first.
    ERR_clear_error();
    return SSL_do_handshake(m_ssl) == 1;
}

std::optional<std::string> RawPeerLink::peerFingerprint() const
{
    return PeerTLS::peerFingerprint(m_ssl);
}

std::string RawPeerLink::suite() const
{
    return SSL_get_cipher_name(m_ssl);
}

// Stops silently when a write fails; a caller learns of a dead link from a later read or
// waitClosed. An empty span sends nothing.
void RawPeerLink::sendRaw(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        ERR_clear_error();
        const int written = SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()));
        if (written <= 0) {
            return;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

// The body goes out unchecked, so a test can send one that is no valid message; sendControl is the
// way for well-formed ones.
void RawPeerLink::sendFrame(PeerLinkChannel channel, std::span<const std::uint8_t> body)
{
    sendRaw(PeerLinkFraming::frame(channel, body));
}

void RawPeerLink::sendControl(const PeerLinkControl& control, PeerLinkChannel channel)
{
    sendRaw(PeerLinkFraming::frame(channel, control.encoded()));
}

void RawPeerLink::requestKeyUpdate()
{
    SSL_key_update(m_ssl, SSL_KEY_UPDATE_REQUESTED);
}

// Three outcomes: -1 when nothing came in time and the link is still usable, 0 when it closed or
// failed, which also sets m_closed, and otherwise the number of bytes read.
int RawPeerLink::readSome(std::uint8_t* buffer, std::size_t size, std::chrono::milliseconds timeout)
{
    // Bytes that OpenSSL has already decrypted no longer make the socket readable. Without asking
    // SSL_pending first, the call could sit out its timeout with data at hand.
    if (SSL_pending(m_ssl) == 0 && !readable(m_socket.get(), timeout)) {
        return -1;
    }
    ERR_clear_error();
    const int count = SSL_read(m_ssl, buffer, static_cast<int>(size));
    if (count <= 0) {
        m_closed = true;
        return 0;
    }
    return count;
}

std::optional<PeerLinkFrame> RawPeerLink::readFrame(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (!m_closed) {
        while (!m_pending.empty()) {
            auto step = m_reader.feed(m_pending);
            // Consumed bytes are removed before any return. If two frames arrive in one read, the
            // first is returned and the second waits in m_pending, where the next call finds it
            // without touching the socket.
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(step.consumed));
            // A refused frame looks to the caller just like a timeout or a closed link.
            if (step.refusal) {
                return std::nullopt;
            }
            if (step.frame) {
                if (step.frame->channel == PeerLinkChannel::control) {
                    const auto control = PeerLinkControl::decode(
                        {reinterpret_cast<const char*>(step.frame->body.data()), step.frame->body.size()});
                    if (control.type == PeerLinkControl::Type::ping) {
                        continue;
                    }
                }
                return step.frame;
            }
        }
        // The deadline is set once on entry, so a stream of pings cannot prolong the wait.
        // Buffered bytes are examined before the time is, so a timeout of 0 still returns a frame
        // that has already arrived.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        const int count = readSome(buffer.data(), buffer.size(), left);
        if (count < 0) {
            return std::nullopt;
        }
        // A count of 0 adds nothing, and m_closed then ends the loop.
        m_pending.insert(m_pending.end(), buffer.begin(), buffer.begin() + count);
    }
    return std::nullopt;
}

std::optional<PeerLinkControl> RawPeerLink::readControl(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto frame = readFrame(std::max(left, std::chrono::milliseconds(0)));
        if (!frame) {
            return std::nullopt;
        }
        // Both channels carry encoded control messages. Frames on other channels are dropped, and
        // the wait goes on with the time left.
        if (frame->channel == PeerLinkChannel::control || frame->channel == PeerLinkChannel::resource) {
            return PeerLinkControl::decode({reinterpret_cast<const char*>(frame->body.data()), frame->body.size()});
        }
    }
}

bool RawPeerLink::waitClosed(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (!m_closed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // Whatever arrives is thrown away, so frames still expected must be read before calling
        // waitClosed. A timeout needs no handling: the next round finds no time left. A failed
        // read counts as closed too.
        readSome(buffer.data(), buffer.size(), left);
    }
    return true;
}

void RawPeerLink::close()
{
    if (!m_socket.isOpen()) {
        m_closed = true;
        return;
    }
    SSL_shutdown(m_ssl);
    // A socket closed with bytes still unread (a ticket, a hello) resets the link, and a reset throws away what the
    // other side has not read yet: the end of a frame the test sent on purpose. End the sending side, then read what
    // still comes until the other side closes too.
    ::shutdown(m_socket.get(), SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::array<std::uint8_t, 4096> unread{};
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Reads the bare socket, not TLS, since the bytes are only discarded. The loop ends when
        // the other side closes, on an error, or after ten seconds in all.
        if (left.count() <= 0 || !readable(m_socket.get(), left) ||
            ::recv(m_socket.get(), unread.data(), unread.size(), 0) <= 0) {
            break;
        }
    }
    m_socket.reset();
    // From here on readFrame returns none and waitClosed returns true at once.
    m_closed = true;
}

std::optional<std::string> RawPeerLink::inviteAndAccept(const std::string& name, bool requiresApproval,
                                                        const std::string& phoneFingerprint,
                                                        const std::string& ownFingerprint)
{
    using Type = PeerLinkControl::Type;
    sendControl(PeerLinkControl::invite(name, requiresApproval));
    const auto commit = readControl(std::chrono::seconds(10));
    if (!commit || commit->type != Type::commit) {
        return std::nullopt;
    }
    // Made and sent only after the commitment has arrived, so the phone cannot pick its own nonce
    // to suit this one.
    const auto nonce = PeerNonce::make();
    sendControl(PeerLinkControl::withValue(Type::nonce, PeerLinkPairing::hex(nonce)));
    const auto reveal = readControl(std::chrono::seconds(10));
    // A missing reveal and one that is not valid hex both end up as no value and break off the
    // pairing below.
    const auto revealed = reveal ? PeerLinkPairing::fromHex(reveal->value) : std::nullopt;
    if (!revealed || !PeerLinkPairing::matchesCommitment(*revealed, commit->value)) {
        return std::nullopt;
    }
    // The phone has to accept first; this side answers only then, and no code is returned for a
    // pairing the phone did not accept.
    const auto accepted = readControl(std::chrono::seconds(10));
    if (!accepted || accepted->type != Type::accept) {
        return std::nullopt;
    }
    sendControl(PeerLinkControl::accept(false));
    return PeerLinkPairing::code(ownFingerprint, phoneFingerprint, nonce, *revealed);
}

void announcePhone(std::uint16_t browsePort, const std::string& name, std::uint16_t tcpPort,
                   const std::string& fingerprint, const std::string& from)
{
    PeerSocketError error;
    // Port 0 lets the system choose the source port. One datagram is sent and the socket closes on
    // return, so the desktop must already be listening: nothing is repeated.
    const auto socket = PeerSockets::bindDatagram(from, 0, &error);
    const auto text = PeerDiscoveryDatagram::announce(name, tcpPort, fingerprint).encoded();
    PeerSockets::sendDatagram(socket.get(), {"127.0.0.1", browsePort},
                              {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

PeerFileDescriptor listenOnLoopback()
{
    PeerSocketError error;
    // Port 0 makes the system pick a free port, so tests running side by side do not collide;
    // callers ask PeerSockets::localPort which one it is.
    return PeerSockets::listenStream("127.0.0.1", 0, &error);
}

} // namespace tessavane::testing
