#include "ui/concurrency/thread_pool_start.h"

#include "foundation/concurrency/thread_hand_off.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

namespace tessavane {

namespace {

// Every job marks its end here, so a wait for the pool can order all of them before what follows it.
constexpr char poolJobsEnded = 0;

// A job the pool runs and then deletes; when the pool drops it unrun, it is deleted where it is dropped.
class PoolJob final : public QRunnable {
public:
    explicit PoolJob(std::function<void()> job)
        : m_job(std::move(job))
    {
        setAutoDelete(true);
    }

    ~PoolJob() override { takeOver(this); }

    void run() override
    {
        takeOver(this);
        m_job();
        m_job = nullptr;
        handOver(&poolJobsEnded);
    }

private:
    std::function<void()> m_job;
};

// A call queued for the main thread. Qt moves it once into its own storage on the posting thread, then runs and
// destroys it on the main thread, or destroys it unrun wherever the queue lets go of it: each end marks the hand-off
// at the address the call lives at.
class MainThreadCall {
public:
    explicit MainThreadCall(std::function<void()> task)
        : m_task(std::move(task))
    {
    }

    MainThreadCall(MainThreadCall&& other) noexcept
        : m_task(std::move(other.m_task))
    {
        handOver(this);
    }

    MainThreadCall(const MainThreadCall&) = delete;
    MainThreadCall& operator=(const MainThreadCall&) = delete;
    MainThreadCall& operator=(MainThreadCall&&) = delete;

    ~MainThreadCall() { takeOver(this); }

    void operator()()
    {
        takeOver(this);
        // The task and what it holds go here, on the main thread, not with Qt's storage of the call.
        const auto task = std::move(m_task);
        m_task = nullptr;
        task();
        handOver(this);
    }

private:
    std::function<void()> m_task;
};

} // namespace

void startOnThreadPool(std::function<void()> job, QThreadPool* pool)
{
    auto* runnable = new PoolJob(std::move(job));
    handOver(runnable);
    (pool != nullptr ? pool : QThreadPool::globalInstance())->start(runnable);
}

void waitForThreadPoolJobs(QThreadPool* pool)
{
    (pool != nullptr ? pool : QThreadPool::globalInstance())->waitForDone();
    takeOver(&poolJobsEnded);
}

void postToMainThread(std::function<void()> task)
{
    QObject* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(application, MainThreadCall(std::move(task)), Qt::QueuedConnection);
}

} // namespace tessavane
