#pragma once

#include "domain/models/catalog_sync/catalog_sync_envelope.h"
#include "domain/services/peer_link/remote_camera_event_stream.h"
#include "domain/services/peer_link/remote_camera_transport.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/json/json_coding.h"

#include <filesystem>
#include <set>
#include <vector>

namespace tessavane::testing {

// One end of an in-process link: what it sends arrives as the other end's events, catalog messages through their
// JSON text, resources as files in the other end's incoming folder.
class LoopbackCatalogTransport final : public RemoteCameraTransport {
public:
    LoopbackCatalogTransport(SerialExecutor& executor, std::filesystem::path temporaryFolder)
        : stream(executor)
        , m_executor(executor)
        , m_temporaryFolder(std::move(temporaryFolder))
    {
    }

    RemoteCameraEventStream& events() override { return stream; }
    bool hasActivePeer() const override { return activePeer; }
    // Like the real link, a restarted browse forgets the phones found before it.
    void startBrowsing() override { reachable.clear(); }
    void stopAdvertising() override {}
    void stopBrowsing() override {}
    void startAdvertising(const std::string&) override {}
    bool invite(const RemoteCameraPeerID& peer, bool) override
    {
        if (!reachable.contains(peer.rawValue)) {
            return false;
        }
        invited.push_back(peer.rawValue);
        return true;
    }
    // Announces a phone the running browse can reach.
    void find(const RemoteCameraDiscoveredPeer& peer)
    {
        reachable.insert(peer.id.rawValue);
        stream.yield(RemoteCameraTransportEvents::PeerFound{peer});
    }
    void acceptInvitation(const RemoteCameraPeerID&, bool) override {}
    void rejectInvitation(const RemoteCameraPeerID& peer) override { rejected.push_back(peer.rawValue); }
    void send(const RemoteCameraEnvelope&) override {}
    void sendPreview(const RemotePreviewFrame&) override {}
    void sendPhoto(PeerLinkBytes, const UUID&, SendCompletion) override {}
    void sendCatalog(const CatalogSyncEnvelope& envelope) override
    {
        requirePeer();
        const auto text = JSONCoding::encodeToString(encode(envelope));
        sent.push_back(decodeCatalogSyncEnvelope(JSONCoding::parse(text)));
        other->stream.yield(RemoteCameraTransportEvents::CatalogMessage{sent.back()});
    }
    void sendCatalogChunk(const PeerLinkBytes& frame) override
    {
        requirePeer();
        // Every third chunk first finds the link's queue full, while `fullQueues` lasts.
        if (fullQueues > 0 && ++chunkOffers % 3 == 0) {
            --fullQueues;
            throw RemoteCameraError(RemoteCameraError::Kind::queueFull);
        }
        ++chunksSent;
        other->stream.yield(RemoteCameraTransportEvents::CatalogChunk{frame});
    }
    void sendCatalogFile(const std::filesystem::path& file, const UUID& transferID, SendCompletion completion) override
    {
        requirePeer();
        ++filesSent;
        if (failResources) {
            m_executor.post([completion] {
                completion(std::make_exception_ptr(RemoteCameraError(RemoteCameraError::Kind::transferFailed)));
            });
            return;
        }
        const auto folder = other->m_temporaryFolder / "CatalogSyncIncoming";
        std::filesystem::create_directories(folder);
        const auto kept = folder / ("qvd-catalog-" + transferID.uuidString() + ".sqlite");
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
        other->stream.yield(RemoteCameraTransportEvents::CatalogFileReceived{transferID, kept, nullptr});
        m_executor.post([completion] { completion(nullptr); });
    }
    void sendCollection(const LocalCollectionSyncEnvelope&) override {}
    void sendCollectionFile(const std::filesystem::path&, const UUID&, SendCompletion) override {}
    void cancelCatalogFileTransfer() override {}
    void cancelCollectionFileTransfer() override {}
    void disconnect() override { activePeer = false; }
    void resetTransientConnection() override {}

    std::vector<CatalogSyncEnvelope> sentOf(CatalogSyncMessageKind kind) const
    {
        std::vector<CatalogSyncEnvelope> found;
        for (const auto& envelope : sent) {
            if (envelope.kind == kind) {
                found.push_back(envelope);
            }
        }
        return found;
    }

    RemoteCameraEventStream stream;
    LoopbackCatalogTransport* other = nullptr;
    bool activePeer = true;
    bool failResources = false;
    int chunksSent = 0;
    int fullQueues = 0;
    int chunkOffers = 0;
    int filesSent = 0;
    std::vector<CatalogSyncEnvelope> sent;
    // The fingerprints of the phones invited, in order.
    std::vector<std::string> invited;
    // The fingerprints of the phones the running browse found.
    std::set<std::string> reachable;
    // The fingerprints of the phones whose invitation was declined.
    std::vector<std::string> rejected;

private:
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
