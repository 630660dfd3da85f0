/*
 * Builds the main-thread executor, the timers and an optional path monitor, then a runtime with
 * two factories that create the transport and the network monitor on demand. The factories capture
 * this object and the runtime refers to the executor and timers, so it is made last and ended
 * first.
 */
#include "app/wiring/peer_link_wiring.h"

#include "app/qt_main_thread_executor.h"
#include "app/qt_network_path_monitor.h"
#include "app/wiring/core_wiring.h"
#include "features/feedback/qt_timer_source.h"
#include "foundation/network/network_path_monitor.h"
#include "foundation/preferences/preference_store.h"
#include "services/peer_link/local_peer_runtime.h"
#include "services/peer_link/peer_identity.h"
#include "services/peer_link/peer_link_local_network.h"
#include "services/peer_link/tls_peer_link_transport.h"

namespace tessavane {

namespace {

PeerLinkConfiguration configurationFor(const PreferenceStore& defaults, LaunchPolicy policy)
{
    if (policy.startsBackgroundWork) {
        return PeerLinkConfiguration::fromDefaults(defaults);
    }
    // Both addresses are set to the loopback, so neither binding nor connecting leaves this
    // computer.
    PeerLinkConfiguration local;
    local.bindAddress = "127.0.0.1";
    local.targetAddress = "127.0.0.1";
    local.browsePort = 0;
    local.advertisePort = 0;
    return local;
}

} // namespace

PeerLinkWiring::PeerLinkWiring(const CoreWiring& core, LaunchPolicy policy)
    : m_storageRoot(core.storageRoot())
    , m_temporaryFolder(PeerLinkFolders::prepareTemporaryFolder(m_storageRoot))
    , m_defaults(PreferenceStore::standard())
    , m_policy(policy)
    , m_executor(std::make_unique<QtMainThreadExecutor>())
    , m_timers(std::make_unique<QtTimerSource>())
    , m_paths(core.networkPaths() ? core.networkPaths()->makeMonitor() : nullptr)
{
    // Both factories build the configuration at each call, so a changed default counts from the
    // next transport or monitor. Without network paths in the core, the monitor receives a null
    // path monitor.
    m_runtime = std::make_unique<LocalPeerRuntime>(LocalPeerRuntime::Defaults{
        .executor = *m_executor,
        .timers = *m_timers,
        .makeTransport = [this](const std::string& displayName) -> std::unique_ptr<PeerLinkTransport> {
            return std::make_unique<TLSPeerLinkTransport>(
                displayName, TLSPeerLinkTransport::Dependencies{
                                 *m_executor, *m_timers, PeerIdentity::loadOrCreate(m_storageRoot / "PeerLink"),
                                 m_temporaryFolder, configurationFor(m_defaults, m_policy)});
        },
        .makeMonitor =
            [this] {
                return std::make_unique<PeerLinkLocalNetworkMonitor>(
                    *m_executor, configurationFor(m_defaults, m_policy), m_paths.get());
            }});
}

PeerLinkWiring::~PeerLinkWiring()
{
    // Stopped while the executor, timers and folders its factories use still exist.
    m_runtime->stop();
    m_runtime.reset();
}

} // namespace tessavane
