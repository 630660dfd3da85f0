#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tessavane {

// Work handed to a runner (the thread pool) that the thread waiting for it runs itself when no worker has taken it
// yet: a busy pool, or one that drops jobs because the process is ending, never leaves the waiter stuck. The work
// runs once, on whichever thread claims it first; `wait` returns its value or throws its failure.
template <typename Result> class ClaimableJob {
public:
    using Runner = std::function<void(std::function<void()>)>;

    ClaimableJob(std::function<Result()> work, const Runner& runner)
        : m_state(std::make_shared<State>())
    {
        m_state->work = std::move(work);
        if (runner) {
            // The worker holds the state alone, never what the work refers to, unless it claimed the work.
            runner([state = m_state] { state->runIfUnclaimed(); });
        }
    }
    ClaimableJob(const ClaimableJob&) = delete;
    ClaimableJob& operator=(const ClaimableJob&) = delete;
    // The work may refer to the waiter's own objects: it has ended, or never starts, once this is gone.
    ~ClaimableJob()
    {
        if (m_state && !m_state->claim()) {
            m_state->awaitDone();
        }
    }

    Result wait()
    {
        m_state->claimOrAwait();
        const auto state = std::exchange(m_state, nullptr);
        if (state->failure) {
            std::rethrow_exception(state->failure);
        }
        return std::move(*state->value);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        bool claimed = false;
        bool done = false;
        std::function<Result()> work;
        std::optional<Result> value;
        std::exception_ptr failure;

        bool claim()
        {
            std::lock_guard lock(mutex);
            return !std::exchange(claimed, true);
        }
        void run()
        {
            std::optional<Result> result;
            std::exception_ptr caught;
            try {
                result.emplace(work());
            } catch (...) {
                caught = std::current_exception();
            }
            std::lock_guard lock(mutex);
            value = std::move(result);
            failure = caught;
            work = nullptr;
            done = true;
            finished.notify_all();
        }
        void runIfUnclaimed()
        {
            if (claim()) {
                run();
            }
        }
        void awaitDone()
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [this] { return done; });
        }
        void claimOrAwait()
        {
            if (claim()) {
                run();
            } else {
                awaitDone();
            }
        }
    };

    std::shared_ptr<State> m_state;
};

} // namespace tessavane
