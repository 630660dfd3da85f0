#pragma once

#include "foundation/checksum/checksum.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tessavane::Checksum {

// SHA-256 of a file being written front to back, read back on a thread of its own a little behind the writer: the
// writer never waits for the hash, no bytes are held twice in memory, and once the last byte is written only what
// the hash still trails by is left to read. The writer reports how far the file is written; the file may be renamed
// meanwhile (the open descriptor follows it). A file that stays below `threadThreshold` gets no thread: it is read
// when its digest is asked, which costs less than starting a thread per small file.
//
// The thread runs at the lowest priority, so on a busy machine it takes only the time the writer and its sender leave
// rather than holding either of them up; once the digest is asked it stops after the piece it is reading, and the
// asking thread hashes the rest at its own priority.
class TrailingFileSHA256 {
public:
    static constexpr std::int64_t threadThreshold = 4 * 1024 * 1024;

    explicit TrailingFileSHA256(const std::filesystem::path& file);
    // Ends the thread, leaving the rest unread.
    ~TrailingFileSHA256();
    TrailingFileSHA256(const TrailingFileSHA256&) = delete;
    TrailingFileSHA256& operator=(const TrailingFileSHA256&) = delete;

    // The first `bytes` of the file are written; a smaller count than before is ignored.
    void written(std::int64_t bytes);
    // The digest (64 lowercase hexadecimal digits) of the first `bytes`, once they are read and reported written;
    // none when the file could not be read or fewer bytes were reported. Asked once.
    std::optional<std::string> hexDigest(std::int64_t bytes);

private:
    void run();
    // Hashes the bytes from `from` to `bytes` into the stream on the asking thread.
    std::optional<std::string> hashRest(std::int64_t from, std::int64_t bytes);

    int m_descriptor = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_written = 0;
    std::int64_t m_hashed = 0;
    std::optional<std::int64_t> m_wanted;
    bool m_failed = false;
    bool m_stopping = false;
    // Set by the thread as it ends on a wanted digest: the stream and `m_hashed` are the asker's from then on.
    bool m_handedOver = false;
    SHA256Stream m_stream;
    std::thread m_worker;
};

} // namespace tessavane::Checksum
