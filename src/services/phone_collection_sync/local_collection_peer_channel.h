#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

class PeerLinkSession;
struct LocalCollectionSyncEnvelope;
class UUID;

// The phone link as a collection sync sees it: who is connected and trusted, and the messages and files it sends.
class LocalCollectionPeerChannel {
public:
    explicit LocalCollectionPeerChannel(PeerLinkSession& link);

    bool isConnected() const;
    bool isPeerTrusted() const;
    // Throws notConnected or untrustedPeer.
    void requireTrustedPeer() const;
    std::optional<std::string> connectedPeerName() const;

    // Throws when the link cannot take it.
    void send(const LocalCollectionSyncEnvelope& envelope);
    // Only informs the peer: a lost message changes nothing here.
    void sendIgnoringFailure(const LocalCollectionSyncEnvelope& envelope);
    void sendError(const std::string& code, const std::string& detail);
    // `done` hears how the transfer ended; throws when it cannot start.
    void sendFile(const std::filesystem::path& file, const UUID& transferID,
                  std::function<void(std::exception_ptr)> done);
    void cancelFileTransfer();

private:
    PeerLinkSession& m_link;
};

} // namespace tessavane
