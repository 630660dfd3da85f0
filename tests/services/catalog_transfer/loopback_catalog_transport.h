#pragma once

#include "foundation/json/json_coding.h"
#include "models/catalog_transfer/catalog_sync_envelope.h"
#include "services/peer_link/loopback_peer_transport.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tessavane::testing {

// One end of an in-process link: what it sends arrives as the other end's events, catalog messages through their
// JSON text, resources as files in the other end's incoming folder.
class LoopbackCatalogTransport final : public LoopbackPeerTransport<LoopbackCatalogTransport, CatalogSyncEnvelope> {
public:
    using LoopbackPeerTransport::LoopbackPeerTransport;

    // Like the real link, a restarted browse forgets the phones found before it.
    void startBrowsing() override { reachable.clear(); }
    bool invite(const PeerLinkPeerID& peer, bool) override
    {
        if (!reachable.contains(peer.rawValue)) {
            return false;
        }
        invited.push_back(peer.rawValue);
        return true;
    }
    // Announces a phone the running browse can reach.
    void find(const PeerLinkDiscoveredPeer& peer)
    {
        reachable.insert(peer.id.rawValue);
        stream.yield(PeerLinkTransportEvents::PeerFound{peer});
    }
    void rejectInvitation(const PeerLinkPeerID& peer) override { rejected.push_back(peer.rawValue); }
    void sendCatalog(const CatalogSyncEnvelope& envelope) override
    {
        requirePeer();
        const auto text = JSONCoding::encodeToString(encode(envelope));
        sent.push_back(decodeCatalogSyncEnvelope(JSONCoding::parse(text)));
        other->stream.yield(PeerLinkTransportEvents::CatalogMessage{sent.back()});
    }
    void sendCatalogChunk(const PeerLinkBytes& frame) override
    {
        requirePeer();
        // Every third chunk first finds the link's queue full, while `fullQueues` lasts.
        if (fullQueues > 0 && ++chunkOffers % 3 == 0) {
            --fullQueues;
            throw PeerLinkError(PeerLinkError::Kind::queueFull);
        }
        ++chunksSent;
        other->stream.yield(PeerLinkTransportEvents::CatalogChunk{frame});
    }
    void sendCatalogFile(const std::filesystem::path& file, const UUID& transferID, SendCompletion completion) override
    {
        requirePeer();
        ++filesSent;
        if (failResources) {
            completeLater(completion, std::make_exception_ptr(PeerLinkError(PeerLinkError::Kind::transferFailed)));
            return;
        }
        if (swallowFiles) {
            // Taken whole, receipt and all, and never seen again: a phone that stops right after.
            completeLater(completion);
            return;
        }
        const auto kept =
            keepAtOther(file, "CatalogSyncIncoming", "qvd-catalog-" + transferID.uuidString() + ".sqlite");
        auto deliver = [this, transferID, kept, completion] {
            other->stream.yield(PeerLinkTransportEvents::CatalogFileReceived{transferID, kept, nullptr});
            completeLater(completion);
        };
        if (!holdFiles) {
            deliver();
            return;
        }
        // Half of it is on its way, as the real link reports while a large file goes out.
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(file));
        stream.yield(PeerLinkTransportEvents::CatalogFileProgress{{transferID, 0.5, size / 2, size}});
        heldFile = std::move(deliver);
    }
    // Lets the held file arrive at the other end.
    void releaseHeldFile()
    {
        auto deliver = std::move(heldFile);
        heldFile = nullptr;
        if (deliver) {
            deliver();
        }
    }

    bool failResources = false;
    // While set, a file sent is acknowledged and never arrives.
    bool swallowFiles = false;
    // While set, a file sent stays on its way until `releaseHeldFile`.
    bool holdFiles = false;
    std::function<void()> heldFile;
    int chunksSent = 0;
    int fullQueues = 0;
    int chunkOffers = 0;
    // The fingerprints of the phones invited, in order.
    std::vector<std::string> invited;
    // The fingerprints of the phones the running browse found.
    std::set<std::string> reachable;
    // The fingerprints of the phones whose invitation was declined.
    std::vector<std::string> rejected;
};

} // namespace tessavane::testing
