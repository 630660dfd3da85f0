/*
 * Narrows the phone link to what a collection sync needs. Connection and trust are asked of the
 * link on every call and not cached, so an answer holds only for that moment; messages and files
 * go to the link's transport. The link is held by reference and must outlive the channel.
 */
#include "services/phone_collection_sync/local_collection_peer_channel.h"

#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_error.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"

namespace tessavane {

LocalCollectionPeerChannel::LocalCollectionPeerChannel(PeerLinkSession& link)
    : m_link(link)
{
}

bool LocalCollectionPeerChannel::isConnected() const
{
    return m_link.isConnected();
}

// Without a connected peer the answer is false, not an error.
bool LocalCollectionPeerChannel::isPeerTrusted() const
{
    const auto& peer = m_link.connectedPeer();
    return peer.has_value() && m_link.isTrusted(peer->id.rawValue);
}

void LocalCollectionPeerChannel::requireTrustedPeer() const
{
    // Asked first because isPeerTrusted is also false without a peer; the other way round, a
    // missing peer would be reported as untrustedPeer.
    if (!m_link.isConnected()) {
        throw LocalCollectionSyncError(LocalCollectionSyncError::Kind::notConnected);
    }
    if (!isPeerTrusted()) {
        throw LocalCollectionSyncError(LocalCollectionSyncError::Kind::untrustedPeer);
    }
}

std::optional<std::string> LocalCollectionPeerChannel::connectedPeerName() const
{
    const auto& peer = m_link.connectedPeer();
    return peer ? std::optional<std::string>(peer->displayName) : std::nullopt;
}

void LocalCollectionPeerChannel::send(const LocalCollectionSyncEnvelope& envelope)
{
    m_link.transport().sendCollection(envelope);
}

void LocalCollectionPeerChannel::sendIgnoringFailure(const LocalCollectionSyncEnvelope& envelope)
{
    try {
        m_link.transport().sendCollection(envelope);
    } catch (const std::exception&) {
        // Only informs the peer: a lost message changes nothing here.
    }
}

// Goes through the swallowing path, so a caller already handling a failure does not get a second
// one from the link.
void LocalCollectionPeerChannel::sendError(const std::string& code, const std::string& detail)
{
    sendIgnoringFailure(LocalCollectionSyncEnvelope::errorMessage({code, detail}));
}

void LocalCollectionPeerChannel::sendFile(const std::filesystem::path& file, const UUID& transferID,
                                          std::function<void(std::exception_ptr)> done)
{
    m_link.transport().sendCollectionFile(file, transferID, std::move(done));
}

void LocalCollectionPeerChannel::cancelFileTransfer()
{
    m_link.transport().cancelCollectionFileTransfer();
}

} // namespace tessavane
