#pragma once

#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_wire.h"
#include "services/peer_link/loopback_peer_transport.h"

#include <filesystem>
#include <functional>
#include <set>
#include <vector>

namespace tessavane::testing {

// One end of an in-process link for the collection sync: messages travel through their JSON text, resources as files
// in the other end's "CollectionSyncIncoming" folder. A test can keep messages of some kinds, or every resource,
// from arriving.
class LoopbackCollectionTransport final
    : public LoopbackPeerTransport<LoopbackCollectionTransport, LocalCollectionSyncEnvelope> {
public:
    using LoopbackPeerTransport::LoopbackPeerTransport;

    void sendCollection(const LocalCollectionSyncEnvelope& envelope) override
    {
        requirePeer();
        const auto text = JSONCoding::encodeToString(encode(envelope));
        // The link refuses a message over one frame, as the real one does.
        if (text.size() > PeerLinkProtocol::jsonBodyLimit) {
            throw PeerLinkError(PeerLinkError::Kind::malformedMessage);
        }
        sent.push_back(decodeLocalCollectionSyncEnvelope(JSONCoding::parse(text)));
        if (!dropped.contains(envelope.kind) && other) {
            other->stream.yield(PeerLinkTransportEvents::CollectionMessage{sent.back()});
        }
        if (afterSend) {
            afterSend(sent.back());
        }
    }
    void sendCollectionFile(const std::filesystem::path& file, const UUID& transferID,
                            SendCompletion completion) override
    {
        requirePeer();
        const bool batch = file.extension() == ".json";
        const auto name =
            (batch ? "qvd-colrec-" : "qvd-colimg-") + transferID.uuidString() + (batch ? ".json" : ".bin");
        ++filesSent;
        if ((batch && dropBatchFiles) || (!batch && dropImageFiles) || !other) {
            // Delivered as far as this side can tell; the peer never sees it.
            completeLater(completion);
            return;
        }
        deliverFile(file, transferID, name);
        if (afterFileDelivered) {
            afterFileDelivered(batch);
        }
        completeLater(completion);
    }

    // Hands the other end a file as if it had arrived over the link, under the resource name given.
    void deliverFile(const std::filesystem::path& file, const UUID& transferID, const std::string& name)
    {
        const auto kept = keepAtOther(file, "CollectionSyncIncoming", name);
        other->stream.yield(PeerLinkTransportEvents::CollectionFileReceived{transferID, kept});
    }

    std::set<LocalCollectionSyncMessageKind> dropped;
    // Runs after each message has gone to the other end.
    std::function<void(const LocalCollectionSyncEnvelope&)> afterSend;
    // Runs after each file has gone to the other end; told whether it was a batch.
    std::function<void(bool batch)> afterFileDelivered;
    bool dropBatchFiles = false;
    bool dropImageFiles = false;
};

} // namespace tessavane::testing
