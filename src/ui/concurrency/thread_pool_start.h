#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

class QThreadPool;

namespace tessavane {

// Runs `job` on `pool` (Qt's shared thread pool by default); the job is destroyed on the pool thread once it has run.
void startOnThreadPool(std::function<void()> job, QThreadPool* pool = nullptr);

// Runs `task` on the main thread's event loop, where it is also destroyed; dropped once the application object is gone.
void postToMainThread(std::function<void()> task);

// Waits until the jobs of `pool` (Qt's shared thread pool by default) have ended, and orders what they did before what
// the caller does next, also for ThreadSanitizer, which cannot see Qt's own wait. Called before statics that jobs touch
// are destroyed.
void waitForThreadPoolJobs(QThreadPool* pool = nullptr);

// Runs `work` on `pool`; the future holds what it returns or what it threw.
template <typename Work> QFuture<std::invoke_result_t<Work&>> runOnThreadPool(QThreadPool* pool, Work work)
{
    using Value = std::invoke_result_t<Work&>;
    auto promise = std::make_shared<QPromise<Value>>();
    QFuture<Value> future = promise->future();
    promise->start();
    startOnThreadPool(
        [promise, work = std::make_shared<Work>(std::move(work))]() mutable {
            try {
                if constexpr (std::is_void_v<Value>) {
                    (*work)();
                } else {
                    promise->addResult((*work)());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
            // The promise goes on the main thread, so its results are never freed here behind a reader.
            postToMainThread([promise = std::move(promise)] {});
        },
        pool);
    return future;
}

// The same on Qt's shared thread pool.
template <typename Work> QFuture<std::invoke_result_t<Work&>> runOnThreadPool(Work work)
{
    return runOnThreadPool(nullptr, std::move(work));
}

// Runs `work` on `pool` and hands what it returns to `done` on the main thread, unless `context` is gone by then. What
// the work throws is dropped with its result. Unlike a continuation on the work's future, nothing of `done` is touched
// on the pool thread.
template <typename Work, typename Done>
void runOnThreadPoolThen(QThreadPool* pool, QObject* context, Work work, Done done)
{
    startOnThreadPool(
        [work = std::make_shared<Work>(std::move(work)), done = std::make_shared<Done>(std::move(done)),
         context = QPointer<QObject>(context)]() mutable {
            using Value = std::invoke_result_t<Work&>;
            std::shared_ptr<Value> value;
            try {
                value = std::make_shared<Value>((*work)());
            } catch (...) {
                return;
            }
            postToMainThread([value = std::move(value), done = std::move(done), context]() {
                if (context) {
                    (*done)(std::move(*value));
                }
            });
        },
        pool);
}

} // namespace tessavane
