#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/peer_link/peer_resource_name.h"
#include "services/peer_link/peer_connection.h"
#include "services/peer_link/peer_discovery.h"
#include "services/peer_link/peer_endpoint_backoff.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_configuration.h"
#include "services/peer_link/peer_link_event_stream.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/peer_link/peer_tls.h"
#include "services/peer_link/peer_traffic_summary.h"
#include "services/peer_link/remote_preview_wire.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tessavane {

class PeerConnection;
class PeerOutgoingSend;
class SerialExecutor;

// The phone link over the local network: UDP discovery, then one TLS 1.3 connection at a time on which both sides
// present their own certificate and pair by a code their users compare. Peers are known by certificate fingerprint.
// Its operations run on the executor; its timers (pings, the collection send time-out, discovery) on the timer
// source, so tests drive them by hand.
class TLSPeerLinkTransport final : public PeerLinkTransport {
public:
    struct Dependencies {
        SerialExecutor& executor;
        TimerSource& timers;
        PeerIdentity identity;
        // The storage root's "tmp" (PeerLinkFolders::prepareTemporaryFolder).
        std::filesystem::path temporaryFolder;
        PeerLinkConfiguration configuration;
    };

    // A ping goes out this often; a peer silent for `silenceLimit` is dropped.
    static constexpr std::chrono::milliseconds pingInterval{5000};
    static constexpr std::chrono::milliseconds silenceLimit{20000};
    // Bytes received on every open connection, as the keep-alive counts them.
    std::uint64_t receivedByteCount() const;
    // A collection file the peer has not taken in by then fails.
    static constexpr std::chrono::milliseconds collectionSendTimeout{180000};
    // The largest still photo sent or taken in.
    static constexpr std::int64_t photoLimit = 20 * 1024 * 1024;
    // A discovery that keeps failing to start is reported again after this pause.
    static constexpr std::chrono::milliseconds discoveryRetryPause{5000};

    TLSPeerLinkTransport(const std::string& displayName, Dependencies dependencies);
    ~TLSPeerLinkTransport() override;
    TLSPeerLinkTransport(const TLSPeerLinkTransport&) = delete;
    TLSPeerLinkTransport& operator=(const TLSPeerLinkTransport&) = delete;

    PeerLinkEventStream& events() override { return m_events; }
    bool hasActivePeer() const override;
    void startBrowsing() override;
    void stopAdvertising() override;
    void stopBrowsing() override;
    void startAdvertising(const std::string& displayName) override;
    bool invite(const PeerLinkPeerID& peer, bool requiresApproval) override;
    void acceptInvitation(const PeerLinkPeerID& peer, bool approvedByUser) override;
    void rejectInvitation(const PeerLinkPeerID& peer) override;
    void send(const PeerLinkEnvelope& envelope) override;
    void sendPreview(const RemotePreviewFrame& frame) override;
    void sendPhoto(PeerLinkBytes photo, const UUID& captureID, SendCompletion completion) override;
    void sendCatalog(const CatalogSyncEnvelope& envelope) override;
    void sendCatalogChunk(const PeerLinkBytes& frame) override;
    void sendCatalogFile(const std::filesystem::path& file, const UUID& transferID, SendCompletion completion) override;
    void sendCollection(const LocalCollectionSyncEnvelope& envelope) override;
    void sendCollectionFile(const std::filesystem::path& file, const UUID& transferID,
                            SendCompletion completion) override;
    void cancelCatalogFileTransfer() override;
    void cancelCollectionFileTransfer() override;
    void disconnect() override;
    void resetTransientConnection() override;

    // Ends discovery, every connection and their threads, and the event stream; for shutting down.
    void stop();

    const PeerIdentity& identity() const { return m_identity; }
    const PeerLinkConfiguration& configuration() const { return m_configuration; }
    // The ports actually bound, once browsing or advertising.
    std::uint16_t discoveryPort() const;
    std::uint16_t listenPort() const;
    const RemotePreviewWire& previewWire() const { return m_previewWire; }

    // What discovery keeps of strangers' announcements, every one bounded.
    static constexpr std::size_t knownPeerLimit = 64;
    // Addresses kept per phone key; the one heard from longest ago makes room.
    static constexpr std::size_t announcersPerPeer = 4;
    // Phones one address may have listed at once.
    static constexpr std::size_t phonesPerAddress = 4;

private:
    // One address that announced a phone's key: the port it named, how many announcements it has missed, and when it
    // was last heard (in announcements heard, newest highest).
    struct Announcer {
        std::uint16_t port = 0;
        int missedAnnouncements = 0;
        std::uint64_t heard = 0;
    };
    // A phone known by its key: the name it last gave and the addresses that announced it lately. It is listed
    // (present) while one of them is heard and not held out by its failures.
    struct KnownPeer {
        std::string displayName;
        std::map<std::string, Announcer> announcers;
        bool present = false;
    };
    enum class Presence { unchanged, appeared, vanished };

