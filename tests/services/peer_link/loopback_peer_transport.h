#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_transport.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::testing {

// What the in-process links of the sync tests share: the other end, the event stream it yields to, a peer that can
// be let go of, the messages sent as they arrived, and resources kept as files in the other end's temporary folder.
// Every send a link does not speak is ignored; `Link` overrides the ones it does.
template <typename Link, typename Envelope> class LoopbackPeerTransport : public PeerLinkTransport {
public:
    LoopbackPeerTransport(SerialExecutor& executor, std::filesystem::path temporaryFolder)
        : stream(executor)
        , m_executor(executor)
        , m_temporaryFolder(std::move(temporaryFolder))
    {
    }

    PeerLinkEventStream& events() override { return stream; }
    bool hasActivePeer() const override { return activePeer; }
    void startBrowsing() override {}
    void stopAdvertising() override {}
    void stopBrowsing() override {}
    void startAdvertising(const std::string&) override {}
    bool invite(const PeerLinkPeerID&, bool) override { return true; }
    void acceptInvitation(const PeerLinkPeerID&, bool) override {}
    void rejectInvitation(const PeerLinkPeerID&) override {}
    void send(const PeerLinkEnvelope&) override {}
    void sendPreview(const RemotePreviewFrame&) override {}
    void sendPhoto(PeerLinkBytes, const UUID&, SendCompletion) override {}
    void sendCatalog(const CatalogSyncEnvelope&) override {}
    void sendCatalogChunk(const PeerLinkBytes&) override {}
    void sendCatalogFile(const std::filesystem::path&, const UUID&, SendCompletion) override {}
    void sendCollection(const LocalCollectionSyncEnvelope&) override {}
    void sendCollectionFile(const std::filesystem::path&, const UUID&, SendCompletion) override {}
    void cancelCatalogFileTransfer() override {}
    void cancelCollectionFileTransfer() override {}
    void disconnect() override { activePeer = false; }
    void resetTransientConnection() override {}

    template <typename Kind> std::vector<Envelope> sentOf(Kind kind) const
    {
        std::vector<Envelope> found;
        for (const auto& envelope : sent) {
            if (envelope.kind == kind) {
                found.push_back(envelope);
            }
        }
        return found;
    }

    PeerLinkEventStream stream;
    Link* other = nullptr;
    bool activePeer = true;
    int filesSent = 0;
    std::vector<Envelope> sent;

protected:
    void requirePeer() const
    {
        if (!activePeer) {
            throw PeerLinkError(PeerLinkError::Kind::notConnected);
        }
    }
    // A copy of `file` named `name` in the other end's `folder` of received resources, where its link would keep it.
    std::filesystem::path keepAtOther(const std::filesystem::path& file, std::string_view folder,
                                      const std::string& name) const
    {
        const auto incoming = other->m_temporaryFolder / folder;
        std::filesystem::create_directories(incoming);
        const auto kept = incoming / name;
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
        return kept;
    }
    void completeLater(const SendCompletion& completion, std::exception_ptr failure = nullptr)
    {
        m_executor.post([completion, failure] { completion(failure); });
    }

    SerialExecutor& m_executor;
    std::filesystem::path m_temporaryFolder;
};

} // namespace tessavane::testing
