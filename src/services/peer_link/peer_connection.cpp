#include "services/peer_link/peer_connection.h"

#include "foundation/concurrency/serial_executor.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/remote_preview_wire.h"

#include <algorithm>
#include <csignal>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

constexpr std::size_t readBufferSize = 256 * 1024;
// A body with at least this much still to come is read into directly; a TLS record holds at most 16 KiB.
constexpr std::size_t directReadMinimum = 16 * 1024;
// Bytes read before the writer gets a turn, so a fast sender cannot starve our own messages.
constexpr std::size_t readTurnLimit = 4 * 1024 * 1024;
// The socket's receive buffer (the kernel doubles it), in place of one that grows to tens of megabytes.
constexpr int socketBufferBytes = 1024 * 1024;
// Room for the records of the most the writer gathers at once (256 KiB of frames) and their overhead.
constexpr long recordBufferBytes = 272 * 1024;
// How long a closing connection keeps writing what it queued before it gives up.
constexpr auto flushAllowance = std::chrono::seconds(2);

// How long an idle connection waits for the next file before it closes the descriptors of sends that have ended.
constexpr int endedFileGraceMilliseconds = 1;

int endedFileGrace(int timeout)
{
    return timeout < 0 ? endedFileGraceMilliseconds : std::min(timeout, endedFileGraceMilliseconds);
}

std::atomic<std::uint64_t> nextConnectionNumber{1};

PeerConnection::Phase phaseOf(PeerPairing::Stage stage)
{
    switch (stage) {
    case PeerPairing::Stage::pairing:
        return PeerConnection::Phase::pairing;
    case PeerPairing::Stage::held:
        return PeerConnection::Phase::held;
    case PeerPairing::Stage::connected:
        break;
    }
    return PeerConnection::Phase::connected;
}

// A write to a socket the peer closed must fail, not end the process.
void ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

} // namespace

PeerConnection::PeerConnection(Setup setup)
    : m_setup(std::move(setup))
    , m_number(nextConnectionNumber.fetch_add(1))
    , m_pairing(*this, pairingSetup())
    , m_incoming(*this, m_setup.events, m_setup.folders, m_number)
    , m_outgoing(m_setup.events)
    , m_readBuffer(readBufferSize)
{
    ignoreBrokenPipes();
    if (m_setup.side == Side::inviter) {
        m_peer = m_setup.invitedPeer;
    }
}

PeerConnection::~PeerConnection()
{
    close("released");
    join();
    if (m_ssl) {
        SSL_free(m_ssl);
    }
}

void PeerConnection::start()
{
    m_thread = std::thread([self = shared_from_this()] { self->run(); });
}

void PeerConnection::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
    } else if (m_thread.joinable()) {
        m_thread.detach();
    }
}

std::optional<PeerLinkDiscoveredPeer> PeerConnection::peer() const
{
    std::lock_guard lock(m_mutex);
    return m_peer;
}

void PeerConnection::wake()
{
    m_wake.raise();
}

void PeerConnection::close(std::string reason)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_closeReason) {
            m_closeReason = std::move(reason);
        }
    }
    wake();
}

void PeerConnection::closeAfterFlush(std::string reason)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_closeReason) {
            m_closeReason = std::move(reason);
        }
        m_flushRequested = true;
    }
    wake();
}

void PeerConnection::suppressDisconnect()
{
    m_suppressed.store(true);
}

void PeerConnection::enqueue(PeerLinkChannel channel, std::span<const std::uint8_t> body)
{
    auto frame = PeerOutputFrames::frame(channel, body);
    {
        std::lock_guard lock(m_mutex);
        if (m_priorityBytes + frame.size() > queueLimit) {
            throw PeerLinkError(PeerLinkError::Kind::queueFull);
        }
        m_priorityBytes += frame.size();
        m_priority.push_back(std::move(frame));
    }
    wake();
}

void PeerConnection::sendControl(const PeerLinkControl& control, PeerLinkChannel channel)
{
    auto frame = PeerOutputFrames::controlFrame(control, channel);
    std::lock_guard lock(m_mutex);
    m_priorityBytes += frame.size();
    m_priority.push_back(std::move(frame));
}

void PeerConnection::sendPing()
{
    if (isOpen()) {
        sendControl(PeerLinkControl::ofType(PeerLinkControl::Type::ping));
        wake();
    }
}

void PeerConnection::accept(bool approvedByUser)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back([this, approvedByUser] { m_pairing.acceptLocally(approvedByUser); });
    }
    wake();
}

void PeerConnection::reject()
{
    suppressDisconnect();
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back([this] {
            sendControl(PeerLinkControl::ofType(PeerLinkControl::Type::reject));
            m_closeAfterFlush = true;
            m_flushDeadline = std::chrono::steady_clock::now() + flushAllowance;
        });
    }
    wake();
}

