#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tessavane {

// A conversation step that runs on the session's executor as a coroutine: it starts at once, runs until its first
// wait and goes on where the waiter is resumed. Nobody awaits it; it catches its own failures.
struct CollectionSyncTask {
    struct promise_type {
        CollectionSyncTask get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

// Resumed exactly once, with a value or with the error.
template <typename Value> using CollectionSyncWaiter = std::function<void(std::optional<Value>, std::exception_ptr)>;

// Suspends a CollectionSyncTask until the waiter handed to `start` is called. A waiter dropped without being called
// (its owner is gone) ends the suspended task without resuming it.
template <typename Value> class CollectionSyncWait {
public:
    using Start = std::function<void(CollectionSyncWaiter<Value>)>;

    explicit CollectionSyncWait(Start start)
        : m_start(std::move(start))
    {
    }

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> handle)
    {
        auto resumption = std::make_shared<Resumption>(handle, this);
        m_start([resumption](std::optional<Value> value, std::exception_ptr failure) {
            resumption->resume(std::move(value), failure);
        });
        resumption->starting = false;
        if (resumption->done) {
            return false;
        }
        if (resumption.use_count() == 1) {
            // Nobody holds the waiter any more: the task can never go on.
            resumption->done = true;
            handle.destroy();
            return true;
        }
        return true;
    }

    Value await_resume()
    {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
        return std::move(*m_value);
    }

private:
    struct Resumption {
        Resumption(std::coroutine_handle<> handle, CollectionSyncWait* wait)
            : handle(handle)
            , wait(wait)
        {
        }
        ~Resumption()
        {
            if (!done && !starting) {
                handle.destroy();
            }
        }
        void resume(std::optional<Value> value, std::exception_ptr failure)
        {
            if (done) {
                return;
            }
            done = true;
            wait->m_value = std::move(value);
            wait->m_failure = failure;
            if (!wait->m_failure && !wait->m_value) {
                wait->m_failure = std::make_exception_ptr(std::logic_error("resumed without a value"));
            }
            if (!starting) {
                handle.resume();
            }
        }

        std::coroutine_handle<> handle;
        CollectionSyncWait* wait;
        bool starting = true;
        bool done = false;
    };

    Start m_start;
    std::optional<Value> m_value;
    std::exception_ptr m_failure;
};

} // namespace tessavane
