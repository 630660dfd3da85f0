#pragma once

#include "models/peer_link/peer_link_transport_event.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tessavane {

class SerialExecutor;

// The one stream of a transport's events, in the order they happened, handed to one consumer on its executor one
// event per task. It holds a bounded number: a link thread offering an event while it is full waits, so that a
// connection stops reading its socket until the consumer catches up. Preview frames go first: a full stream drops a
// waiting preview frame to make room, and a preview frame that finds no room is dropped itself. Events yielded never
// wait.
class PeerLinkEventStream {
public:
    using Handler = std::function<void(PeerLinkTransportEvent&)>;

    explicit PeerLinkEventStream(SerialExecutor& executor, std::size_t capacity = 64);
    ~PeerLinkEventStream();
    PeerLinkEventStream(const PeerLinkEventStream&) = delete;
    PeerLinkEventStream& operator=(const PeerLinkEventStream&) = delete;

    // From a link thread; false once the stream is closed (the event is then dropped).
    bool push(PeerLinkTransportEvent event);
    // From the executor, or a thread the executor may be waiting for.
    void yield(PeerLinkTransportEvent event);

    // The one consumer; events that came before it wait for it.
    void consume(Handler handler);
    // Wakes waiting link threads and delivers nothing more.
    void close();

    std::size_t capacity() const { return m_capacity; }
    // Preview frames dropped for want of room.
    std::size_t droppedPreviewFrames() const;
    // Link threads waiting for room now.
    std::size_t waitingPushes() const;

private:
    struct State;
    void scheduleDelivery(std::unique_lock<std::mutex>& lock);

    std::size_t m_capacity;
    std::shared_ptr<State> m_state;
};

} // namespace tessavane
