#pragma once

#include "foundation/checksum/checksum.h"
#include "foundation/checksum/trailing_file_sha256.h"
#include "foundation/logging/app_logger.h"
#include "models/peer_link/peer_link_control.h"
#include "models/peer_link/peer_link_records.h"
#include "models/peer_link/peer_resource_name.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_sockets.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tessavane {

class PeerChecksumWorker;
class PeerLinkEventStream;

// Where received resources go: their partial files, then (through the incoming stores) the temporary folder.
struct PeerIncomingFolders {
    std::filesystem::path partial;
    std::filesystem::path temporary;
};

// The resources arriving on one connection: each chunk checked and stored in its partial file, collection files
// hashed as they come, progress sampled, and the whole file (or its failure) handed on as an event. Used on the
// connection's thread only, but for `silenceProgress`.
class PeerIncomingResources {
public:
    // What the resources need of their connection, on its thread.
    class Connection {
    public:
        // Logs the refusal and closes the connection; always false.
        virtual bool refuse(std::string_view reason) = 0;
        virtual void sendReceipt(std::uint32_t resource, bool stored) = 0;
        // Writes what is queued; false once the connection is lost.
        virtual bool writePending() = 0;

    protected:
        ~Connection() = default;
    };

    // The most resources the sender may keep open at once; a refused one is not open.
    static constexpr std::size_t openLimit = 4;
    // The most refused resources whose late chunks, end or cancel are still recognised and ignored.
    static constexpr std::size_t refusedMemory = 64;
    // Collection files up to this size are hashed on the connection's thread, bigger ones beside it.
    static constexpr std::int64_t inlineChecksumLimit = 1024 * 1024;

    PeerIncomingResources(Connection& connection, PeerLinkEventStream* events, PeerIncomingFolders folders,
                          std::uint64_t connectionNumber);
    ~PeerIncomingResources();
    PeerIncomingResources(const PeerIncomingResources&) = delete;
    PeerIncomingResources& operator=(const PeerIncomingResources&) = delete;

    // Each returns false once the connection refused the frame.
    bool open(const PeerLinkControl& control);
    bool end(std::uint32_t resource);
    bool cancel(std::uint32_t resource);
    bool handleChunk(PeerLinkBytes& body);
    // The link ended: every open resource is dropped, its failure told (a photo's only while the link is open).
    void dropAll(bool linkOpen);
    // From any thread: progress of that kind's resources is no longer reported.
    void silenceProgress(bool catalog);

private:
    struct Incoming;

    // The free bytes where partial files go, making the folder when missing.
    std::optional<std::int64_t> partialFolderSpace() const;
    void hashChunk(Incoming& incoming, PeerLinkBytes body, std::int64_t receivedAfter);
    void drop(std::uint32_t resource, bool linkOpen);
    void rememberRefused(std::uint32_t resource);
    // True when `resource` was refused here; it is forgotten.
    bool forgetRefused(std::uint32_t resource);
    void publishFailure(const Incoming& incoming, PeerLinkError::Kind error);
    void publish(Incoming& incoming);
    void reportProgress(Incoming& incoming, bool force);

    Connection& m_connection;
    PeerLinkEventStream* m_events;
    PeerIncomingFolders m_folders;
    std::uint64_t m_connectionNumber;
    AppLogger m_log{AppLogCategory::network};
    std::map<std::uint32_t, std::unique_ptr<Incoming>> m_incoming;
    // Refused resources, oldest first.
    std::set<std::uint32_t> m_refused;
    std::deque<std::uint32_t> m_refusedOrder;
    // Made with the first large collection file received.
    std::unique_ptr<PeerChecksumWorker> m_checksums;
    std::atomic_bool m_silenceCatalogProgress{false};
    std::atomic_bool m_silenceCollectionProgress{false};
};

} // namespace tessavane
