#pragma once

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

namespace tessavane::testing {

// A disk that is full past `bytes`: while it lives, no file this process writes grows beyond that size, and a write
// past it fails with an error instead of stopping the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_original);
        rlimit limited = m_original;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_original);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*m_previousHandler)(int);
    rlimit m_original{};
};

} // namespace tessavane::testing
