#pragma once

#include "models/peer_link/peer_link_diagnostics.h"
#include "models/peer_link/peer_link_enums.h"
#include "services/peer_link/peer_link_configuration.h"
#include "services/peer_link/peer_sockets.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tessavane {

class NetworkPathMonitor;
class SerialExecutor;

namespace PeerLinkLocalNetworkError {
// The error says local-network access was refused: EPERM or EACCES, the listed DNS service codes in any domain, or
// a description containing "denied" or "policy" in any letter case.
bool isDenied(const PeerSocketError& error);
} // namespace PeerLinkLocalNetworkError

// Whether this computer may use the local network, and when its network comes back. The probe sends one discovery
// probe from a socket bound like the link's: refused with EPERM or EACCES it reports `denied`, sent it reports
// `allowed`. The network is a satisfied path of the path monitor. Reports reach the callbacks on the executor.
class PeerLinkLocalNetworkMonitor {
public:
    using Change =
        std::function<void(PeerLinkLocalNetworkAccess, PeerLinkBrowserEngineState, std::optional<std::string>)>;

    PeerLinkLocalNetworkMonitor(SerialExecutor& executor, PeerLinkConfiguration configuration,
                                NetworkPathMonitor* paths);
    ~PeerLinkLocalNetworkMonitor();

    // Restarts the probe and the path watch; reports (notDetermined, starting) at once.
    void start();
    void stop();

    Change onChange;
    std::function<void()> onWifiPathRecovered;

private:
    struct State;
    void probe();
    void handlePath(bool satisfied);

    SerialExecutor& m_executor;
    PeerLinkConfiguration m_configuration;
    NetworkPathMonitor* m_paths;
    std::shared_ptr<State> m_state;
};

// The process-wide copy of the session's diagnostics and role, for observers.
class PeerLinkDiscoveryStatusStore {
public:
    static PeerLinkDiscoveryStatusStore& shared();

    PeerLinkDiagnostics diagnostics() const;
    std::optional<PeerLinkRole> role() const;
    // Observers hear of a value that differs from the one held.
    void setDiagnostics(const PeerLinkDiagnostics& diagnostics);
    void setRole(PeerLinkRole role);
    // Returns a token for removeObserver.
    int addObserver(std::function<void()> observer);
    void removeObserver(int token);

private:
    void notify();

    mutable std::mutex m_mutex;
    PeerLinkDiagnostics m_diagnostics;
    std::optional<PeerLinkRole> m_role;
    std::vector<std::pair<int, std::function<void()>>> m_observers;
    int m_nextToken = 1;
};

} // namespace tessavane
