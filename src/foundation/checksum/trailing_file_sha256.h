#pragma once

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
    std::optional<std::string> digestInline(std::int64_t bytes);

    int m_descriptor = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_written = 0;
    std::int64_t m_hashed = 0;
    std::optional<std::int64_t> m_wanted;
    bool m_failed = false;
    bool m_stopping = false;
    std::string m_digest;
    std::thread m_worker;
};

} // namespace tessavane::Checksum
