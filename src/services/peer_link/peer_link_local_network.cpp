/*
 * Finds out whether the local network can be used by sending one datagram, and watches the network
 * path for a return after a loss. start() reports a starting state and then posts probe() to the
 * executor; path reports are posted there too and end in handlePath(). Each start and stop raises
 * a shared generation number, which the posted tasks compare with the one they captured. The
 * status store further down is separate: it keeps the latest diagnostics and role under a mutex
 * and tells observers when either changes.
 */
#include "services/peer_link/peer_link_local_network.h"

#include "foundation/concurrency/serial_executor.h"
#include "foundation/network/network_path_monitor.h"
#include "foundation/text/text_folding.h"
#include "models/peer_link/peer_discovery_datagram.h"
#include "services/peer_link/peer_link_traces.h"

#include <cerrno>

namespace tessavane {

// Checks the listed codes before looking at the domain, then the POSIX codes, then the wording.
// POSIX EPERM is denied whatever its text, while an unlisted code described as "Connection
// refused" is not, as it contains neither word.
bool PeerLinkLocalNetworkError::isDenied(const PeerSocketError& error)
{
    if (error.code == -72007 || error.code == -65563 || error.code == -65555) {
        return true;
    }
    if (error.domain == "POSIX" && (error.code == EPERM || error.code == EACCES)) {
        return true;
    }
    const auto description = Text::asciiLowercased(error.description);
    return description.find("denied") != std::string::npos || description.find("policy") != std::string::npos;
}

// Shared with the posted tasks, which hold it weakly and so can tell that the monitor is gone
// before they touch it.
struct PeerLinkLocalNetworkMonitor::State {
    std::mutex mutex;
    std::optional<bool> wifiSatisfied;
    // Path reports of an earlier start are dropped.
    std::uint64_t generation = 0;
    bool alive = true;
};

PeerLinkLocalNetworkMonitor::PeerLinkLocalNetworkMonitor(SerialExecutor& executor, PeerLinkConfiguration configuration,
                                                         NetworkPathMonitor* paths)
    : m_executor(executor)
    , m_configuration(std::move(configuration))
    , m_paths(paths)
    , m_state(std::make_shared<State>())
{
}

PeerLinkLocalNetworkMonitor::~PeerLinkLocalNetworkMonitor()
{
    stop();
    std::lock_guard lock(m_state->mutex);
    m_state->alive = false;
}

void PeerLinkLocalNetworkMonitor::start()
{
    stop();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_state->mutex);
        generation = ++m_state->generation;
    }
    // Runs on the caller's thread before the probe is posted, so the starting state comes ahead of
    // the result. A callback assigned after start() misses it.
    if (onChange) {
        onChange(PeerLinkLocalNetworkAccess::notDetermined, PeerLinkBrowserEngineState::starting, std::nullopt);
    }
    std::weak_ptr<State> weak = m_state;
    m_executor.post([this, weak, generation] {
        const auto state = weak.lock();
        if (!state || state->generation != generation) {
            return;
        }
        probe();
    });
    if (m_paths) {
        m_paths->start([this, weak, generation](const NetworkPath& path) {
            // Only the flag is carried to the executor, as the path is a reference lent for this
            // call.
            const bool satisfied = path.isSatisfied();
            m_executor.post([this, weak, generation, satisfied] {
                const auto state = weak.lock();
                if (state && state->generation == generation && state->alive) {
                    handlePath(satisfied);
                }
            });
        });
    }
}

void PeerLinkLocalNetworkMonitor::stop()
{
    if (m_paths) {
        m_paths->cancel();
    }
    std::lock_guard lock(m_state->mutex);
    // Cancelling does not take back reports already posted to the executor; the new number makes
    // them stale.
    ++m_state->generation;
    // With no earlier value, the first path report after a restart cannot pass for a recovery.
    m_state->wifiSatisfied.reset();
}

