#pragma once

#include "foundation/concurrency/serial_background_lane.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/time/timer_source.h"
#include "services/phone_collection_sync/collection_sync_task.h"
#include "services/phone_collection_sync/local_collection_session_state.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

// Where the parts of a collection sync run their work: on the link's executor, on the background runner with the
// answer brought back to the executor, or after a delay on the timer source. Work that comes back runs only while
// the session that owns the parts lives, and its observers then hear what it changed.
class LocalCollectionSessionScheduler {
public:
    using BackgroundRunner = std::function<void(std::function<void()>)>;

    // `stateWrites` is the lane the sync state's writes share with whoever else writes it; none for one of its own.
    LocalCollectionSessionScheduler(SerialExecutor& executor, TimerSource& timers, BackgroundRunner runInBackground,
                                    LocalCollectionSessionState& state,
                                    std::optional<SerialBackgroundLane> stateWrites = std::nullopt);

    // The object whose life bounds the work that comes back; set once it is shared.
    void bindOwner(std::weak_ptr<const void> owner) { m_owner = std::move(owner); }
    const std::weak_ptr<const void>& owner() const { return m_owner; }

    void onExecutor(std::function<void()> work);
    // Runs `job` on the background runner and `then` with its result on the executor, while the owner lives.
    template <typename Result>
    void offExecutor(std::function<Result()> job, std::function<void(Result, std::exception_ptr)> then)
    {
        handOff<Result>(m_runInBackground, std::move(job), std::move(then));
    }
    template <typename Result> CollectionSyncWait<Result> onBackground(std::function<Result()> job)
    {
        return awaitOn<Result>(m_runInBackground, std::move(job));
    }
    // onBackground on the sync state's lane: a write of the state handed over after another lands after it.
    template <typename Result> CollectionSyncWait<Result> onStateWrites(std::function<Result()> job)
    {
        return awaitOn<Result>([lane = m_stateWrites](std::function<void()> work) { lane.run(std::move(work)); },
                               std::move(job));
    }
    // Goes on at the executor's next turn.
    CollectionSyncWait<bool> yieldToExecutor();
    // A failed waiter goes on at the executor's next turn, not inside the path that failed it: the failing path
    // finishes first (a new transfer has its generation, a cancel its phase) and the run then reports on that state.
    template <typename Value> void resumeLaterWithError(CollectionSyncWaiter<Value> waiter, std::exception_ptr failure)
    {
        m_state.markChanged();
        onExecutor([waiter = std::move(waiter), failure = std::move(failure)] { waiter(std::nullopt, failure); });
    }
    // Runs `callback` on the executor after `delay` unless the handle is dropped first; the callback checks the
    // owner itself.
    std::unique_ptr<TimerSource::Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback)
    {
        return m_timers.schedule(delay, std::move(callback));
    }

private:
    template <typename Result>
    void handOff(const BackgroundRunner& runner, std::function<Result()> job,
                 std::function<void(Result, std::exception_ptr)> then);
    template <typename Result> CollectionSyncWait<Result> awaitOn(BackgroundRunner runner, std::function<Result()> job)
    {
        return CollectionSyncWait<Result>(
            [this, runner = std::move(runner), job = std::move(job)](CollectionSyncWaiter<Result> resume) {
                handOff<Result>(runner, job, [resume = std::move(resume)](Result result, std::exception_ptr failure) {
                    failure ? resume(std::nullopt, failure) : resume(std::move(result), nullptr);
                });
            });
    }

    SerialExecutor& m_executor;
    TimerSource& m_timers;
    BackgroundRunner m_runInBackground;
    LocalCollectionSessionState& m_state;
    SerialBackgroundLane m_stateWrites;
    std::weak_ptr<const void> m_owner;
};

template <typename Result>
inline void LocalCollectionSessionScheduler::handOff(const BackgroundRunner& runner, std::function<Result()> job,
                                                     std::function<void(Result, std::exception_ptr)> then)
{
    runner([owner = m_owner, &executor = m_executor, &state = m_state, job = std::move(job),
            then = std::move(then)]() mutable {
        Result result{};
        std::exception_ptr failure;
        try {
            result = job();
        } catch (...) {
            failure = std::current_exception();
        }
        // Moved, so what the answer holds is let go on the executor.
        executor.post([owner, &state, then = std::move(then), result = std::move(result),
                       failure = std::move(failure)]() mutable {
            if (const auto alive = owner.lock()) {
                then(result, failure);
                state.publishChanges();
            }
        });
    });
}

} // namespace tessavane
