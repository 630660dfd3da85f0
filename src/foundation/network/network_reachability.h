#pragma once

#include "foundation/network/network_path_monitor.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tessavane {

// A one-shot check for a usable network path, made before optional network work so it is skipped quietly
// when offline. Each check uses its own monitor and answers exactly once: from the first path update, or
// from the monitor's current path when no update came within the deadline.
class NetworkReachability {
public:
    using MonitorFactory = std::function<std::unique_ptr<NetworkPathMonitor>()>;
    // Runs the task once after the delay, on any thread.
    using DeadlineScheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;
    using Answer = std::function<void(bool connected)>;

    static constexpr std::chrono::milliseconds deadline{2000};

    NetworkReachability(MonitorFactory makeMonitor, DeadlineScheduler scheduleDeadline);

    // Calls `answer` exactly once with whether the path is satisfied (expensive or constrained paths count).
    void isConnected(Answer answer) const;
    // Blocks until the answer, false when none came in about the deadline. Never call it on the thread that
    // delivers the monitor's updates or runs the deadline.
    bool isConnected() const;

private:
    MonitorFactory m_makeMonitor;
    DeadlineScheduler m_scheduleDeadline;
};

} // namespace tessavane
