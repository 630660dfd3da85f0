#include "foundation/checksum/trailing_file_sha256.h"

#include "foundation/checksum/checksum.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace tessavane::Checksum {
namespace {

constexpr std::int64_t readBytes = 1024 * 1024;
// Read on the asking thread: a small file whole, or what the thread had not reached.
constexpr std::int64_t inlineReadBytes = 256 * 1024;

} // namespace

TrailingFileSHA256::TrailingFileSHA256(const std::filesystem::path& file)
    : m_descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
    , m_failed(m_descriptor < 0)
{
}

TrailingFileSHA256::~TrailingFileSHA256()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

void TrailingFileSHA256::written(std::int64_t bytes)
{
    {
        std::lock_guard lock(m_mutex);
        if (bytes <= m_written) {
            return;
        }
        const bool wakes = bytes - m_hashed >= readBytes && m_written - m_hashed < readBytes;
        m_written = bytes;
        if (!m_worker.joinable() && !m_failed && !m_wanted && bytes >= threadThreshold) {
            m_worker = std::thread([this] { run(); });
        }
        if (!wakes) {
            return;
        }
    }
    m_changed.notify_all();
}

std::optional<std::string> TrailingFileSHA256::hexDigest(std::int64_t bytes)
{
    std::unique_lock lock(m_mutex);
    if (m_failed || bytes > m_written || m_wanted) {
        return std::nullopt;
    }
    m_wanted = bytes;
    if (m_worker.joinable()) {
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_failed || m_handedOver; });
    }
    if (m_failed || m_hashed > bytes) {
        return std::nullopt;
    }
    const auto from = m_hashed;
    lock.unlock();
    return hashRest(from, bytes);
}

std::optional<std::string> TrailingFileSHA256::hashRest(std::int64_t from, std::int64_t bytes)
{
    const auto length = static_cast<std::size_t>(std::min(bytes - from, inlineReadBytes));
    const auto buffer = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(length, 1));
    for (std::int64_t offset = from; offset < bytes;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(bytes - offset, inlineReadBytes));
        auto read = ::pread(m_descriptor, buffer.get(), wanted, static_cast<off_t>(offset));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            return std::nullopt;
        }
        m_stream.update(std::string_view(buffer.get(), static_cast<std::size_t>(read)));
        offset += read;
    }
    return m_stream.hexDigest();
}

void TrailingFileSHA256::run()
{
    // Only the time other threads leave: a core running nothing else counts as free for a thread that wakes, which
    // takes it at once. What the hash has not reached when its digest is asked is the asker's, at its own priority.
    const sched_param lowest{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
    // Left unfilled: a small file touches only the pages it reads into.
    const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(readBytes));
    std::unique_lock lock(m_mutex);
    while (true) {
        // Woken for a whole read's worth at a time rather than for every write, until the digest is wanted.
        m_changed.wait(lock, [&] { return m_stopping || m_failed || m_wanted || m_written - m_hashed >= readBytes; });
        if (m_stopping || m_failed) {
            return;
        }
        if (m_wanted) {
            m_handedOver = true;
            lock.unlock();
            m_changed.notify_all();
            return;
        }
        const auto offset = m_hashed;
        const auto length = std::min(m_written - offset, readBytes);
        lock.unlock();
        auto read = ::pread(m_descriptor, buffer.get(), static_cast<std::size_t>(length), static_cast<off_t>(offset));
        while (read < 0 && errno == EINTR) {
            read = ::pread(m_descriptor, buffer.get(), static_cast<std::size_t>(length), static_cast<off_t>(offset));
        }
        if (read > 0) {
            m_stream.update(std::string_view(buffer.get(), static_cast<std::size_t>(read)));
        }
        lock.lock();
        if (read <= 0) {
            // A file shorter than reported written, or unreadable: the caller reads it whole instead.
            m_failed = true;
            lock.unlock();
            m_changed.notify_all();
            return;
        }
        m_hashed += read;
    }
}

} // namespace tessavane::Checksum
