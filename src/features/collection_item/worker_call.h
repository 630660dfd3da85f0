/*
 * Runs a blocking callable through QtConcurrent and hands its outcome to the awaiting coroutine.
 * An exception thrown by the work is caught on the worker and travels inside the future as a plain
 * value; it is rethrown after the co_await, so the caller handles it as if it had made the call
 * itself.
 */
#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrent>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace tessavane {

// Runs blocking work on a worker thread and resumes the awaiting coroutine on its own thread with the result, or with
// the work's exception rethrown.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> onWorker(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    // A void result cannot be held in an optional, so this branch carries only the exception
    // pointer, with null meaning success.
    if constexpr (std::is_void_v<Result>) {
        QFuture<std::exception_ptr> future =
            QtConcurrent::run([work = std::move(work)]() mutable -> std::exception_ptr {
                try {
                    work();
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            });
        const std::exception_ptr error = co_await future;
        if (error) {
            std::rethrow_exception(error);
        }
    } else {
        using Outcome = std::pair<std::optional<Result>, std::exception_ptr>;
        QFuture<Outcome> future = QtConcurrent::run([work = std::move(work)]() mutable -> Outcome {
            try {
                return {std::optional<Result>(work()), nullptr};
            } catch (...) {
                return {std::nullopt, std::current_exception()};
            }
        });
        Outcome outcome = co_await future;
        if (outcome.second) {
            std::rethrow_exception(outcome.second);
        }
        // Without an exception the optional is filled, so it can be dereferenced here.
        co_return std::move(*outcome.first);
    }
}

} // namespace tessavane
