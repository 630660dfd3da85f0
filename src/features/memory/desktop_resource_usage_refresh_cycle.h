#pragma once

#include "features/memory/resource_usage_poll_timer.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <memory>

namespace tessavane {

class DesktopResourceUsageModel;

// When the resource usage figures are refreshed: on opening the popover memory at once, then the disk, and once
// that measurement has finished memory every three seconds until the popover closes. Nothing is sampled while it
// is closed; the disk is never measured on a timer.
class DesktopResourceUsageRefreshCycle : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds memoryInterval{3};

    DesktopResourceUsageRefreshCycle(DesktopResourceUsageModel& model, std::unique_ptr<ResourceUsagePollTimer> timer,
                                     QObject* parent = nullptr);
    ~DesktopResourceUsageRefreshCycle() override;

    // Restarts the cycle for the new state: opening starts over, closing stops the sampling (a disk measurement
    // already running still completes and is applied by the model).
    void setPresented(bool presented);
    bool isPresented() const { return m_isPresented; }
    // Whether memory is being sampled on the timer.
    bool isPolling() const { return m_isPolling; }

private:
    QCoro::Task<void> run(std::uint64_t cycle);
    void stop();

    DesktopResourceUsageModel& m_model;
    std::unique_ptr<ResourceUsagePollTimer> m_timer;
    std::uint64_t m_cycle = 0;
    bool m_isPresented = false;
    bool m_isPolling = false;
};

} // namespace tessavane