void PeerConnection::runCommands()
{
    std::deque<std::function<void()>> commands;
    {
        std::lock_guard lock(m_mutex);
        commands.swap(m_commands);
    }
    for (auto& command : commands) {
        command();
    }
}

bool PeerConnection::endedHere() const
{
    std::lock_guard lock(m_mutex);
    return m_closeReason && *m_closeReason == localDisconnectReason;
}

bool PeerConnection::refuse(std::string_view reason)
{
    m_log.error("peer_link_frame_refused connection=" + std::to_string(m_number) + " reason=" + std::string(reason));
    close(std::string(reason));
    return false;
}

void PeerConnection::run()
{
    if (connectSocket() && handshake()) {
        serve();
    }
    finish();
}

bool PeerConnection::connectSocket()
{
    if (m_setup.side == Side::invitee) {
        m_phase.store(Phase::handshaking);
        return true;
    }
    PeerSocketError error;
    m_setup.socket = PeerSockets::connectStream(m_setup.address, &error);
    if (!m_setup.socket.isOpen()) {
        m_log.info("peer_link_connect_failed code=" + std::to_string(error.code));
        return false;
    }
    while (true) {
        pollfd descriptors[2] = {{m_setup.socket.get(), POLLOUT, 0}, {m_wake.descriptor(), POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (descriptors[1].revents != 0) {
            m_wake.clear();
            std::lock_guard lock(m_mutex);
            if (m_closeReason) {
                return false;
            }
        }
        if (descriptors[0].revents != 0) {
            if (const auto failure = PeerSockets::connectionResult(m_setup.socket.get())) {
                m_log.info("peer_link_connect_failed code=" + std::to_string(failure->code));
                return false;
            }
            m_phase.store(Phase::handshaking);
            return true;
        }
    }
}

bool PeerConnection::handshake()
{
    m_log.info("remote_camera_session_connecting");
    // The bytes queued in the kernel ahead of a message are bounded, so a message sent during a file is not held up
    // behind megabytes of its chunks waiting to be read.
    ::setsockopt(m_setup.socket.get(), SOL_SOCKET, SO_RCVBUF, &socketBufferBytes, sizeof(socketBufferBytes));
    m_ssl = SSL_new(m_setup.tls.get());
    if (!m_ssl || SSL_set_fd(m_ssl, m_setup.socket.get()) != 1) {
        return false;
    }
    // Records are read from the socket in bulk rather than header and body apart, each with its own call. The read
    // buffer stays OpenSSL's own, one record and a little: before each record OpenSSL moves whatever it read beyond
    // the last one to the front, so every byte of a larger buffer is copied once more, with no fewer reads.
    SSL_set_read_ahead(m_ssl, 1);
    const auto& expected = m_setup.invitedPeer.id.rawValue;
    if (m_setup.side == Side::inviter) {
        PeerTLS::expectFingerprint(m_ssl, &expected);
        SSL_set_connect_state(m_ssl);
        RemoteDiscoveryTrace::event("connectionState", "state=connecting peer=" + expected);
    } else {
        SSL_set_accept_state(m_ssl);
    }
    while (true) {
        ERR_clear_error();
        const int result = SSL_do_handshake(m_ssl);
        if (result == 1) {
            break;
        }
        const int error = SSL_get_error(m_ssl, result);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            const bool impostor = m_setup.side == Side::inviter && PeerTLS::failedOnFingerprint(m_ssl);
            m_log.error(std::string("peer_link_handshake_refused connection=") + std::to_string(m_number) +
                        " reason=" + (impostor ? "fingerprint_mismatch" : "tls_failure"));
            return false;
        }
        pollfd descriptors[2] = {
            {m_setup.socket.get(), static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0},
            {m_wake.descriptor(), POLLIN, 0}};
        if (::poll(descriptors, 2, -1) < 0 && errno != EINTR) {
            return false;
        }
        if (descriptors[0].revents & POLLIN) {
            m_received.fetch_add(1);
        }
        if (descriptors[1].revents != 0) {
            m_wake.clear();
            std::lock_guard lock(m_mutex);
            if (m_closeReason) {
                return false;
            }
        }
    }
    const auto presented = PeerTLS::peerFingerprint(m_ssl);
    if (!presented) {
        return false;
    }
    bufferRecords();
    m_phase.store(Phase::pairing);
    if (m_setup.side == Side::inviter) {
        m_pairing.invite();
    } else {
        std::lock_guard lock(m_mutex);
        m_peer = PeerLinkDiscoveredPeer{{*presented}, {}};
    }
    return true;
}

void PeerConnection::bufferRecords()
{
    BIO* socket = SSL_get_wbio(m_ssl);
    BIO* buffer = BIO_new(BIO_f_buffer());
    if (!buffer || BIO_set_write_buffer_size(buffer, recordBufferBytes) != 1 || BIO_up_ref(socket) != 1) {
        BIO_free(buffer);
        return;
    }
    BIO_push(buffer, socket);
    SSL_set0_wbio(m_ssl, buffer);
    m_recordBuffer = buffer;
}

void PeerConnection::serve()
{
    while (true) {
        runCommands();
        activatePendingResources();
        {
            std::lock_guard lock(m_mutex);
            if (m_closeReason && !m_flushRequested && !m_closeAfterFlush) {
                return;
            }
            if (m_flushRequested && !m_closeAfterFlush) {
                m_closeAfterFlush = true;
                m_flushDeadline = std::chrono::steady_clock::now() + flushAllowance;
            }
        }
        if (!writePending()) {
            return;
        }
        m_outgoing.reportBeforeWait();
        int timeout = -1;
        if (m_closeAfterFlush) {
            bool flushed = m_output.empty();
            {
                std::lock_guard lock(m_mutex);
                flushed = flushed && m_priority.empty();
            }
            const auto left = m_flushDeadline - std::chrono::steady_clock::now();
            if (flushed || left <= std::chrono::steady_clock::duration::zero()) {
                return;
            }
            timeout = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
        }
        const bool wantsWrite = !m_output.empty() || hasBufferedRecords();
        // Bytes OpenSSL already holds never show on the socket: records read ahead, when the last read stopped at its
        // turn's end rather than for want of bytes, and what is decrypted but not yet taken.
        const bool buffered = m_readTurnEnded || SSL_pending(m_ssl) > 0;
        pollfd descriptors[2] = {{m_setup.socket.get(), static_cast<short>(POLLIN | (wantsWrite ? POLLOUT : 0)), 0},
                                 {m_wake.descriptor(), POLLIN, 0}};
        if (pollTraffic(descriptors, buffered ? 0 : timeout) < 0 && errno != EINTR) {
            return;
        }
        if (descriptors[1].revents != 0) {
            m_wake.clear();
        }
        if ((buffered || (descriptors[0].revents & (POLLIN | POLLHUP | POLLERR))) && !readAvailable()) {
            return;
        }
    }
}

int PeerConnection::pollTraffic(pollfd (&descriptors)[2], int timeout)
{
    if (timeout != 0 && m_outgoing.hasEndedFiles()) {
        // Closed while a file waits for its receipt, or once nothing has come for a moment: right after a receipt,
        // the next file is on its way.
        const int ready = ::poll(descriptors, 2, m_outgoing.awaitsReceipt() ? 0 : endedFileGrace(timeout));
        if (ready != 0) {
            return ready;
        }
        m_outgoing.closeEndedFiles();
    }
    return ::poll(descriptors, 2, timeout);
}

bool PeerConnection::readAvailable()
{
    m_readTurnEnded = false;
    std::size_t turn = 0;
    while (turn < readTurnLimit) {
        // The rest of a large body is decrypted straight into it rather than through the read buffer.
        const auto room = m_reader.bodyRoom();
        const bool direct = room.size() >= directReadMinimum;
        const auto target = direct ? room.first(std::min(room.size(), readBufferSize)) : std::span(m_readBuffer);
        ERR_clear_error();
        const int count = SSL_read(m_ssl, target.data(), static_cast<int>(target.size()));
        if (count <= 0) {
            const int error = SSL_get_error(m_ssl, count);
            if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                return true;
            }
            if (m_reader.isInsideFrame()) {
                return refuse("cut_short");
            }
            // A record that fails its authentication: replayed, reordered or altered on the way. OpenSSL reports a
            // stream that simply ends without close_notify (an app killed, a network gone) as an error too.
            if (error == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) != SSL_R_UNEXPECTED_EOF_WHILE_READING) {
                m_log.error("peer_link_record_refused connection=" + std::to_string(m_number));
            }
            close(error == SSL_ERROR_ZERO_RETURN ? "closed_by_peer" : "connection_lost");
            return false;
        }
        m_received.fetch_add(static_cast<std::uint64_t>(count));
        turn += static_cast<std::size_t>(count);
        if (direct) {
            auto frame = m_reader.bodyFilled(static_cast<std::size_t>(count));
            if (frame && !handleFrame(*frame)) {
                return false;
            }
            if (frame) {
                m_reader.recycle(std::move(frame->body));
            }
            runCommands();
            continue;
        }
        std::span<const std::uint8_t> bytes(m_readBuffer.data(), static_cast<std::size_t>(count));
        while (!bytes.empty()) {
            auto step = m_reader.feed(bytes);
            bytes = bytes.subspan(step.consumed);
            if (step.refusal) {
                return refuse(PeerLinkFrameReader::reason(*step.refusal));
            }
            if (step.frame && !handleFrame(*step.frame)) {
                return false;
            }
            if (step.frame) {
                m_reader.recycle(std::move(step.frame->body));
            }
        }
        runCommands();
    }
    m_readTurnEnded = true;
    return true;
}

