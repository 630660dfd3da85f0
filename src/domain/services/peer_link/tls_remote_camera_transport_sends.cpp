/*
 * Puts outgoing traffic on the connection to the connected peer: JSON envelopes and catalog chunks
 * are enqueued on its message channel, preview frames wait in m_previewWire until the connection
 * is woken, and files go out as PeerOutgoingSend resources. Envelope, chunk and preview sends
 * report a missing peer by throwing, while file sends report it through their completion on
 * m_executor. A collection file takes the longest path: m_staging copies and hashes it, m_executor
 * starts the send meanwhile, and a CollectionSendJoin holds the completion back until both sides
 * are done.
 */
#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "domain/models/catalog_sync/catalog_sync_protocol.h"
#include "domain/models/collection_sync/local_collection_sync_protocol.h"
#include "domain/models/peer_link/remote_camera_wire.h"
#include "domain/services/peer_link/peer_connection.h"
#include "domain/services/peer_link/remote_camera_traces.h"
#include "domain/services/peer_link/staged_collection_copy.h"
#include "domain/services/peer_link/tls_remote_camera_transport.h"
#include "foundation/checksum/checksum.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/text_folding.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

namespace tessavane {
namespace {

using LinkErrorKind = RemoteCameraError::Kind;

// Makes the error without throwing it, for completions that take a std::exception_ptr.
std::exception_ptr linkFailure(LinkErrorKind kind)
{
    return std::make_exception_ptr(RemoteCameraError(kind));
}

bool dropsWaitingPreview(RemoteCameraMessageKind kind)
{
    using Message = RemoteCameraMessageKind;
    // The test works by exclusion, so a kind added to the enum later drops waiting previews unless
    // it is listed here.
    return kind != Message::hello && kind != Message::capabilities && kind != Message::permission &&
           kind != Message::heartbeat;
}

bool isLoggedKind(RemoteCameraMessageKind kind)
{
    using Message = RemoteCameraMessageKind;
    // This list works by inclusion, the other way round from dropsWaitingPreview: a new kind stays
    // out of the log until it is added.
    return kind == Message::hello || kind == Message::captureRequest || kind == Message::captureStarted ||
           kind == Message::photoReady || kind == Message::captureCompleted;
}

// A collection send ends once the receipt is in and the staged copy's checksum is logged, whichever comes last: the
// checksum is taken while the bytes go out, not before the first one does. The receipt comes on the executor and the
// checksum on the staging thread, which also removes the copy's name then; a checksum in ahead of its receipt, as it
// mostly is, costs the executor no task.
class CollectionSendJoin {
public:
    explicit CollectionSendJoin(RemoteCameraTransport::SendCompletion completion)
        : m_completion(std::move(completion))
    {
    }

