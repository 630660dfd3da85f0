/*
 * Splits one SHA-256 computation between a producer and a worker thread. The producer's update()
 * fills a block without locking, and hand() queues it under the mutex. run() takes blocks from the
 * front, so they are hashed in the order given, and returns their buffers for refilling. A single
 * condition variable signals new work, freed room and the end, so each wait tests its own
 * condition.
 */
#include "foundation/checksum/concurrent_sha256.h"

#include <algorithm>
#include <utility>

namespace tessavane::Checksum {
namespace {

constexpr std::size_t blockBytes = 1024 * 1024;

} // namespace

// A limit below one block is raised to 1 MiB. The worker is the last member declared, so
// everything run() uses exists before it starts.
ConcurrentSHA256::ConcurrentSHA256(std::size_t queuedBytes, BlockObserver alongside)
    : m_queuedBytes(std::max(queuedBytes, blockBytes))
    , m_alongside(std::move(alongside))
    , m_worker([this] { run(); })
{
}

ConcurrentSHA256::~ConcurrentSHA256()
{
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void ConcurrentSHA256::update(std::string_view data)
{
    while (!data.empty()) {
        // True at the start and after each hand-over, since the swap leaves a string without a
        // block's capacity.
        if (m_filling.capacity() < blockBytes) {
            takeSpareBlock();
        }
        const auto taken = std::min(data.size(), blockBytes - m_filling.size());
        m_filling.append(data.substr(0, taken));
        data.remove_prefix(taken);
        if (m_filling.size() == blockBytes) {
            handFilledBlock();
        }
    }
}

std::string ConcurrentSHA256::hexDigest()
{
    if (!m_filling.empty()) {
        handFilledBlock();
    }
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
    m_worker.join();
    // Needs no lock: the join has ended the only other user of the stream.
    return m_stream.hexDigest();
}

void ConcurrentSHA256::takeSpareBlock()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            m_filling = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    m_filling.clear();
    m_filling.reserve(blockBytes);
}

void ConcurrentSHA256::handFilledBlock()
{
    std::string block;
    block.swap(m_filling);
    hand(std::move(block));
}

void ConcurrentSHA256::hand(std::string block)
{
    std::unique_lock lock(m_mutex);
    // With the default 8 MiB, eight full blocks may wait and a ninth holds the producer until one
    // is taken.
    m_changed.wait(lock, [&] { return m_waitingBytes + block.size() <= m_queuedBytes || m_blocks.empty(); });
    m_waitingBytes += block.size();
    m_blocks.push_back(std::move(block));
    lock.unlock();
    m_changed.notify_all();
}

void ConcurrentSHA256::run()
{
    while (true) {
        std::string block;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_abandoned || m_finished || !m_blocks.empty(); });
            // Finishing still drains the queue first; abandoning leaves at once.
            if (m_abandoned || m_blocks.empty()) {
                return;
            }
            block = std::move(m_blocks.front());
            m_blocks.pop_front();
            m_waitingBytes -= block.size();
        }
        m_changed.notify_all();
        m_stream.update(block);
        if (m_alongside) {
            m_alongside(block);
        }
        // Hashed blocks are filled again rather than freed, so the pages of a block are touched once per hash
        // instead of once per megabyte hashed.
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(block));
    }
}

} // namespace tessavane::Checksum