bool PeerConnection::handleFrame(PeerLinkFrame& frame)
{
    if (frame.channel == PeerLinkChannel::control) {
        try {
            return m_pairing.handle(
                PeerLinkControl::decode({reinterpret_cast<const char*>(frame.body.data()), frame.body.size()}));
        } catch (const std::exception&) {
            return refuse("malformed_control");
        }
    }
    if (!isConnected()) {
        return refuse("before_pairing");
    }
    switch (frame.channel) {
    case PeerLinkChannel::message:
        return handleMessage(frame.body);
    case PeerLinkChannel::resource:
        try {
            return handleResourceControl(
                PeerLinkControl::decode({reinterpret_cast<const char*>(frame.body.data()), frame.body.size()}));
        } catch (const std::exception&) {
            return refuse("malformed_resource_control");
        }
    case PeerLinkChannel::chunk:
        return m_incoming.handleChunk(frame.body);
    case PeerLinkChannel::control:
        break;
    }
    return true;
}

PeerPairing::Setup PeerConnection::pairingSetup() const
{
    PeerPairing::Setup setup;
    setup.inviter = m_setup.side == Side::inviter;
    setup.requiresApproval = m_setup.requiresApproval;
    setup.localName = m_setup.localName;
    setup.localFingerprint = m_setup.localFingerprint;
    setup.invitedFingerprint = m_setup.invitedPeer.id.rawValue;
    setup.events = m_setup.events;
    setup.connectionNumber = m_number;
    return setup;
}

