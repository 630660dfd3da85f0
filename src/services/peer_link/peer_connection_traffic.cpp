/*
 * Moves a connection's traffic between the framed socket, the event stream and the resource
 * transfers. Incoming message bodies are decoded into events, and resource controls are passed to
 * the receiving or the sending side. Outgoing work starts as entries queued under the mutex, with
 * a wake of the connection's thread; that thread turns them into bytes in `m_output`, and
 * `writePending` drives these through TLS and the record buffer to the socket. A half-written
 * output keeps its offset between turns, and the actions in `m_afterWrite` run only after its
 * records have been flushed.
 */
#include "foundation/json/json_coding.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/peer_link/peer_link_wire.h"
#include "services/peer_link/peer_connection.h"
#include "services/peer_link/peer_connection_text.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/peer_transfer_io.h"
#include "services/peer_link/remote_preview_wire.h"

#include <algorithm>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

namespace tessavane {
namespace {

namespace Events = PeerLinkTransportEvents;

// Small frames waiting to be written are gathered up to this size into one write.
constexpr std::size_t gatherLimit = 256 * 1024;
// Bytes written before the reader gets a turn.
constexpr std::size_t writeTurnLimit = 4 * 1024 * 1024;

// The size test comes first because `std::equal` reads four bytes from the body unchecked.
bool startsWithMagic(const PeerLinkBytes& bytes, const std::array<std::uint8_t, 4>& magic)
{
    return bytes.size() >= 4 && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// The records of one turn leave in as few segments as the socket allows, so the reader is woken once for many of
// them rather than for each; they go out at the latest when the turn ends.
class SocketCork {
public:
    explicit SocketCork(int socket)
        : m_socket(socket)
    {
    }
    // Releasing here covers every way out of a write turn, so a partly filled segment is not held
    // back after it.
    ~SocketCork()
    {
        if (m_held) {
            set(0);
        }
    }
    SocketCork(const SocketCork&) = delete;
    SocketCork& operator=(const SocketCork&) = delete;

    // Repeated calls cost one socket option per turn, and a turn that never calls this leaves the
    // socket untouched.
    void hold()
    {
        if (!m_held) {
            m_held = true;
            set(1);
        }
    }

private:
    void set(int value) { ::setsockopt(m_socket, IPPROTO_TCP, TCP_CORK, &value, sizeof(value)); }

    int m_socket;
    bool m_held = false;
};

} // namespace

// Returns true for a dropped frame too, so a body that fails to decode does not end the reading.
bool PeerConnection::handleMessage(PeerLinkBytes& body)
{
    // Tested before the decode takes the body's bytes over; the catch block still needs the
    // answer.
    const bool preview = startsWithMagic(body, PeerLinkProtocol::previewMagic);
    if (preview) {
        PeerLinkTrace::once("firstPacketReceived");
    }
    try {
        auto payload = PeerLinkWirePayload::decode(std::move(body));
        switch (payload.kind) {
        case PeerLinkWirePayload::Kind::cameraJSON: {
            auto envelope = decodePeerLinkEnvelope(JSONCoding::parse(PeerTransferIO::textOf(payload.bytes)));
            using Kind = PeerLinkMessageKind;
            if (envelope.kind == Kind::hello || envelope.kind == Kind::captureRequest ||
                envelope.kind == Kind::captureStarted || envelope.kind == Kind::photoReady ||
                envelope.kind == Kind::captureCompleted) {
                m_log.info("remote_camera_json_frame_received magic=QVDJ kind=" +
                           std::string(peerLinkMessageKindNames.toString(envelope.kind)));
            }
            m_setup.events->push(Events::Message{std::move(envelope)});
            break;
        }
        case PeerLinkWirePayload::Kind::previewBody:
            // A body the codec gives no frame for is skipped without an event or a log line.
            if (auto frame = RemotePreviewFrameCodec::decode(payload.bytes)) {
                m_setup.events->push(Events::PreviewFrame{std::move(*frame)});
            }
            break;
        case PeerLinkWirePayload::Kind::catalogJSON:
            m_setup.events->push(Events::CatalogMessage{
                decodeCatalogSyncEnvelope(JSONCoding::parse(PeerTransferIO::textOf(payload.bytes)))});
            break;
        case PeerLinkWirePayload::Kind::catalogChunkFrame:
            m_setup.events->push(Events::CatalogChunk{std::move(payload.bytes)});
            break;
        case PeerLinkWirePayload::Kind::collectionJSON:
            m_setup.events->push(Events::CollectionMessage{
                decodeLocalCollectionSyncEnvelope(JSONCoding::parse(PeerTransferIO::textOf(payload.bytes)))});
            break;
        }
    } catch (const std::exception& error) {
        // A frame the protocol refuses costs that frame only; the link and the session's state stay as they are.
        if (!preview) {
            m_log.info("peer_link_message_dropped connection=" + std::to_string(m_number) +
                       " reason=" + PeerConnectionText::printable(error.what()));
        }
    }
    return true;
}

// Open, end and cancel concern resources arriving here, and their result goes back to the caller.
// Done is the other side's receipt for a resource sent from here, so its number is looked up among
// the outgoing ones.
bool PeerConnection::handleResourceControl(const PeerLinkControl& control)
{
    using Type = PeerLinkControl::Type;
    switch (control.type) {
    case Type::open:
        return m_incoming.open(control);
    case Type::end:
        return m_incoming.end(control.resource);
    case Type::cancel:
        return m_incoming.cancel(control.resource);
    case Type::done:
        m_outgoing.finish(control.resource, control.ok);
        return true;
    default:
        return refuse("control_on_resource");
    }
}

void PeerConnection::silenceIncomingProgress(bool catalog)
{
    m_incoming.silenceProgress(catalog);
}

void PeerConnection::startResource(std::shared_ptr<PeerOutgoingSend> send)
{
    bool ended = false;
    {
        // Checking and queuing under one lock means a send is either queued before the close
        // reason or the end flag is set, or failed below, outside the lock.
        std::lock_guard lock(m_mutex);
        ended = m_sendsEnded || m_closeReason.has_value();
        if (!ended) {
            m_pendingSends.push_back(send);
        }
    }
    // A send handed to a connection already closing or done would wait for nothing.
    if (ended) {
        send->finish(PeerTransferIO::transferFailed());
        return;
    }
    wake();
}

void PeerConnection::cancelResource(const std::shared_ptr<PeerOutgoingSend>& send)
{
    // Neither the queue nor the open resources are touched here; the connection's thread owns the
    // latter.
    send->cancel();
    send->finish(PeerTransferIO::transferFailed());
    // The writer sees it finished and tells the receiver.
    wake();
}

void PeerConnection::activatePendingResources()
{
    // Sends beyond the limit stay queued in their order and move up as open ones finish. The lock
    // covers only the taking, not the adding.
    while (m_outgoing.openCount() < openResourceLimit) {
        std::shared_ptr<PeerOutgoingSend> send;
        {
            std::lock_guard lock(m_mutex);
            if (m_pendingSends.empty()) {
                return;
            }
            send = std::move(m_pendingSends.front());
            m_pendingSends.pop_front();
        }
        m_outgoing.add(std::move(send));
    }
}

void PeerConnection::sendReceipt(std::uint32_t resource, bool stored)
{
    // The channel is named because `sendControl` would otherwise use the control channel; receipts
    // belong with the resource controls.
    sendControl(PeerLinkControl::done(resource, stored), PeerLinkChannel::resource);
}

// Picks what is written next: queued priority frames first, then one preview datagram, then
// resource data. True means `m_output` holds bytes.
bool PeerConnection::refillOutput()
{
    {
        std::lock_guard lock(m_mutex);
        // The first frame is taken whatever its size. With 200 KiB gathered, a 50 KiB frame still
        // fits (250 of 256), but a 10 KiB one after it waits for the next refill.
        while (!m_priority.empty() &&
               (m_output.empty() || m_output.size() + m_priority.front().size() <= gatherLimit)) {
            auto& frame = m_priority.front();
            // Counted off before the swap, which leaves the queued frame empty with size 0.
            m_priorityBytes -= frame.size();
            if (m_output.empty()) {
                // A large frame (a catalog chunk) is written from its own storage, not copied.
                m_output.swap(frame);
            } else {
                PeerOutputFrames::append(m_output, frame);
            }
            m_priority.pop_front();
        }
    }
    // Before the link is up only priority frames go out, which is how the pairing can talk while
    // previews and resources wait.
    if (!m_output.empty() || !isConnected()) {
        return !m_output.empty();
    }
    if (m_setup.previewWire) {
        if (auto datagram = m_setup.previewWire->takeForSending()) {
            PeerLinkFraming::appendHeader(m_output, PeerLinkChannel::message, datagram->payload.size());
            PeerOutputFrames::append(m_output, datagram->payload);
            // The datagram travels with the action, as the wire is told of the outcome only when
            // the write has ended.
            m_afterWrite.push_back([wire = m_setup.previewWire, sent = std::move(*datagram)](bool written) {
                wire->finishSending(sent, written, written ? 1 : 0);
            });
            return true;
        }
    }
    return m_outgoing.appendNext(m_output, m_afterWrite) && !m_output.empty();
}

// False means the connection was closed as lost. True covers nothing left to write, a full socket
// and a used-up turn; the next call resumes from `m_output` and `m_outputOffset`.
bool PeerConnection::writePending()
{
    std::size_t turn = 0;
    SocketCork cork(m_setup.socket.get());
    while (turn < writeTurnLimit) {
        if (m_output.empty() && !refillOutput()) {
            // Records OpenSSL wrote on its own, while reading, may still wait in the buffer.
            if (flushRecords() == Flush::lost) {
                close("connection_lost");
                return false;
            }
            return true;
        }
        cork.hold();
        // After a flush that met a full socket, the offset already equals the size. The next call
        // then skips the write and goes straight to the flush, so no bytes are encrypted twice.
        if (m_outputOffset < m_output.size()) {
            // `SSL_get_error` also looks at the thread's error queue, where a stale entry could
            // make a mere retry look fatal.
            ERR_clear_error();
            const int count =
                SSL_write(m_ssl, m_output.data() + m_outputOffset, static_cast<int>(m_output.size() - m_outputOffset));
            if (count <= 0) {
                const int error = SSL_get_error(m_ssl, count);
                // Output and offset stay as they are, because OpenSSL expects an interrupted write
                // to be repeated with the same data.
                if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ) {
                    return true;
                }
                close("connection_lost");
                return false;
            }
            m_outputOffset += static_cast<std::size_t>(count);
            turn += static_cast<std::size_t>(count);
            // If 16384 of 100000 bytes were taken, the loop goes on with the other 83616, provided
            // the turn's limit allows it.
            if (m_outputOffset < m_output.size()) {
                continue;
            }
        }
        // Every record of it is made: they leave together, and what waited on them is done once they have.
        const auto flushed = flushRecords();
        if (flushed == Flush::lost) {
            close("connection_lost");
            return false;
        }
        // The output is kept although fully encrypted, so its after-write actions wait until a
        // later flush succeeds.
        if (flushed == Flush::socketFull) {
            return true;
        }
        m_output.clear();
        m_outputOffset = 0;
        // Taken out before running, so the member is empty and ready for the next output while the
        // actions run.
        auto done = std::move(m_afterWrite);
        m_afterWrite.clear();
        for (auto& action : done) {
            action(true);
        }
    }
    return true;
}

// Tells a socket that is merely full, where the records stay buffered for a later try, from a
// broken one. Without a record buffer there is nothing to flush and the answer is done.
PeerConnection::Flush PeerConnection::flushRecords()
{
    if (!hasBufferedRecords()) {
        return Flush::done;
    }
    ERR_clear_error();
    if (BIO_flush(m_recordBuffer) > 0) {
        return Flush::done;
    }
    return BIO_should_retry(m_recordBuffer) ? Flush::socketFull : Flush::lost;
}

bool PeerConnection::hasBufferedRecords() const
{
    return m_recordBuffer && BIO_wpending(m_recordBuffer) > 0;
}

} // namespace tessavane
