#pragma once

#include "foundation/checksum/checksum.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessavane::Checksum {

// SHA-256 of bytes handed over piece by piece, hashed on a thread of its own, so whoever produces the bytes (an
// inflater writing a file, say) goes on while they are hashed instead of reading them again afterwards. Pieces are
// gathered into blocks of 1 MiB, reused once hashed; at most `queuedBytes` wait at once, and a producer that gets that
// far ahead waits for the hash.
class ConcurrentSHA256 {
public:
    using BlockObserver = std::function<void(std::string_view block)>;
    static constexpr std::size_t defaultQueuedBytes = 8 * 1024 * 1024;

    // `alongside`, when given, sees every block on the hash's thread, in order, after it is hashed: a second sum of
    // the same bytes (a CRC, say) costs its producer nothing. What it computes may be read once hexDigest() returned.
    explicit ConcurrentSHA256(std::size_t queuedBytes = defaultQueuedBytes, BlockObserver alongside = {});
    // Ends the thread, dropping whatever still waits.
    ~ConcurrentSHA256();
    ConcurrentSHA256(const ConcurrentSHA256&) = delete;
    ConcurrentSHA256& operator=(const ConcurrentSHA256&) = delete;

    void update(std::string_view data);
    // 64 lowercase hexadecimal digits, once every piece is hashed; the hash is used up.
    std::string hexDigest();

private:
    void takeSpareBlock();
    void handFilledBlock();
    void hand(std::string block);
    void run();

    const std::size_t m_queuedBytes;
    const BlockObserver m_alongside;
    SHA256Stream m_stream;
    std::string m_filling;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_blocks;
    std::vector<std::string> m_spare;
    std::size_t m_waitingBytes = 0;
    bool m_finished = false;
    bool m_abandoned = false;
    std::thread m_worker;
};

} // namespace tessavane::Checksum