void PeerConnection::sendPairingControl(const PeerLinkControl& control)
{
    sendControl(control);
}

bool PeerConnection::isStage(PeerPairing::Stage stage) const
{
    return phase() == phaseOf(stage);
}

void PeerConnection::enterStage(PeerPairing::Stage stage)
{
    m_phase.store(phaseOf(stage));
}

PeerLinkDiscoveredPeer PeerConnection::otherSide() const
{
    return *peer();
}

void PeerConnection::nameInviter(std::string displayName)
{
    std::lock_guard lock(m_mutex);
    m_peer->displayName = std::move(displayName);
}

bool PeerConnection::admitInvitation()
{
    return !m_setup.onInvitation || m_setup.onInvitation(shared_from_this());
}

void PeerConnection::linked()
{
    tellInvitationOutcome(true);
}

void PeerConnection::tellInvitationOutcome(bool linked)
{
    if (m_setup.side == Side::inviter && m_setup.onInvitationOutcome) {
        m_setup.onInvitationOutcome(*this, linked);
    }
}

void PeerConnection::finish()
{
    const bool wasReported = m_pairing.wasReported();
    const auto peerSeen = peer();
    const bool wasLinked = phase() == Phase::connected;
    m_phase.store(Phase::closed);
    if (m_ssl) {
        ERR_clear_error();
        SSL_shutdown(m_ssl);
    }
    m_setup.socket.reset();
    m_outgoing.discardWaiting();
    auto unwritten = std::move(m_afterWrite);
    m_afterWrite.clear();
    for (auto& action : unwritten) {
        action(false);
    }

    std::deque<std::shared_ptr<PeerOutgoingSend>> pending;
    {
        std::lock_guard lock(m_mutex);
        pending.swap(m_pendingSends);
        m_sendsEnded = true;
        m_priority.clear();
        m_priorityBytes = 0;
    }
    // An error of its own for each send, so no two threads hold one.
    for (auto& send : pending) {
        send->finish(std::make_exception_ptr(PeerLinkError(PeerLinkError::Kind::transferFailed)));
    }
    m_outgoing.failAll();
    m_incoming.dropAll(isOpen());

    if (!wasLinked && !m_suppressed.load() && !endedHere()) {
        tellInvitationOutcome(false);
    }
    // The invited phone always hears of the outcome; an inviter never named is nobody to report.
    if ((wasReported || m_setup.side == Side::inviter) && peerSeen) {
        if (m_suppressed.load()) {
            m_log.info("remote_camera_session_reset_ack");
        } else {
            m_log.info("remote_camera_session_not_connected");
            RemoteDiscoveryTrace::event("connectionState", "state=notConnected peer=" + peerSeen->displayName);
            m_setup.events->push(Events::Disconnected{peerSeen->id});
        }
    }
    if (m_setup.executor && m_setup.onClosed) {
        m_setup.executor->post([self = shared_from_this(), onClosed = m_setup.onClosed] { onClosed(self); });
    }
}

} // namespace tessavane
