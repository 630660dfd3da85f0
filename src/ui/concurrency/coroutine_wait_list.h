#pragma once

#include "ui/concurrency/qcoro_task.h"

#include <QPointer>

#include <coroutine>
#include <vector>

class QObject;

namespace tessavane {

// Coroutines on one thread waiting for something to happen there. `wakeAll` resumes each of them exactly once, from
// the event loop of the context's thread, however often it is called before they run. Waiting on a queued signal
// instead resumes a waiter once per emission, the second time into an awaiter that is gone.
class CoroutineWaitList {
public:
    explicit CoroutineWaitList(QObject* context);

    // Ends on the first `wakeAll` after it starts; never, once the context is destroyed.
    QCoro::Task<void> wait();
    void wakeAll();

private:
    QPointer<QObject> m_context;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace tessavane
