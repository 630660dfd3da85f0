/*
 * Runs a peer link runtime on its own executor thread while the test thread drives it through
 * `call`, which posts work there and blocks for the result. Calling it from the executor itself
 * would therefore wait forever.
 */
#include "linked_desktop.h"

#include "peer_link_endpoint.h"
#include "peer_phone_process.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/tls_peer_link_transport.h"

namespace tessavane::testing {

LinkedDesktop::LinkedDesktop(std::filesystem::path storage, std::uint16_t browsePort)
    : m_storage(std::move(storage))
    , m_browsePort(browsePort)
    , m_thread([this] { m_executor.runUntilStopped(); })
    , runtime({m_executor, m_timers,
               [this](const std::string& name) -> std::unique_ptr<PeerLinkTransport> {
                   auto configuration = PeerLinkEndpoint::loopbackConfiguration();
                   configuration.browsePort = m_browsePort;
                   return std::make_unique<TLSPeerLinkTransport>(
                       name, TLSPeerLinkTransport::Dependencies{
                                 m_executor, m_timers, PeerIdentity::loadOrCreate(m_storage / "PeerLink"),
                                 PeerLinkFolders::prepareTemporaryFolder(m_storage), configuration});
               },
               nullptr})
{
}

LinkedDesktop::~LinkedDesktop()
{
    // Does nothing if a derived class has already shut down with its own `release`.
    shutDown({});
}

void LinkedDesktop::shutDown(const std::function<void()>& release)
{
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    // Blocks until the runtime has stopped, so the executor must still be running here.
    call([&] {
        if (release) {
            release();
        }
        runtime.stop();
    });
    m_background.stop();
    m_executor.stop();
    // Destroying a thread that is still joinable would terminate the process.
    m_thread.join();
}

bool LinkedDesktop::waitUntil(const std::function<bool()>& predicate)
{
    const auto deadline = std::chrono::steady_clock::now() + peerPatience;
    // Asked before the deadline is checked, so the predicate runs at least once.
    while (!call(predicate)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::uint16_t LinkedDesktop::browsePort()
{
    // A session on another transport makes the cast throw, and the future rethrows that to the
    // caller.
    return call([&] { return dynamic_cast<TLSPeerLinkTransport&>(runtime.session()->transport()).discoveryPort(); });
}

} // namespace tessavane::testing
