/*
 * Queues transport events under one mutex and hands them to the handler from tasks posted to the
 * executor. push() and yield() append, and schedule() posts a delivery only if none is pending, a
 * handler is set and something is queued. deliverOne() takes the front event, runs the handler
 * unlocked and schedules the next. The shared State is held weakly by those tasks, so a task that
 * runs after the stream is gone does nothing.
 */
#include "services/peer_link/peer_link_event_stream.h"

#include "foundation/concurrency/serial_executor.h"

#include <algorithm>

namespace tessavane {
namespace {

bool isPreview(const PeerLinkTransportEvent& event)
{
    return std::holds_alternative<PeerLinkTransportEvents::PreviewFrame>(event);
}

} // namespace

struct PeerLinkEventStream::State {
    std::mutex mutex;
    std::condition_variable roomMade;
    std::deque<PeerLinkTransportEvent> queued;
    Handler handler;
    bool deliveryScheduled = false;
    bool closed = false;
    std::size_t droppedPreviews = 0;
    std::size_t waiting = 0;
    SerialExecutor* executor = nullptr;

    // One event per task, so other work on the executor runs between events.
    static void schedule(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock)
    {
        if (state->deliveryScheduled || !state->handler || state->queued.empty() || state->closed) {
            return;
        }
        // Set before the mutex is released around post(), so a push() that slips in meanwhile does
        // not post a second task.
        state->deliveryScheduled = true;
        std::weak_ptr<State> weak = state;
        lock.unlock();
        state->executor->post([weak] {
            if (const auto alive = weak.lock()) {
                alive->deliverOne(alive);
            }
        });
        lock.lock();
    }

    void deliverOne(const std::shared_ptr<State>& self)
    {
        std::unique_lock guard(mutex);
        deliveryScheduled = false;
        if (closed || queued.empty() || !handler) {
            return;
        }
        auto event = std::move(queued.front());
        queued.pop_front();
        // The copy lets consume() replace the handler while this one runs, and with the mutex free
        // the handler can call yield().
        auto current = handler;
        guard.unlock();
        roomMade.notify_all();
        current(event);
        guard.lock();
        schedule(self, guard);
    }

    // Drops the oldest waiting preview frame; false when none waits.
    bool dropOldestPreview()
    {
        const auto found = std::find_if(queued.begin(), queued.end(), isPreview);
        if (found == queued.end()) {
            return false;
        }
        queued.erase(found);
        ++droppedPreviews;
        return true;
    }
};

// A capacity of 0 becomes 1; with 0 even an empty queue would count as full and a push() of
// anything but a preview would wait until close().
PeerLinkEventStream::PeerLinkEventStream(SerialExecutor& executor, std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 1))
    , m_state(std::make_shared<State>())
{
    m_state->executor = &executor;
}

PeerLinkEventStream::~PeerLinkEventStream()
{
    close();
}

bool PeerLinkEventStream::push(PeerLinkTransportEvent event)
{
    std::unique_lock lock(m_state->mutex);
    while (!m_state->closed && m_state->queued.size() >= m_capacity) {
        // One drop is enough even when yield() has overfilled the queue: with capacity 64 and 70
        // queued, dropping one and appending one leaves 70.
        if (m_state->dropOldestPreview()) {
            break;
        }
        if (isPreview(event)) {
            // Reports true although the frame is gone, because false tells the link thread that
            // the stream is closed.
            ++m_state->droppedPreviews;
            return true;
        }
        ++m_state->waiting;
        m_state->roomMade.wait(lock);
        --m_state->waiting;
    }
    if (m_state->closed) {
        return false;
    }
    m_state->queued.push_back(std::move(event));
    scheduleDelivery(lock);
    return true;
}

void PeerLinkEventStream::yield(PeerLinkTransportEvent event)
{
    std::unique_lock lock(m_state->mutex);
    if (m_state->closed) {
        return;
    }
    m_state->queued.push_back(std::move(event));
    scheduleDelivery(lock);
}

void PeerLinkEventStream::consume(Handler handler)
{
    std::unique_lock lock(m_state->mutex);
    m_state->handler = std::move(handler);
    scheduleDelivery(lock);
}

void PeerLinkEventStream::close()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
        // Emptied under the same lock that sets closed, so a delivery already posted finds nothing
        // to hand over.
        m_state->queued.clear();
    }
    m_state->roomMade.notify_all();
}

std::size_t PeerLinkEventStream::droppedPreviewFrames() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->droppedPreviews;
}

std::size_t PeerLinkEventStream::waitingPushes() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->waiting;
}

void PeerLinkEventStream::scheduleDelivery(std::unique_lock<std::mutex>& lock)
{
    State::schedule(m_state, lock);
}

} // namespace tessavane
