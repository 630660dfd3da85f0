#include "services/phone_collection_sync/local_collection_session_scheduler.h"

namespace tessavane {

LocalCollectionSessionScheduler::LocalCollectionSessionScheduler(SerialExecutor& executor, TimerSource& timers,
                                                                 BackgroundRunner runInBackground,
                                                                 LocalCollectionSessionState& state,
                                                                 std::optional<SerialBackgroundLane> stateWrites)
    : m_executor(executor)
    , m_timers(timers)
    , m_runInBackground(std::move(runInBackground))
    , m_state(state)
    , m_stateWrites(stateWrites ? *stateWrites : SerialBackgroundLane(m_runInBackground))
{
}

void LocalCollectionSessionScheduler::onExecutor(std::function<void()> work)
{
    m_executor.post([owner = m_owner, &state = m_state, work = std::move(work)] {
        if (const auto alive = owner.lock()) {
            work();
            state.publishChanges();
        }
    });
}

CollectionSyncWait<bool> LocalCollectionSessionScheduler::yieldToExecutor()
{
    return CollectionSyncWait<bool>([this](CollectionSyncWaiter<bool> resume) {
        onExecutor([resume = std::move(resume)] { resume(true, nullptr); });
    });
}

} // namespace tessavane
