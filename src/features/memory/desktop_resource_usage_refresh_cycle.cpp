/*
 * Refreshes both figures when presentation begins, then samples only the memory at an interval
 * until it ends. A cycle number ties each run to one opening, so a run that outlives its opening
 * starts no timer.
 */
#include "features/memory/desktop_resource_usage_refresh_cycle.h"

#include "features/memory/desktop_resource_usage_model.h"
#include "ui/concurrency/detached.h"

#include <QPointer>

namespace tessavane {

DesktopResourceUsageRefreshCycle::DesktopResourceUsageRefreshCycle(DesktopResourceUsageModel& model,
                                                                   std::unique_ptr<ResourceUsagePollTimer> timer,
                                                                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_timer(std::move(timer))
{
}

DesktopResourceUsageRefreshCycle::~DesktopResourceUsageRefreshCycle()
{
    stop();
}

void DesktopResourceUsageRefreshCycle::setPresented(bool presented)
{
    if (presented == m_isPresented) {
        return;
    }
    m_isPresented = presented;
    stop();
    if (presented) {
        detached(run(m_cycle), "refresh the resource usage");
    }
}

void DesktopResourceUsageRefreshCycle::stop()
{
    // Makes a run that is still waiting stale. Opening also passes through here first, so the
    // number given to run is a fresh one.
    ++m_cycle;
    m_isPolling = false;
    m_timer->stop();
}

QCoro::Task<void> DesktopResourceUsageRefreshCycle::run(std::uint64_t cycle)
{
    m_model.refreshMemory();
    QPointer<DesktopResourceUsageRefreshCycle> self(this);
    co_await m_model.refreshDisk();
    // Closed, reopened or gone while the disk was measured: that newer state owns the sampling.
    if (!self || cycle != m_cycle) {
        co_return;
    }
    // Reached after the first disk measurement has ended, so polling never starts during that
    // wait.
    m_isPolling = true;
    m_timer->start(memoryInterval, [this] { m_model.refreshMemory(); });
}

} // namespace tessavane