    std::shared_ptr<PeerConnection> connectedConnection() const;
    std::shared_ptr<PeerConnection> heldConnection(const PeerLinkPeerID& peer) const;
    PeerConnection::Setup connectionSetup(PeerConnection::Side side);
    void adopt(const std::shared_ptr<PeerConnection>& connection);
    void forget(const std::shared_ptr<PeerConnection>& connection);
    void scheduleKeepAlive(std::uint64_t number, std::uint64_t lastCount, int silentTicks);
    void keepAliveTick(std::uint64_t number, std::uint64_t lastCount, int silentTicks);
    bool admitInvitation(const std::shared_ptr<PeerConnection>& connection);

    void handleAnnouncement(const PeerDiscoveryDatagram& datagram, const PeerAddress& from);
    void handleRefusedDatagram(const PeerAddress& from, PeerDiscovery::Refusal refusal);
    // Under the lock: the phone's entry, made when there is room for it and its address may list one more; none when
    // the announcement is to be ignored.
    KnownPeer* knownPeerFor(const std::string& fingerprint, const std::string& host);
    std::size_t phonesListedBy(const std::string& host) const;
    // Under the lock: where to connect to the phone, the address heard last that is neither silent nor held out.
    std::optional<PeerAddress> reachableAddress(const std::string& fingerprint, const KnownPeer& known) const;
    Presence updatePresence(const std::string& fingerprint, KnownPeer& known);
    // On an inviter connection's thread.
    void noteInvitationOutcome(const PeerConnection& connection, bool linked);
    void handleProbe(const PeerAddress& from);
    void announce();
    void browseTick();
    void scheduleDiscoveryTick();
    void emitDiscoveryFailure(const PeerSocketError& error);
    void logDiscoveryFailure(const PeerSocketError& error);
    bool startListening();
    void stopListening();
    void acceptConnections();

    struct CollectionStaging {
        std::filesystem::path source;
        std::filesystem::path staged;
        PeerResourceKind kind;
        UUID transferID;
        std::string name;
        std::uint64_t timerKey = 0;
        SendCompletion completion;
    };
    struct StagedCollectionFile {
        PeerResourceKind kind;
        UUID transferID;
        std::string name;
        std::filesystem::path staged;
        std::int64_t size = 0;
        PeerFileDescriptor opened;
    };

    void sendWireFrame(const std::array<std::uint8_t, 4>& magic, const std::string& json);
    // An image goes to the connection at once, which copies and checksums it just before sending it.
    void sendCollectionImage(CollectionStaging staging);
    // Ends the send's time-out, then reports its outcome.
    SendCompletion collectionSendEnding(std::uint64_t timerKey, SendCompletion completion);
    // On the staging thread: copies, checksums and hands off one collection file.
    void stageCollectionFile(CollectionStaging staging);
    // The send goes to the connection; its time-out starts on the executor.
    void handOffCollectionSend(StagedCollectionFile file, std::uint64_t timerKey, SendCompletion completion);
    void startCollectionTimeout(const std::shared_ptr<PeerOutgoingSend>& send, std::uint64_t timerKey);
    void startFileSend(const std::shared_ptr<PeerOutgoingSend>& send);
    std::shared_ptr<PeerConnection> requireConnected() const;

    SerialExecutor& m_executor;
    TimerSource& m_timers;
    PeerIdentity m_identity;
    PeerLinkConfiguration m_configuration;
    std::filesystem::path m_temporaryFolder;
    PeerLinkFolders m_folders;
    std::string m_peerName;
    std::string m_advertisedName;
    AppLogger m_log{AppLogCategory::network};
    PeerLinkEventStream m_events;
    RemotePreviewWire m_previewWire;
    PeerTLS::Context m_serverTLS;
    PeerTLS::Context m_clientTLS;
    // Checked by tasks and callbacks that may outlive the transport.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    mutable std::mutex m_mutex;
    std::map<std::string, KnownPeer> m_knownPeers;
    std::uint64_t m_announcementsHeard = 0;
    PeerEndpointBackoff m_backoff;
    PeerTrafficSummary m_traffic;
    std::vector<std::shared_ptr<PeerConnection>> m_connections;
    std::optional<std::string> m_lastLoggedDiscoveryError;
    std::int64_t m_previewSendsLogged = 0;
    enum class Discovery { idle, browsing, advertising } m_discovery = Discovery::idle;

    PeerDiscovery m_discoverySocket;
    PeerFileDescriptor m_listener;
    std::unique_ptr<PeerWakeSignal> m_listenerWake;
    std::thread m_acceptThread;
    std::unique_ptr<TimerSource::Timer> m_discoveryTimer;
    std::unique_ptr<TimerSource::Timer> m_retryTimer;
    int m_failedStarts = 0;
    std::map<std::uint64_t, std::unique_ptr<TimerSource::Timer>> m_pingTimers;
    std::map<std::uint64_t, std::unique_ptr<TimerSource::Timer>> m_sendTimers;
    std::uint64_t m_nextSendTimer = 1;
    // Copies and checksums record batches before they are sent, and hands each copy to the connection.
    SerialTaskQueue m_staging;
    std::thread m_stagingThread;
    std::weak_ptr<PeerOutgoingSend> m_outgoingCatalog;
    std::weak_ptr<PeerOutgoingSend> m_outgoingCollection;
};

} // namespace tessavane
