#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "foundation/preferences/preference_store.h"
#include "services/feedback/executor_timer_source.h"
#include "services/peer_link/local_collection_peer_event_handling.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessavane::testing {

// What a session handed its collection handler, safe to read from the test.
class RecordingCollectionHandler final : public LocalCollectionPeerEventHandling {
public:
    struct ReceivedFile {
        UUID transferID;
        std::filesystem::path path;
        std::string sha256;
    };

    void handlePeerConnected() override;
    void handlePeerDisconnected() override;
    void handleCollectionMessage(const LocalCollectionSyncEnvelope& envelope) override;
    void handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL) override;
    void handleCollectionFileFailed(const UUID& transferID) override;

    std::vector<nlohmann::json> messages() const;
    std::vector<ReceivedFile> files() const;
    std::vector<UUID> failures() const;
    int connections() const;

private:
    mutable std::mutex m_mutex;
    std::vector<nlohmann::json> m_messages;
    std::vector<ReceivedFile> m_files;
    std::vector<UUID> m_failures;
    int m_connections = 0;
};

// One device of the link inside the test process: its own storage, defaults, identity, executor thread, clock,
// transport and session. The session and transport are touched only through `call`, on that thread.
class PeerLinkEndpoint {
public:
    struct Options {
        PeerLinkRole role = PeerLinkRole::desktop;
        std::string name = "Test Desktop";
        // Timers fire only when `advance` says so.
        bool manualClock = false;
        PeerLinkConfiguration configuration = loopbackConfiguration();
        // Kept across endpoints, as a device keeps its storage across restarts; a folder of its own when none.
        std::optional<std::filesystem::path> storage;
    };

    // Sockets bound to 127.0.0.1 and ports chosen by the system.
    static PeerLinkConfiguration loopbackConfiguration();

    explicit PeerLinkEndpoint(Options options);
    ~PeerLinkEndpoint();
    PeerLinkEndpoint(const PeerLinkEndpoint&) = delete;
    PeerLinkEndpoint& operator=(const PeerLinkEndpoint&) = delete;

    template <typename Work> auto call(Work&& work) -> decltype(work())
    {
        std::packaged_task<decltype(work())()> task(std::forward<Work>(work));
        auto result = task.get_future();
        m_executor.post([&task] { task(); });
        return result.get();
    }
    // Asks `predicate` on the executor until it holds or the time is up.
    bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);
    // Moves the manual clock on, firing what falls due.
    void advance(std::chrono::milliseconds duration);

    PeerLinkSession& session() { return *m_session; }
    TLSPeerLinkTransport& transport() { return *m_transport; }
    PeerLinkTrustedPeersStore& trusted() { return *m_trusted; }
    RecordingCollectionHandler& collection() { return *m_collection; }
    const PeerIdentity& identity() const { return m_identity; }
    const std::filesystem::path& storage() const { return m_storage; }
    std::filesystem::path temporaryFolder() const { return m_storage / "tmp"; }
    PreferenceStore& defaults() { return *m_defaults; }
    SerialExecutor& executor() { return m_executor; }
    TimerSource& timers() { return m_manualTimers ? static_cast<TimerSource&>(*m_manualTimers) : *m_realTimers; }

private:
    TemporaryDirectory m_root;
    std::filesystem::path m_storage;
    SerialTaskQueue m_executor;
    std::thread m_thread;
    std::unique_ptr<ManualTimerSource> m_manualTimers;
    std::unique_ptr<ExecutorTimerSource> m_realTimers;
    std::unique_ptr<PreferenceStore> m_defaults;
    PeerIdentity m_identity;
    TLSPeerLinkTransport* m_transport = nullptr;
    PeerLinkTrustedPeersStore* m_trusted = nullptr;
    std::shared_ptr<RecordingCollectionHandler> m_collection = std::make_shared<RecordingCollectionHandler>();
    std::unique_ptr<PeerLinkSession> m_session;
};

} // namespace tessavane::testing
