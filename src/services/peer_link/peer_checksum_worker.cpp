/*
 * Runs a queue between threads: `give` waits for room and adds work under the mutex, and `run`
 * takes it out, hashes it unlocked and then frees its share of the backlog.
 */
#include "services/peer_link/peer_checksum_worker.h"

namespace tessavane {

// m_thread is declared last, so the mutex and queue that `run` uses exist before it starts.
PeerChecksumWorker::PeerChecksumWorker()
    : m_thread([this] { run(); })
{
}

PeerChecksumWorker::~PeerChecksumWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_given.notify_all();
    m_thread.join();
}

void PeerChecksumWorker::update(std::shared_ptr<Checksum::SHA256Stream> stream, PeerLinkBytes bytes, std::size_t skip)
{
    give({std::move(stream), std::move(bytes), skip, nullptr});
}

void PeerChecksumWorker::finish(std::shared_ptr<Checksum::SHA256Stream> stream, Digested digested)
{
    give({std::move(stream), {}, 0, std::move(digested)});
}

void PeerChecksumWorker::give(Work work)
{
    std::unique_lock lock(m_mutex);
    // Into an empty queue even a piece over the limit is let in; it would otherwise wait forever.
    m_roomMade.wait(lock, [&] { return m_backlog + work.bytes.size() <= backlogLimit || m_work.empty(); });
    m_backlog += work.bytes.size();
    m_work.push_back(std::move(work));
    m_given.notify_all();
}

void PeerChecksumWorker::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_given.wait(lock, [&] { return m_stopping || !m_work.empty(); });
        // Empty here means stopping, so work already queued is finished first.
        if (m_work.empty()) {
            return;
        }
        auto work = std::move(m_work.front());
        m_work.pop_front();
        lock.unlock();
        if (work.bytes.size() > work.skip) {
            work.stream->update(
                {reinterpret_cast<const char*>(work.bytes.data()) + work.skip, work.bytes.size() - work.skip});
        }
        if (work.digested) {
            work.digested(work.stream->hexDigest());
        }
        const auto hashed = work.bytes.size();
        // Frees the bytes before they leave the backlog count.
        work = {};
        lock.lock();
        m_backlog -= hashed;
        m_roomMade.notify_all();
    }
}

} // namespace tessavane
