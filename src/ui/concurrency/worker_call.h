#pragma once

#include "ui/concurrency/thread_pool_start.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tessavane {

// The outcome of one blocking call on a worker thread: its value, or what it threw.
template <typename Value> struct WorkerResult {
    std::optional<Value> value;
    std::exception_ptr error;
};

// The value of a call that returns nothing.
struct WorkerDone {};

// Runs blocking work on a worker thread; the future holds its value or its exception, never throws.
template <typename Work> auto runOnWorker(Work work)
{
    using Value = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Value>) {
        return runOnThreadPool([work = std::move(work)]() mutable -> WorkerResult<WorkerDone> {
            try {
                work();
                return {WorkerDone{}, nullptr};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        });
    } else {
        return runOnThreadPool([work = std::move(work)]() mutable -> WorkerResult<Value> {
            try {
                return {work(), nullptr};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        });
    }
}

// Runs blocking work on a worker thread and resumes the awaiting coroutine on its own thread with the result, or with
// the work's exception rethrown.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> onWorker(Work work)
{
    auto future = runOnWorker(std::move(work));
    auto outcome = co_await future;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    if constexpr (!std::is_void_v<std::invoke_result_t<Work&>>) {
        co_return std::move(*outcome.value);
    }
}

// Runs blocking work on a worker thread and resumes the awaiting coroutine on its own thread with the outcome, value
// or exception, never throwing. The future is held in the frame, not as a temporary of the awaiting expression.
template <typename Work>
QCoro::Task<WorkerResult<
    std::conditional_t<std::is_void_v<std::invoke_result_t<Work&>>, WorkerDone, std::invoke_result_t<Work&>>>>
attemptOnWorker(Work work)
{
    auto future = runOnWorker(std::move(work));
    co_return co_await future;
}

} // namespace tessavane
