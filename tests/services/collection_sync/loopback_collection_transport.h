/*
 * Joins two transport objects in one process so that both ends of a collection sync can run
 * against each other. A send on one end records the message or copies the file, then yields an
 * event on the other end's stream. Only the collection calls do real work; the camera and catalog
 * calls are empty. The two ends must be linked through their other pointers before anything can
 * arrive.
 */
#pragma once

#include "domain/models/peer_link/remote_camera_wire.h"
#include "domain/services/peer_link/remote_camera_event_stream.h"
#include "domain/services/peer_link/remote_camera_transport.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/json/json_coding.h"

#include <filesystem>
#include <set>
#include <vector>

namespace tessavane::testing {

// One end of an in-process link for the collection sync: messages travel through their JSON text, resources as files
// in the other end's "CollectionSyncIncoming" folder. A test can keep messages of some kinds, or every resource,
// from arriving.
class LoopbackCollectionTransport final : public RemoteCameraTransport {
public:
    // The executor is kept by reference, for the stream and for completions, and must outlive the
    // transport.
    LoopbackCollectionTransport(SerialExecutor& executor, std::filesystem::path temporaryFolder)
        : stream(executor)
        , m_executor(executor)
        , m_temporaryFolder(std::move(temporaryFolder))
    {
    }

    RemoteCameraEventStream& events() override { return stream; }
    bool hasActivePeer() const override { return activePeer; }
    void startBrowsing() override {}
    void stopAdvertising() override {}
    void stopBrowsing() override {}
    void startAdvertising(const std::string&) override {}
    bool invite(const RemoteCameraPeerID&, bool) override { return true; }
    void acceptInvitation(const RemoteCameraPeerID&, bool) override {}
    void rejectInvitation(const RemoteCameraPeerID&) override {}
    void send(const RemoteCameraEnvelope&) override {}
    void sendPreview(const RemotePreviewFrame&) override {}
    void sendPhoto(PeerLinkBytes, const UUID&, SendCompletion) override {}
    void sendCatalog(const CatalogSyncEnvelope&) override {}
    void sendCatalogChunk(const PeerLinkBytes&) override {}
    void sendCatalogFile(const std::filesystem::path&, const UUID&, SendCompletion) override {}
    void sendCollection(const LocalCollectionSyncEnvelope& envelope) override
    {
        // The checks come first: a message sent without a peer or over the size limit throws
        // before it is recorded or delivered.
        requirePeer();
        const auto text = JSONCoding::encodeToString(encode(envelope));
        // The link refuses a message over one frame, as the real one does.
        if (text.size() > RemoteCameraProtocol::jsonBodyLimit) {
            throw RemoteCameraError(RemoteCameraError::Kind::malformedMessage);
        }
        // Decoding the text again means that the record and the receiver both get what survives
        // the JSON form, not the sender's object. A field missing from the coding would be missing
        // here too.
        sent.push_back(decodeLocalCollectionSyncEnvelope(JSONCoding::parse(text)));
        // A dropped message has already been recorded, so a test can see that it was sent although
        // the other end gets no event.
        if (!dropped.contains(envelope.kind) && other) {
            other->stream.yield(RemoteCameraTransportEvents::CollectionMessage{sent.back()});
        }
    }
    void sendCollectionFile(const std::filesystem::path& file, const UUID& transferID,
                            SendCompletion completion) override
    {
        requirePeer();
        // The extension alone decides the kind: ".json" is a batch, anything else an image, and
        // each has its own name prefix, ending and drop flag.
        const bool batch = file.extension() == ".json";
        const auto name =
            (batch ? "qvd-colrec-" : "qvd-colimg-") + transferID.uuidString() + (batch ? ".json" : ".bin");
        // Counted before the drop check, so files that never arrive are included.
        ++filesSent;
        if ((batch && dropBatchFiles) || (!batch && dropImageFiles) || !other) {
            // Delivered as far as this side can tell; the peer never sees it.
            m_executor.post([completion] { completion(nullptr); });
            return;
        }
        const auto folder = other->m_temporaryFolder / "CollectionSyncIncoming";
        // Does nothing if the folder is already there.
        std::filesystem::create_directories(folder);
        const auto kept = folder / name;
        // The copy is finished before the event goes out, so the receiver is told of a complete
        // file. A second transfer with the same ID and kind overwrites the first. If copying
        // throws, neither the event nor the completion follows.
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
        other->stream.yield(RemoteCameraTransportEvents::CollectionFileReceived{transferID, kept});
        m_executor.post([completion] { completion(nullptr); });
    }
    void cancelCatalogFileTransfer() override {}
    void cancelCollectionFileTransfer() override {}
    // Changes this end only; the other end's flag stays as it is. Collection sends from here then
    // throw notConnected.
    void disconnect() override { activePeer = false; }
    void resetTransientConnection() override {}

    // Hands the other end a file as if it had arrived over the link, under the resource name given.
    void deliverFile(const std::filesystem::path& file, const UUID& transferID, const std::string& name)
    {
        // Skips the peer check, the drop flags and the count of sendCollectionFile(), and leaves
        // the name to the test. The other end must be set.
        const auto folder = other->m_temporaryFolder / "CollectionSyncIncoming";
        std::filesystem::create_directories(folder);
        const auto kept = folder / name;
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
        other->stream.yield(RemoteCameraTransportEvents::CollectionFileReceived{transferID, kept});
    }

    // Returns copies in the order of sending, dropped messages included.
    std::vector<LocalCollectionSyncEnvelope> sentOf(LocalCollectionSyncMessageKind kind) const
    {
        std::vector<LocalCollectionSyncEnvelope> found;
        for (const auto& envelope : sent) {
            if (envelope.kind == kind) {
                found.push_back(envelope);
            }
        }
        return found;
    }

    // This is the temporary folder itself; received files lie one level down, in
    // "CollectionSyncIncoming".
    const std::filesystem::path& incomingFolder() const { return m_temporaryFolder; }

    RemoteCameraEventStream stream;
    // The peer, not owned. While it is null, messages are only recorded and sent files are
    // reported as done without being copied.
    LoopbackCollectionTransport* other = nullptr;
    bool activePeer = true;
    // Message kinds that are recorded on this end but not passed on.
    std::set<LocalCollectionSyncMessageKind> dropped;
    bool dropBatchFiles = false;
    bool dropImageFiles = false;
    int filesSent = 0;
    std::vector<LocalCollectionSyncEnvelope> sent;

private:
    // Called by the two collection sends; the empty calls don't depend on a peer.
    void requirePeer() const
    {
        if (!activePeer) {
            throw RemoteCameraError(RemoteCameraError::Kind::notConnected);
        }
    }

    SerialExecutor& m_executor;
    std::filesystem::path m_temporaryFolder;
};

} // namespace tessavane::testing
