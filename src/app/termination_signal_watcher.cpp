/*
 * Turns termination signals into an ordinary callback on the Qt event loop. The signal handler
 * only writes a byte to a pipe; a socket notifier on the other end wakes readSignal, which puts
 * the earlier handlers back and then calls onSignal, so one watcher reports at most once. The
 * pipe's write end is shared with the handler through a process-wide atomic.
 */
#include "app/termination_signal_watcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace tessavane {
namespace {

constexpr std::size_t watchedCount = std::size(TerminationSignalWatcher::watchedSignals);

// Read by the handler: a lock-free atomic is safe to read there.
std::atomic<int> signalPipeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe calls only.
extern "C" void writeSignalNumber(int signalNumber)
{
    // The interrupted code may be about to read errno, and write can change it.
    const int savedErrno = errno;
    const int writeEnd = signalPipeWriteEnd.load(std::memory_order_relaxed);
    if (writeEnd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

std::system_error lastSystemError(const char* what)
{
    return std::system_error(errno, std::generic_category(), what);
}

} // namespace

struct TerminationSignalWatcher::State {
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction previous[watchedCount] = {};
    bool installed[watchedCount] = {};

    // Also runs when the constructor throws after the pipe is open, so neither end leaks.
    ~State()
    {
        for (const int end : {readEnd, writeEnd}) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
};

TerminationSignalWatcher::TerminationSignalWatcher(std::function<void()> onSignal, QObject* parent)
    : QObject(parent)
    , m_state(std::make_unique<State>())
    , m_onSignal(std::move(onSignal))
{
    int ends[2];
    // Non-blocking at both ends: the handler cannot hang on a full pipe, and the loop in
    // readSignal ends once the pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw lastSystemError("signal pipe");
    }
    m_state->readEnd = ends[0];
    m_state->writeEnd = ends[1];
    int expected = -1;
    // Succeeds only while the value is -1, which limits the process to one watcher at a time.
    if (!signalPipeWriteEnd.compare_exchange_strong(expected, m_state->writeEnd)) {
        throw std::logic_error("Another termination signal watcher exists");
    }
    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < watchedCount; ++index) {
        if (::sigaction(watchedSignals[index], &action, &m_state->previous[index]) != 0) {
            // Captured first, since the calls in restoreHandlers may overwrite errno. If the
            // second signal fails, only the first is put back, because installed marks just that
            // one.
            const auto failure = lastSystemError("signal handler");
            restoreHandlers();
            signalPipeWriteEnd = -1;
            throw failure;
        }
        m_state->installed[index] = true;
    }
    m_notifier = new QSocketNotifier(m_state->readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignalWatcher::readSignal);
}

TerminationSignalWatcher::~TerminationSignalWatcher()
{
    restoreHandlers();
    signalPipeWriteEnd = -1;
    // Before its pipe closes.
    delete m_notifier;
}

void TerminationSignalWatcher::readSignal()
{
    unsigned char bytes[16];
    bool signalled = false;
    // Empties the pipe, so several signals cause one callback: 20 waiting bytes are read as 16,
    // then 4, then the read fails and the loop ends.
    while (::read(m_state->readEnd, bytes, sizeof bytes) > 0) {
        signalled = true;
    }
    if (!signalled) {
        return;
    }
    // Done before the callback, so a second signal during a slow shutdown meets the earlier
    // action, which by default ends the process.
    restoreHandlers();
    if (m_onSignal) {
        m_onSignal();
    }
}

void TerminationSignalWatcher::restoreHandlers()
{
    for (std::size_t index = 0; index < watchedCount; ++index) {
        if (m_state->installed[index]) {
            ::sigaction(watchedSignals[index], &m_state->previous[index], nullptr);
            m_state->installed[index] = false;
        }
    }
}

} // namespace tessavane
