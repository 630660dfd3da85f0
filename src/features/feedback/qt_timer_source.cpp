#include "features/feedback/qt_timer_source.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace tessavane {
namespace {

class QtTimer final : public TimerSource::Timer {
public:
    QtTimer(std::chrono::milliseconds delay, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start(delay);
    }
    // The callback may drop this handle while the timer is still emitting, so the QTimer is deleted later.
    ~QtTimer() override
    {
        m_timer->stop();
        // While the application object goes, it drops the events still posted under a lock that deleteLater would
        // take again (a handle held by such an event would wait for ever); nothing emits by then.
        if (QCoreApplication::closingDown() && m_timer->thread() == QThread::currentThread()) {
            delete m_timer;
            return;
        }
        m_timer->deleteLater();
    }

    void cancel() override { m_timer->stop(); }

private:
    QTimer* m_timer;
};

} // namespace

std::unique_ptr<TimerSource::Timer> QtTimerSource::schedule(std::chrono::milliseconds delay,
                                                            std::function<void()> callback)
{
    return std::make_unique<QtTimer>(delay, std::move(callback));
}

} // namespace tessavane
