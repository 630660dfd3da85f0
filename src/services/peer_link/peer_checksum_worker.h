#pragma once

#include "foundation/checksum/checksum.h"
#include "models/peer_link/peer_link_records.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tessavane {

// Takes the SHA-256 of the files a connection receives on a thread of its own, so the connection reads the next
// file while the last one's checksum is still being taken. Work runs in the order it is given; whoever gives it waits
// while more than `backlogLimit` bytes are still to be hashed, so a fast peer cannot make it hold more.
class PeerChecksumWorker {
public:
    using Digested = std::function<void(const std::string& hexDigest)>;

    PeerChecksumWorker();
    // Hashes what was given before it ends.
    ~PeerChecksumWorker();
    PeerChecksumWorker(const PeerChecksumWorker&) = delete;
    PeerChecksumWorker& operator=(const PeerChecksumWorker&) = delete;

    // Adds `bytes` from offset `skip` on to `stream`.
    void update(std::shared_ptr<Checksum::SHA256Stream> stream, PeerLinkBytes bytes, std::size_t skip);
    // Once everything given before is hashed, calls `digested` with the stream's digest, on the worker's thread.
    void finish(std::shared_ptr<Checksum::SHA256Stream> stream, Digested digested);

    static constexpr std::size_t backlogLimit = 8 * 1024 * 1024;

private:
    struct Work {
        std::shared_ptr<Checksum::SHA256Stream> stream;
        PeerLinkBytes bytes;
        std::size_t skip = 0;
        Digested digested;
    };

    void give(Work work);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_given;
    std::condition_variable m_roomMade;
    std::deque<Work> m_work;
    std::size_t m_backlog = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tessavane