    // On the executor.
    void deliver(std::exception_ptr error)
    {
        {
            // Storing the result and testing m_hashed under one lock, as hash does with the two
            // the other way round, makes exactly one side see the other as done. Receipt first:
            // deliver returns here and hash returns true. Hash first: hash returns false and
            // deliver goes on to finish.
            std::lock_guard lock(m_mutex);
            m_delivered = error;
            if (!m_hashed) {
                return;
            }
        }
        // The lock is released by now, so the completion does not run with m_mutex held.
        finish();
    }
    // On the staging thread, once the copy is hashed and its name gone: true when the receipt came first, so `finish`
    // is still to be run on the executor.
    bool hash()
    {
        std::lock_guard lock(m_mutex);
        m_hashed = true;
        return m_delivered.has_value();
    }
    // On the executor, once both are in.
    void finish()
    {
        // Taking the completion out leaves a null one behind, so a second call does nothing, and
        // an empty completion is skipped.
        if (const auto done = std::exchange(m_completion, nullptr)) {
            done(*m_delivered);
        }
    }

private:
    RemoteCameraTransport::SendCompletion m_completion;
    std::mutex m_mutex;
    // The optional tells "no receipt yet" from a receipt without an error, which is a null
    // exception_ptr inside a filled optional.
    std::optional<std::exception_ptr> m_delivered;
    bool m_hashed = false;
};

} // namespace

std::shared_ptr<PeerConnection> TLSRemoteCameraTransport::requireConnected() const
{
    auto connection = connectedConnection();
    if (!connection) {
        throw RemoteCameraError(LinkErrorKind::notConnected);
    }
    return connection;
}

// The JSON senders meet here and differ in the magic they pass. A body of exactly jsonBodyLimit
// bytes still goes out; one byte more throws before anything is enqueued.
void TLSRemoteCameraTransport::sendWireFrame(const std::array<std::uint8_t, 4>& magic, const std::string& json)
{
    auto connection = requireConnected();
    if (json.size() > RemoteCameraProtocol::jsonBodyLimit) {
        throw RemoteCameraError(LinkErrorKind::malformedMessage);
    }
    connection->enqueue(PeerLinkChannel::message,
                        remoteCameraFrame(magic, {reinterpret_cast<const std::uint8_t*>(json.data()), json.size()}));
}

void TLSRemoteCameraTransport::send(const RemoteCameraEnvelope& envelope)
{
    // Asked first, so that without a peer the waiting preview is left alone and nothing is
    // encoded. sendWireFrame asks again, since it needs the connection itself and the peer may
    // have gone in between.
    requireConnected();
    if (dropsWaitingPreview(envelope.kind)) {
        m_previewWire.dropPending();
    }
    const auto json = JSONCoding::encodeToString(encode(envelope));
    sendWireFrame(RemoteCameraProtocol::jsonMagic, json);
    // Reached only when the frame was enqueued, so a send that threw leaves no line in the log.
    if (isLoggedKind(envelope.kind)) {
        m_log.info("remote_camera_json_frame magic=QVDJ kind=" +
                   std::string(remoteCameraMessageKindNames.toString(envelope.kind)) + " version=3");
    }
}

// Unlike send, this leaves a waiting preview in place and writes no log line.
void TLSRemoteCameraTransport::sendCatalog(const CatalogSyncEnvelope& envelope)
{
    requireConnected();
    sendWireFrame(CatalogSyncProtocol::jsonMagic, JSONCoding::encodeToString(encode(envelope)));
}

void TLSRemoteCameraTransport::sendCollection(const LocalCollectionSyncEnvelope& envelope)
{
    requireConnected();
    sendWireFrame(LocalCollectionSyncProtocol::jsonMagic, JSONCoding::encodeToString(encode(envelope)));
}

// The frame comes complete from the caller and is enqueued as it stands, without
// remoteCameraFrame; the limit therefore applies to the whole frame and not to a body.
void TLSRemoteCameraTransport::sendCatalogChunk(const PeerLinkBytes& frame)
{
    auto connection = requireConnected();
    if (frame.size() > RemoteCameraProtocol::chunkFrameLimit) {
        throw RemoteCameraError(LinkErrorKind::malformedMessage);
    }
    connection->enqueue(PeerLinkChannel::message, frame);
}

void TLSRemoteCameraTransport::sendPreview(const RemotePreviewFrame& frame)
{
    // Not requireConnected, because the failed attempt is to be traced before the exception
    // leaves.
    const auto connection = connectedConnection();
    const auto jpegBytes = std::to_string(frame.jpeg.size());
    if (!connection) {
        RemoteCameraPreviewTrace::stage("previewSendResult", frame.id,
                                        "connectedPeers=0 bytes=" + jpegBytes + " mode=unreliable sendResult=noPeers");
        throw RemoteCameraError(LinkErrorKind::notConnected);
    }
    const auto body = RemotePreviewFrameCodec::encode(frame.id, frame.jpeg);
    // The limit is measured on the encoded body, not on the JPEG alone.
    if (body.size() > RemoteCameraProtocol::previewBodyLimit) {
        throw RemoteCameraError(LinkErrorKind::malformedMessage);
    }
    auto datagram = remoteCameraFrame(RemoteCameraProtocol::previewMagic, body);
    // Taken before the datagram is moved into the wire, after which its size could no longer be
    // relied on.
    const auto payloadBytes = datagram.size();
    m_previewWire.submit({frame.id, std::move(datagram)});
    // Only after submit, so the datagram is already waiting when the connection wakes.
    connection->wake();
    const auto count = ++m_previewSendsLogged;
    // Logs sends 1 to 5 and then every tenth: 10, 20, 30, but not 6 to 9 or 11.
    if (count <= 5 || count % 10 == 0) {
        m_log.info("remote_camera_preview_submit id=" + std::to_string(frame.id) + " jpeg=" + jpegBytes +
                   " payload=" + std::to_string(payloadBytes) + " mode=" + RemotePreviewWire::modeName(payloadBytes) +
                   " n=" + std::to_string(count) + " dropped=" + std::to_string(m_previewWire.dropped()));
    }
}

void TLSRemoteCameraTransport::startFileSend(const std::shared_ptr<PeerOutgoingSend>& send)
{
    // The peer may go between a caller's hasActivePeer check and this point. The send then ends
    // through its own completion, and nothing is thrown.
    const auto connection = connectedConnection();
    if (!connection) {
        send->finish(linkFailure(LinkErrorKind::transferFailed));
        return;
    }
    connection->startResource(send);
}

void TLSRemoteCameraTransport::sendPhoto(PeerLinkBytes photo, const UUID& captureID, SendCompletion completion)
{
    try {
        // Checked before the folder or the file is made, so an oversized photo leaves nothing on
        // disk.
        if (static_cast<std::int64_t>(photo.size()) > photoLimit) {
            throw RemoteCameraError(LinkErrorKind::oversizedImage);
        }
        const auto name = PeerResourceName::make(PeerResourceKind::photo, captureID);
        const auto file = m_folders.photoOutgoing / name;
        std::filesystem::create_directories(m_folders.photoOutgoing);
        {
            // The inner scope closes the stream, and so flushes it, before the path is handed to
            // the send. A leftover file of the same name is overwritten.
            std::ofstream output(file, std::ios::binary | std::ios::trunc);
            output.write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
            if (!output) {
                throw std::filesystem::filesystem_error("cannot write file", file,
                                                        std::make_error_code(std::errc::io_error));
            }
        }
        // The file goes once the send has ended, however it ends.
        auto removing = [file, completion = std::move(completion)](std::exception_ptr error) {
            // The overload with an error code keeps a failed removal from throwing, so the
            // completion still runs.
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            if (completion) {
                completion(error);
            }
        };
        // The photo is already on disk here, so this way out goes through removing as well, which
        // deletes the file before it reports notConnected.
        if (!hasActivePeer()) {
            m_executor.post([removing] { removing(linkFailure(LinkErrorKind::notConnected)); });
            return;
        }
        m_log.info("remote_camera_resource_send prefix=qvd-capture- name=" + name);
        startFileSend(std::make_shared<PeerOutgoingSend>(PeerResourceKind::photo, captureID, name, file,
                                                         static_cast<std::int64_t>(photo.size()), m_executor,
                                                         std::move(removing)));
    } catch (...) {
        // Taken inside the handler: the posted task runs after it, when std::current_exception
        // would no longer give this error.
        const auto error = std::current_exception();
        m_executor.post([completion, error] {
            if (completion) {
                completion(error);
            }
        });
    }
}

// The file is sent from where it stands; unlike a collection file it is neither staged nor opened
// here. The caller must pass a completion that can be called.
void TLSRemoteCameraTransport::sendCatalogFile(const std::filesystem::path& file, const UUID& transferID,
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
    // Kept for cancelCatalogFileTransfer, without ownership: once the send is released, lock gives
    // null. A later catalog send takes this place, and the earlier one can then no longer be
    // cancelled through it.
    m_outgoingCatalog = send;
    startFileSend(send);
}

void TLSRemoteCameraTransport::sendCollectionFile(const std::filesystem::path& file, const UUID& transferID,
                                                  SendCompletion completion)
{
    if (!hasActivePeer()) {
        m_executor.post([completion] { completion(linkFailure(LinkErrorKind::notConnected)); });
        return;
    }
    // The extension alone decides, in either case: "batch.JSON" is a record batch, while "a.jpg"
    // or a name without an extension is an image.
    const auto kind = Text::asciiLowercased(file.extension().string()) == ".json"
                          ? PeerResourceKind::collectionRecordBatch
                          : PeerResourceKind::collectionImage;
    const auto name = PeerResourceName::make(kind, transferID);
    const auto staged = m_folders.collectionOutgoing / name;
    // Tasks may run after the transport has gone. An expired flag and a false one both mean that
    // its members must not be touched.
    std::weak_ptr<bool> alive = m_alive;
    // A batch may be hundreds of megabytes: its copy and checksum are made off the executor, one file at a time.
    m_staging.post([this, alive, file, staged, kind, transferID, name, completion]() mutable {
        // An optional, so the copy can be made inside the try and still live on for the hashing
        // below.
        std::optional<StagedCollectionCopy> copy;
        try {
            copy = StagedCollectionCopy::make(file, staged);
        } catch (...) {
            m_executor.post([completion, error = std::current_exception()] { completion(error); });
            return;
        }
        // Read from the staged copy, so it fits the bytes that are sent even if the source changes
        // later.
        const auto size = copy->size();
        auto join = std::make_shared<CollectionSendJoin>(std::move(completion));
        // The send gets a descriptor of its own, so this task can go on hashing the copy and
        // remove its name while the connection reads.
        auto opened = std::make_shared<PeerFileDescriptor>(copy->duplicate());
        m_executor.post([this, alive, join, kind, transferID, name, staged, size, opened] {
            const auto living = alive.lock();
            if (!living || !*living) {
                // Goes to the join and not straight to the completion, which still has to wait for
                // the hashing and the removal of the name.
                join->deliver(linkFailure(LinkErrorKind::transferFailed));
                return;
            }
            startCollectionSend({kind, transferID, name, staged, size, std::move(*opened)},
                                [join](std::exception_ptr error) { join->deliver(error); });
        });
        // Stays empty when hashing fails; substr(0, 16) of an empty string is valid and logs
        // nothing after "checksum=".
        std::string checksum;
        try {
            checksum = copy->sha256();
        } catch (const std::exception&) {
            // Logged as unknown; the send itself does not depend on it.
        }
        // The copy is scratch: the connection reads it through its own descriptor, so its name goes now, and with the
        // last descriptor its bytes, however the send ends.
        copy->removeName();
        m_log.info("collection_sync_resource_send name=" + name + " transfer=" + transferID.uuidString() +
                   " bytes=" + std::to_string(size) + " checksum=" + checksum.substr(0, 16));
        // Comes after removeName, so the completion does not run before the name's removal was
        // attempted. When the receipt is still out, deliver finishes the join later.
        if (join->hash()) {
            m_executor.post([join] { join->finish(); });
        }
    });
}

void TLSRemoteCameraTransport::startCollectionSend(StagedCollectionFile file, SendCompletion completion)
{
    std::weak_ptr<bool> alive = m_alive;
    // Each send has its own key, so its ending erases its own timer and leaves that of a newer
    // send running.
    const auto timerKey = m_nextSendTimer++;
    auto ending = [this, alive, timerKey, completion = std::move(completion)](std::exception_ptr error) {
        // The flag guards only the timer map, a member of the transport; the completion is called
        // even when the transport has gone.
        if (const auto living = alive.lock(); living && *living) {
            m_sendTimers.erase(timerKey);
        }
        if (completion) {
            completion(error);
        }
    };
    // Only the descriptor is moved out of file, so its name can still be read for the timer below.
    auto send = std::make_shared<PeerOutgoingSend>(file.kind, file.transferID, file.name, file.staged, file.size,
                                                   m_executor, std::move(ending), std::move(file.opened));
    m_outgoingCollection = send;
    startFileSend(send);
    // Weak, so that a waiting timer does not keep an ended send and its descriptor alive.
    std::weak_ptr<PeerOutgoingSend> waiting = send;
    m_sendTimers[timerKey] = m_timers.schedule(collectionSendTimeout, [this, alive, waiting, name = file.name] {
        const auto living = alive.lock();
        const auto pending = waiting.lock();
        if (!living || !*living || !pending) {
            return;
        }
        // The result of finish gates the rest: when it returns false, the send is neither
        // cancelled nor logged as timed out.
        if (pending->finish(linkFailure(LinkErrorKind::transferFailed))) {
            pending->cancel();
            if (const auto connection = connectedConnection()) {
                connection->wake();
            }
            m_log.error("collection_sync_resource_send_timeout name=" + name);
        }
    });
}

void TLSRemoteCameraTransport::cancelCatalogFileTransfer()
{
    const auto connection = connectedConnection();
    // Only a send that still exists and has not finished is cancelled, and only through a live
    // connection; otherwise the reference is just dropped.
    if (const auto send = m_outgoingCatalog.lock(); send && !send->isFinished() && connection) {
        connection->cancelResource(send);
    }
    m_outgoingCatalog.reset();
    if (connection) {
        connection->silenceIncomingProgress(true);
    }
}

void TLSRemoteCameraTransport::cancelCollectionFileTransfer()
{
    const auto connection = connectedConnection();
    if (const auto send = m_outgoingCollection.lock(); send && !send->isFinished() && connection) {
        connection->cancelResource(send);
    }
    m_outgoingCollection.reset();
    if (connection) {
        // Besides the stored send, this argument is what differs from cancelCatalogFileTransfer,
        // which passes true.
        connection->silenceIncomingProgress(false);
    }
}

} // namespace tessavane
