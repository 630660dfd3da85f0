#include "foundation/concurrency/background_work.h"

namespace tessavane {

struct BackgroundWork::Ticket::State {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    bool closed = false;
    // The tickets': a job that finds it cancelled drops its result, as nobody is left to take it.
    CancellationToken cancellation;
    // The long waits' and requests', cancelled first on the way out while results are still delivered.
    CancellationToken waits;
};

BackgroundWork::Ticket::Ticket(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

BackgroundWork::Ticket::~Ticket()
{
    if (!m_state) {
        return;
    }
    {
        std::lock_guard lock(m_state->mutex);
        --m_state->running;
    }
    m_state->ended.notify_all();
}

const CancellationToken& BackgroundWork::Ticket::cancellation() const
{
    return m_state->cancellation;
}

BackgroundWork::BackgroundWork()
    : m_state(std::make_shared<Ticket::State>())
{
}

BackgroundWork::~BackgroundWork()
{
    closeAndWait();
}

std::optional<BackgroundWork::Ticket> BackgroundWork::admit()
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->closed) {
        return std::nullopt;
    }
    ++m_state->running;
    return Ticket(m_state);
}

bool BackgroundWork::isClosed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}

const CancellationToken& BackgroundWork::cancellation() const
{
    return m_state->waits;
}

void BackgroundWork::cancelWaits()
{
    m_state->waits.cancel();
}

void BackgroundWork::close()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
    }
    // Outside the lock: what the cancellation wakes may give its ticket back at once.
    m_state->waits.cancel();
    m_state->cancellation.cancel();
}

void BackgroundWork::closeAndWait()
{
    close();
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(lock, [&] { return m_state->running == 0; });
}

void BackgroundWork::waitUntilIdle()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(lock, [&] { return m_state->running == 0; });
}

} // namespace tessavane
