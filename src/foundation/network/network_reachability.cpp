#include "foundation/network/network_reachability.h"

#include <future>
#include <mutex>

namespace tessavane {
namespace {

constexpr std::chrono::milliseconds blockingGrace{500};

// Hands the caller the first answer only, whichever of update and deadline comes first.
class ReachabilityCheck {
public:
    ReachabilityCheck(std::unique_ptr<NetworkPathMonitor> monitor, NetworkReachability::Answer answer)
        : m_monitor(std::move(monitor))
        , m_pending(std::move(answer))
    {
    }

    NetworkPathMonitor& monitor() { return *m_monitor; }

    void answer(bool connected)
    {
        NetworkReachability::Answer pending;
        {
            std::lock_guard lock(m_mutex);
            if (!m_pending) {
                return;
            }
            pending = std::move(m_pending);
            m_pending = nullptr;
        }
        m_monitor->cancel();
        pending(connected);
    }

    bool isAnswered()
    {
        std::lock_guard lock(m_mutex);
        return !m_pending;
    }

private:
    std::unique_ptr<NetworkPathMonitor> m_monitor;
    std::mutex m_mutex;
    NetworkReachability::Answer m_pending;
};

} // namespace

NetworkReachability::NetworkReachability(MonitorFactory makeMonitor, DeadlineScheduler scheduleDeadline)
    : m_makeMonitor(std::move(makeMonitor))
    , m_scheduleDeadline(std::move(scheduleDeadline))
{
}

void NetworkReachability::isConnected(Answer answer) const
{
    auto check = std::make_shared<ReachabilityCheck>(m_makeMonitor(), std::move(answer));
    // The deadline task keeps the check alive; the monitor's handler must not, or the two would hold each other.
    std::weak_ptr<ReachabilityCheck> weakCheck = check;
    check->monitor().start([weakCheck](const NetworkPath& path) {
        if (auto check = weakCheck.lock()) {
            check->answer(path.isSatisfied());
        }
    });
    m_scheduleDeadline(deadline, [check] {
        if (!check->isAnswered()) {
            check->answer(check->monitor().currentPath().isSatisfied());
        }
    });
}

bool NetworkReachability::isConnected() const
{
    auto promise = std::make_shared<std::promise<bool>>();
    auto result = promise->get_future();
    isConnected([promise](bool connected) { promise->set_value(connected); });
    if (result.wait_for(deadline + blockingGrace) != std::future_status::ready) {
        return false;
    }
    return result.get();
}

} // namespace tessavane
