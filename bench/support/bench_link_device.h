#pragma once

#include "foundation/concurrency/serial_executor.h"
#include "foundation/preferences/preference_store.h"
#include "services/feedback/executor_timer_source.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_configuration.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/peer_link/tls_peer_link_transport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace tessavane::bench {

// Both ends on 127.0.0.1, the phone announcing itself often, so a benchmark's pair finds each other at once.
inline PeerLinkConfiguration loopbackLinkConfiguration(std::uint16_t browsePort)
{
    PeerLinkConfiguration configuration;
    configuration.bindAddress = "127.0.0.1";
    configuration.targetAddress = "127.0.0.1";
    configuration.browsePort = browsePort;
    configuration.announceInterval = std::chrono::milliseconds(200);
    return configuration;
}

// One device of a peer benchmark's TLS link: its executor thread, timers, defaults, identity, transport and remote
// camera session, kept in `storage`. The class built on it lets go of what it adds to the session before this one
// ends the session and its thread.
class BenchLinkDevice {
public:
    BenchLinkDevice(PeerLinkRole role, std::filesystem::path storage, const PeerLinkConfiguration& configuration,
                    std::chrono::seconds patience, std::string benchName)
        : m_storage(std::move(storage))
        , m_patience(patience)
        , m_benchName(std::move(benchName))
        , m_thread([this] { m_queue.runUntilStopped(); })
        , m_timers(m_queue)
        , m_defaults(m_storage / "defaults.json")
        , identity(PeerIdentity::loadOrCreate(m_storage / "PeerLink"))
    {
        call([&] {
            auto transport = std::make_unique<TLSPeerLinkTransport>(
                role == PeerLinkRole::desktop ? "Bench Desk" : "Bench Phone",
                TLSPeerLinkTransport::Dependencies{m_queue, m_timers, identity,
                                                   PeerLinkFolders::prepareTemporaryFolder(m_storage), configuration});
            link = transport.get();
            auto trusted = std::make_unique<PeerLinkTrustedPeersStore>(m_defaults);
            store = trusted.get();
            session =
                std::make_unique<PeerLinkSession>(role, std::move(transport), "Bench", nullptr, std::move(trusted),
                                                  PeerLinkSession::Environment{m_queue, m_timers, nullptr});
        });
    }
    ~BenchLinkDevice()
    {
        call([this] { session.reset(); });
        m_queue.stop();
        m_thread.join();
    }
    BenchLinkDevice(const BenchLinkDevice&) = delete;
    BenchLinkDevice& operator=(const BenchLinkDevice&) = delete;

    template <typename Work> auto call(Work&& work) -> decltype(work())
    {
        std::packaged_task<decltype(work())()> task(std::forward<Work>(work));
        auto result = task.get_future();
        m_queue.post([&task] { task(); });
        return result.get();
    }
    // Asks `predicate` on the executor until it holds; a benchmark that waits past its patience gives up loudly.
    void waitUntil(const std::function<bool()>& predicate)
    {
        const auto deadline = std::chrono::steady_clock::now() + m_patience;
        while (!call(predicate)) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error(m_benchName + ": gave up waiting");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const std::filesystem::path& storage() const { return m_storage; }

protected:
    SerialExecutor& executor() { return m_queue; }
    TimerSource& timers() { return m_timers; }

private:
    std::filesystem::path m_storage;
    std::chrono::seconds m_patience;
    std::string m_benchName;
    SerialTaskQueue m_queue;
    std::thread m_thread;
    ExecutorTimerSource m_timers;
    PreferenceStore m_defaults;

public:
    PeerIdentity identity;
    TLSPeerLinkTransport* link = nullptr;
    PeerLinkTrustedPeersStore* store = nullptr;
    std::unique_ptr<PeerLinkSession> session;
};

} // namespace tessavane::bench
