/*
 * Puts outgoing traffic on the connected peer's connection by three routes. JSON messages and
 * catalog chunks are queued on its message channel, preview frames wait in a shared preview wire
 * until the connection is woken, and files travel as send objects that the connection starts. With
 * no peer connected, the first two routes throw to the caller, while file sends report it through
 * their completion. Record batches are copied on a staging thread first, whereas collection images
 * are copied by the connection itself. Each collection send has a time-out keyed by number, which
 * its ending removes, and weak references to the latest file sends let the cancel calls find them.
 */
#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/text_folding.h"
#include "models/catalog_transfer/catalog_sync_protocol.h"
#include "models/peer_link/peer_link_wire.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"
#include "services/peer_link/peer_connection.h"
#include "services/peer_link/peer_link_traces.h"
#include "services/peer_link/staged_collection_copy.h"
#include "services/peer_link/tls_peer_link_transport.h"

#include <fstream>
#include <optional>
#include <utility>

namespace tessavane {
namespace {

using LinkErrorKind = PeerLinkError::Kind;

// Packs the error for a completion or for a send's finish, since a file send's outcome arrives
// after the call that started it has returned.
std::exception_ptr linkFailure(LinkErrorKind kind)
{
    return std::make_exception_ptr(PeerLinkError(kind));
}

bool dropsWaitingPreview(PeerLinkMessageKind kind)
{
    using Message = PeerLinkMessageKind;
    // Four kinds leave a waiting preview frame alone and every other kind discards it: a heartbeat
    // between two frames costs no picture, while a captureRequest clears the one still waiting.
    return kind != Message::hello && kind != Message::capabilities && kind != Message::permission &&
           kind != Message::heartbeat;
}

// Logged once the copy is made, before its first byte goes.
std::string collectionSendLine(const std::string& name, const UUID& transferID, const StagedCollectionCopy& copy)
{
    // Both collection paths share this line. The first 16 characters of the digest are enough to
    // match log entries, and a shorter string would be logged whole, as substr clips its length.
    return "collection_sync_resource_send name=" + name + " transfer=" + transferID.uuidString() +
           " bytes=" + std::to_string(copy.size()) + " checksum=" + copy.sha256().substr(0, 16);
}

// Limits the message log to the greeting and the steps of a capture, so frequent kinds such as
// heartbeats don't fill it.
bool isLoggedKind(PeerLinkMessageKind kind)
{
    using Message = PeerLinkMessageKind;
    return kind == Message::hello || kind == Message::captureRequest || kind == Message::captureStarted ||
           kind == Message::photoReady || kind == Message::captureCompleted;
}

} // namespace

// Never returns null: it throws notConnected instead. The shared pointer keeps the connection
// object alive for the caller even if the transport lets go of it meanwhile.
std::shared_ptr<PeerConnection> TLSPeerLinkTransport::requireConnected() const
{
    auto connection = connectedConnection();
    if (!connection) {
        throw PeerLinkError(LinkErrorKind::notConnected);
    }
    return connection;
}

void TLSPeerLinkTransport::sendWireFrame(const std::array<std::uint8_t, 4>& magic, const std::string& json)
{
    auto connection = requireConnected();
    // The limit covers the JSON bytes alone, without the magic that is put in front; a body of
    // exactly the limit still goes. An oversized one throws before anything is queued.
    if (json.size() > PeerLinkProtocol::jsonBodyLimit) {
        throw PeerLinkError(LinkErrorKind::malformedMessage);
    }
    connection->enqueue(PeerLinkChannel::message,
                        peerLinkFrame(magic, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}));
}