void PeerLinkLocalNetworkMonitor::probe()
{
    PeerSocketError error;
    // Port 0 lets the system choose a free port. A failed bind and a failed send are judged the
    // same way below.
    const auto socket = PeerSockets::bindDatagram(m_configuration.bindAddress, 0, &error);
    std::optional<PeerSocketError> failure;
    if (!socket.isOpen()) {
        failure = error;
    } else {
        const auto text = PeerDiscoveryDatagram::probe().encoded();
        failure =
            PeerSockets::sendDatagram(socket.get(), {m_configuration.targetAddress, m_configuration.advertisePort},
                                      {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    // A datagram that was handed over is enough for allowed; no reply is awaited.
    if (!failure) {
        RemoteDiscoveryTrace::event("localNetworkPermission", "access=allowed");
        if (onChange) {
            onChange(PeerLinkLocalNetworkAccess::allowed, PeerLinkBrowserEngineState::ready, std::nullopt);
        }
        return;
    }
    const bool denied = PeerLinkLocalNetworkError::isDenied(*failure);
    const auto text = failure->description;
    RemoteDiscoveryTrace::event("localNetworkPermission",
                                std::string(denied ? "access=denied" : "access=failed") + " error=" + text);
    if (onChange) {
        onChange(denied ? PeerLinkLocalNetworkAccess::denied : PeerLinkLocalNetworkAccess::unknown,
                 PeerLinkBrowserEngineState::failed, text);
    }
}

// Fires only on a change from unsatisfied to satisfied. Reports of true, false, true call
// onWifiPathRecovered once, at the last; a first report of true calls nothing. The callback runs
// after the mutex is released.
void PeerLinkLocalNetworkMonitor::handlePath(bool satisfied)
{
    std::optional<bool> previous;
    {
        std::lock_guard lock(m_state->mutex);
        previous = m_state->wifiSatisfied;
        m_state->wifiSatisfied = satisfied;
    }
    if (previous && !*previous && satisfied && onWifiPathRecovered) {
        onWifiPathRecovered();
    }
}

PeerLinkDiscoveryStatusStore& PeerLinkDiscoveryStatusStore::shared()
{
    static PeerLinkDiscoveryStatusStore store;
    return store;
}

PeerLinkDiagnostics PeerLinkDiscoveryStatusStore::diagnostics() const
{
    std::lock_guard lock(m_mutex);
    return m_diagnostics;
}

std::optional<PeerLinkRole> PeerLinkDiscoveryStatusStore::role() const
{
    std::lock_guard lock(m_mutex);
    return m_role;
}

void PeerLinkDiscoveryStatusStore::setDiagnostics(const PeerLinkDiagnostics& diagnostics)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_diagnostics == diagnostics) {
            return;
        }
        m_diagnostics = diagnostics;
    }
    // Called after the block has released the mutex, because notify() locks it again and
    // std::mutex is not recursive.
    notify();
}

void PeerLinkDiscoveryStatusStore::setRole(PeerLinkRole role)
{
    {
        std::lock_guard lock(m_mutex);
        // An unset role equals no value, so the first setRole() notifies whichever role it is
        // given.
        if (m_role == role) {
            return;
        }
        m_role = role;
    }
    notify();
}

// Tokens count up from 1 and are not reused after removal. A new observer is not called with the
// present values and has to read them itself.
int PeerLinkDiscoveryStatusStore::addObserver(std::function<void()> observer)
{
    std::lock_guard lock(m_mutex);
    m_observers.emplace_back(m_nextToken, std::move(observer));
    return m_nextToken++;
}

void PeerLinkDiscoveryStatusStore::removeObserver(int token)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

void PeerLinkDiscoveryStatusStore::notify()
{
    // Calls a copy of the list without the lock, so an observer may read the store or add and
    // remove observers. Observers run on the thread that set the value.
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_observers) {
            observers.push_back(entry.second);
        }
    }
    for (const auto& observer : observers) {
        observer();
    }
}

} // namespace tessavane
