#include "ui/concurrency/coroutine_wait_list.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace tessavane {

namespace {

// Only points at the list, as QCoro may copy what a coroutine awaits.
struct Park {
    std::vector<std::coroutine_handle<>>* waiting;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { waiting->push_back(handle); }
    void await_resume() const noexcept {}
};

} // namespace

CoroutineWaitList::CoroutineWaitList(QObject* context)
    : m_context(context)
{
}

QCoro::Task<void> CoroutineWaitList::wait()
{
    co_await Park{&m_waiting};
}

void CoroutineWaitList::wakeAll()
{
    if (m_waiting.empty() || !m_context) {
        return;
    }
    // A QCoro frame lives until its coroutine ends, even once its task is dropped, so each handle is still valid.
    QMetaObject::invokeMethod(
        m_context.data(),
        [woken = std::exchange(m_waiting, {})] {
            for (const auto handle : woken) {
                handle.resume();
            }
        },
        Qt::QueuedConnection);
}

} // namespace tessavane