void TLSPeerLinkTransport::send(const PeerLinkEnvelope& envelope)
{
    // sendWireFrame looks the connection up again, but checking here first means that without a
    // peer the call throws before a waiting preview is dropped or any JSON is encoded.
    requireConnected();
    if (dropsWaitingPreview(envelope.kind)) {
        // Done before the message is queued, so a frame waiting from before the message is gone by
        // the time the connection can take the message up.
        m_previewWire.dropPending();
    }
    const auto json = JSONCoding::encodeToString(encode(envelope));
    sendWireFrame(PeerLinkProtocol::jsonMagic, json);
    // Reached only when the frame was queued, as each failure above throws. The line therefore
    // records queuing, not delivery.
    if (isLoggedKind(envelope.kind)) {
        m_log.info("remote_camera_json_frame magic=QVDJ kind=" +
                   std::string(peerLinkMessageKindNames.toString(envelope.kind)) + " version=3");
    }
}

void TLSPeerLinkTransport::sendCatalog(const CatalogSyncEnvelope& envelope)
{
    // Fails early, before the envelope is encoded for nobody.
    requireConnected();
    sendWireFrame(CatalogSyncProtocol::jsonMagic, JSONCoding::encodeToString(encode(envelope)));
}

void TLSPeerLinkTransport::sendCollection(const LocalCollectionSyncEnvelope& envelope)
{
    requireConnected();
    sendWireFrame(LocalCollectionSyncProtocol::jsonMagic, JSONCoding::encodeToString(encode(envelope)));
}

// The bytes are queued just as given, with no magic added, so the caller must pass a complete
// frame. The size limit accordingly applies to the whole frame and not to a body.
void TLSPeerLinkTransport::sendCatalogChunk(const PeerLinkBytes& frame)
{
    auto connection = requireConnected();
    if (frame.size() > PeerLinkProtocol::chunkFrameLimit) {
        throw PeerLinkError(LinkErrorKind::malformedMessage);
    }
    connection->enqueue(PeerLinkChannel::message, frame);
}

void TLSPeerLinkTransport::sendPreview(const RemotePreviewFrame& frame)
{
    const auto connection = connectedConnection();
    const auto jpegBytes = std::to_string(frame.jpeg.size());
    if (!connection) {
        // A frame that finds no peer is traced before the throw, so its trace shows where it
        // ended.
        PeerLinkPreviewTrace::stage("previewSendResult", frame.id,
                                    "connectedPeers=0 bytes=" + jpegBytes + " mode=unreliable sendResult=noPeers");
        throw PeerLinkError(LinkErrorKind::notConnected);
    }
    const auto body = RemotePreviewFrameCodec::encode(frame.id, frame.jpeg);
    // Measured after encoding, so the limit applies to the codec's output, not to the JPEG alone,
    // and before the preview magic is added.
    if (body.size() > PeerLinkProtocol::previewBodyLimit) {
        throw PeerLinkError(LinkErrorKind::malformedMessage);
    }
    auto datagram = peerLinkFrame(PeerLinkProtocol::previewMagic, body);
    // Taken now because the next statement moves the datagram away, and the log line below still
    // needs its size.
    const auto payloadBytes = datagram.size();
    m_previewWire.submit({frame.id, std::move(datagram)});
    // The frame must be submitted before the wake, or the connection could look at the preview
    // wire, find nothing and go back to waiting.
    connection->wake();
    const auto count = ++m_previewSendsLogged;
    // Logs the first five submissions and then every tenth: 1 to 5, 10, 20 and so on. Frames
    // refused above are not counted.
    if (count <= 5 || count % 10 == 0) {
        m_log.info("remote_camera_preview_submit id=" + std::to_string(frame.id) + " jpeg=" + jpegBytes +
                   " payload=" + std::to_string(payloadBytes) + " mode=" + RemotePreviewWire::modeName(payloadBytes) +
                   " n=" + std::to_string(count) + " dropped=" + std::to_string(m_previewWire.dropped()));
    }
}

// Callers check for a peer beforehand, but the connection can go in between. The send is then
// finished with transferFailed instead of throwing, so its owner hears through the same completion
// as for any other outcome.
void TLSPeerLinkTransport::startFileSend(const std::shared_ptr<PeerOutgoingSend>& send)
{
    const auto connection = connectedConnection();
    if (!connection) {
        send->finish(linkFailure(LinkErrorKind::transferFailed));
        return;
    }
    connection->startResource(send);
}

