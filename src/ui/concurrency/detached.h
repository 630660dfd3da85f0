#pragma once

#include "ui/concurrency/qcoro_task.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tessavane {

namespace detail {
void logDetachedFailure(std::string_view context, const std::exception_ptr& failure);

template <typename T> QCoro::Task<void> awaitDetached(QCoro::Task<T> task, std::string context)
{
    try {
        co_await task;
    } catch (...) {
        logDetachedFailure(context, std::current_exception());
    }
}
} // namespace detail

// Runs a task that nobody awaits to its end. What it throws is logged once under `context` (what the task does,
// "reload the set page") and goes no further.
template <typename T> void detached(QCoro::Task<T>&& task, std::string_view context)
{
    // The awaiting frame outlives the handle dropped here and frees itself when the task ends.
    auto running = detail::awaitDetached(std::move(task), std::string(context));
}

} // namespace tessavane
