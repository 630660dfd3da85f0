/*
 * Implements the poll timer with a QTimer whose timeout is connected to the caller's tick, keeping
 * at most one such connection at a time.
 */
#include "features/memory/resource_usage_poll_timer.h"

#include <QTimer>

namespace tessavane {
namespace {

class QtResourceUsagePollTimer final : public ResourceUsagePollTimer {
public:
    void start(std::chrono::milliseconds interval, std::function<void()> tick) override
    {
        m_timer.stop();
        // Without this, a second start would leave the earlier tick connected and both would run.
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, std::move(tick));
        m_timer.start(interval);
    }
    void stop() override
    {
        m_timer.stop();
        QObject::disconnect(m_connection);
    }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

} // namespace

std::unique_ptr<ResourceUsagePollTimer> ResourceUsagePollTimer::system()
{
    return std::make_unique<QtResourceUsagePollTimer>();
}

} // namespace tessavane