// Writes the photo to the outgoing folder and sends that file. An oversized photo or a failed
// write is caught here and handed to the completion on the executor, so the caller need not expect
// these as exceptions.
void TLSPeerLinkTransport::sendPhoto(PeerLinkBytes photo, const UUID& captureID, SendCompletion completion)
{
    std::exception_ptr failure;
    try {
        // Exactly 20 * 1024 * 1024 = 20971520 bytes still passes; one more is refused before any
        // file is written.
        if (static_cast<std::int64_t>(photo.size()) > photoLimit) {
            throw PeerLinkError(LinkErrorKind::oversizedImage);
        }
        const auto name = PeerResourceName::make(PeerResourceKind::photo, captureID);
        const auto file = m_folders.photoOutgoing / name;
        std::filesystem::create_directories(m_folders.photoOutgoing);
        {
            // The inner scope closes the stream, and so flushes what it buffers, before the file
            // is handed to a send.
            std::ofstream output(file, std::ios::binary | std::ios::trunc);
            output.write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
            // Streams don't throw by default. A failed open leaves the stream in a failed state
            // too, so this one check covers both opening and writing.
            if (!output) {
                throw std::filesystem::filesystem_error("cannot write file", file,
                                                        std::make_error_code(std::errc::io_error));
            }
        }
        // The file goes once the send has ended, however it ends.
        auto removing = [file, completion = std::move(completion)](std::exception_ptr error) {
            // The non-throwing overload is used so that a file that can't be removed doesn't keep
            // the completion from running.
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            if (completion) {
                completion(error);
            }
        };
        // The file is already on disk at this point, so the failure goes through the removing
        // handler and not straight to the completion. Posting it keeps the completion from running
        // inside the caller's own call.
        if (!hasActivePeer()) {
            m_executor.post([removing] { removing(linkFailure(LinkErrorKind::notConnected)); });
            return;
        }
        m_log.info("remote_camera_resource_send prefix=qvd-capture- name=" + name);
        startFileSend(std::make_shared<PeerOutgoingSend>(PeerResourceKind::photo, captureID, name, file,
                                                         static_cast<std::int64_t>(photo.size()), m_executor,
                                                         std::move(removing)));
        return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Posted once the handler has let go of the error and moved, so it is held on one thread at a time.
    m_executor.post([completion, failure = std::move(failure)] {
        if (completion) {
            completion(failure);
        }
    });
}

void TLSPeerLinkTransport::sendCatalogFile(const std::filesystem::path& file, const UUID& transferID,
                                           SendCompletion completion)
{
    if (!hasActivePeer()) {
        m_executor.post([completion] { completion(linkFailure(LinkErrorKind::notConnected)); });
        return;
    }
    const auto size = CatalogArtifactLifecycle::fileSize(file);
    auto send =
        std::make_shared<PeerOutgoingSend>(PeerResourceKind::catalogSnapshot, transferID,
                                           PeerResourceName::make(PeerResourceKind::catalogSnapshot, transferID), file,
                                           size, m_executor, std::move(completion));
    // Held weakly, so the transport doesn't prolong the send's life, and set before the start so
    // that cancelCatalogFileTransfer can find it.
    m_outgoingCatalog = send;
    // Yielded before the start, so this opening sample comes ahead of any progress the connection
    // reports.
    m_events.yield(send->progress());
    startFileSend(send);
}

void TLSPeerLinkTransport::sendCollectionFile(const std::filesystem::path& file, const UUID& transferID,
                                              SendCompletion completion)
{
    if (!hasActivePeer()) {
        m_executor.post([completion] { completion(linkFailure(LinkErrorKind::notConnected)); });
        return;
    }
    // The extension alone decides, whatever its case: "batch.JSON" is a record batch, while
    // "cover.jpg" or a file without an extension counts as an image.
    const auto kind = Text::asciiLowercased(file.extension().string()) == ".json"
                          ? PeerResourceKind::collectionRecordBatch
                          : PeerResourceKind::collectionImage;
    const auto name = PeerResourceName::make(kind, transferID);
    // The staged path is built from the kind and transfer ID. The post-increment gives each send
    // its own timer key, 1 for the first and 2 for the next, which later ties the time-out to the
    // ending that removes it.
    CollectionStaging staging{
        file, m_folders.collectionOutgoing / name, kind, transferID, name, m_nextSendTimer++, std::move(completion)};
    if (kind == PeerResourceKind::collectionImage) {
        sendCollectionImage(std::move(staging));
        return;
    }
    // Copied off the executor, one file at a time: the executor may be the window's thread, and a batch may be
    // hundreds of megabytes.
    m_staging.post([this, staging = std::move(staging)]() mutable { stageCollectionFile(std::move(staging)); });
}

void TLSPeerLinkTransport::sendCollectionImage(CollectionStaging staging)
{
    // An image is at most 12 MiB: the connection copies it just before it goes, which spares the send a thread of its
    // own on the way there and back. The connection's thread ends before the event stream does.
    auto prepare = [source = staging.source, staged = staging.staged, transferID = staging.transferID,
                    name = staging.name, log = m_log, events = &m_events] {
        auto copy = StagedCollectionCopy::make(source, staged);
        // The first progress sample, pushed by the connection ahead of the send's next report or outcome: waking the
        // executor for it while the file is on its way would hold the file back.
        PeerOutgoingSend::PreparedFile prepared{
            copy.takeFile(), copy.size(),
            [events, sample = PeerLinkTransportEvents::CollectionFileProgress{{transferID, 0, 0, copy.size()}}] {
                events->push(sample);
            }};
        // The name can go because the prepared file already holds the open descriptor, through
        // which the bytes stay readable.
        copy.removeName();
        log.info(collectionSendLine(name, transferID, copy));
        return prepared;
    };
    auto send = std::make_shared<PeerOutgoingSend>(
        staging.kind, staging.transferID, staging.name, m_executor,
        collectionSendEnding(staging.timerKey, std::move(staging.completion)), std::move(prepare));
    // Started before the send, so the timer is already registered when the ending erases it, even
    // if the send fails at once. For an image the copying counts towards the time-out; for a
    // record batch the copy is made before it starts.
    startCollectionTimeout(send, staging.timerKey);
    startFileSend(send);
}

PeerLinkTransport::SendCompletion TLSPeerLinkTransport::collectionSendEnding(std::uint64_t timerKey,
                                                                             SendCompletion completion)
{
    // The ending may run after the transport is gone. The flag guards the timer map, which belongs
    // to the transport, while the completion is called in either case.
    std::weak_ptr<bool> alive = m_alive;
    return [this, alive, timerKey, completion = std::move(completion)](std::exception_ptr error) {
        if (const auto living = alive.lock(); living && *living) {
            m_sendTimers.erase(timerKey);
        }
        if (completion) {
            completion(error);
        }
    };
}

void TLSPeerLinkTransport::stageCollectionFile(CollectionStaging staging)
{
    // Declared outside the try block because the copy is still needed after it; it stays empty
    // when staging fails.
    std::optional<StagedCollectionCopy> copy;
    std::exception_ptr failure;
    try {
        copy = StagedCollectionCopy::make(staging.source, staging.staged);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Posted once the handler has let go of the error and moved, so it is held on one thread at a time.
        m_executor.post(
            [completion = std::move(staging.completion), failure = std::move(failure)] { completion(failure); });
        return;
    }
    // The copy is scratch: the connection reads it through its own descriptor, so its name goes now, and with the last
    // descriptor its bytes, however the send ends.
    StagedCollectionFile file{staging.kind,   staging.transferID, staging.name,
                              staging.staged, copy->size(),       copy->takeFile()};
    // Must follow takeFile above: the descriptor has to be in hand before the name disappears.
    copy->removeName();
    // Logged before the hand-off, so the line is there by the time the send ends.
    m_log.info(collectionSendLine(staging.name, staging.transferID, *copy));
    handOffCollectionSend(std::move(file), staging.timerKey, std::move(staging.completion));
}

// Runs on the staging thread. The timer map and the reference to the current collection send are
// used on the executor, so starting the time-out is posted there instead of being done here.
void TLSPeerLinkTransport::handOffCollectionSend(StagedCollectionFile file, std::uint64_t timerKey,
                                                 SendCompletion completion)
{
    std::weak_ptr<bool> alive = m_alive;
    auto send = std::make_shared<PeerOutgoingSend>(file.kind, file.transferID, file.name, file.staged, file.size,
                                                   m_executor, collectionSendEnding(timerKey, std::move(completion)),
                                                   std::move(file.opened));
    // Posted ahead of the hand-off, so the time-out is running before any outcome of the send reaches the executor.
    m_executor.post([this, alive, send, timerKey] {
        if (const auto living = alive.lock(); living && *living) {
            startCollectionTimeout(send, timerKey);
        }
    });
    // The first progress sample is taken at the hand-off, ahead of any the connection reports; the staging thread
    // must not wait for room either, as the executor may be waiting for it to end.
    m_events.yield(send->progress());
    startFileSend(send);
}

void TLSPeerLinkTransport::startCollectionTimeout(const std::shared_ptr<PeerOutgoingSend>& send, std::uint64_t timerKey)
{
    m_outgoingCollection = send;
    std::weak_ptr<bool> alive = m_alive;
    // A weak reference keeps a pending timer from holding the send, and any file it has open, for
    // the full 180 seconds after everyone else has let go.
    std::weak_ptr<PeerOutgoingSend> waiting = send;
    m_sendTimers[timerKey] = m_timers.schedule(collectionSendTimeout, [this, alive, waiting, name = send->name()] {
        const auto living = alive.lock();
        const auto pending = waiting.lock();
        if (!living || !*living || !pending) {
            return;
        }
        // The result of finish decides the race with a normal ending: a send that ended just
        // before the timer fired is neither cancelled nor logged as timed out.
        if (pending->finish(linkFailure(LinkErrorKind::transferFailed))) {
            pending->cancel();
            // The connection may be idle or waiting on the peer; the wake gives it the chance to
            // notice the cancelled send.
            if (const auto connection = connectedConnection()) {
                connection->wake();
            }
            m_log.error("collection_sync_resource_send_timeout name=" + name);
        }
    });
}

// Cancels in both directions: an unfinished outgoing send is cancelled on the connection, and
// progress of incoming transfers is silenced. The flag is true for catalog transfers and false for
// collection ones.
void TLSPeerLinkTransport::cancelCatalogFileTransfer()
{
    const auto connection = connectedConnection();
    if (const auto send = m_outgoingCatalog.lock(); send && !send->isFinished() && connection) {
        connection->cancelResource(send);
    }
    // Cleared whether or not a send was cancelled, so a repeated call finds no send to act on.
    m_outgoingCatalog.reset();
    if (connection) {
        connection->silenceIncomingProgress(true);
    }
}

void TLSPeerLinkTransport::cancelCollectionFileTransfer()
{
    const auto connection = connectedConnection();
    // The lock yields null once the send has been released, and a finished send is skipped, so a
    // late cancel doesn't disturb an outcome already reported.
    if (const auto send = m_outgoingCollection.lock(); send && !send->isFinished() && connection) {
        connection->cancelResource(send);
    }
    m_outgoingCollection.reset();
    if (connection) {
        connection->silenceIncomingProgress(false);
    }
}

} // namespace tessavane
