/*
 * Forwards each task to postToMainThread, moving it to avoid a copy.
 */
#include "app/qt_main_thread_executor.h"

#include "ui/concurrency/thread_pool_start.h"

namespace tessavane {

void QtMainThreadExecutor::post(std::function<void()> task)
{
    postToMainThread(std::move(task));
}

} // namespace tessavane
