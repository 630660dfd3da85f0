#pragma once

#include "foundation/concurrency/background_job_thread.h"
#include "foundation/concurrency/serial_executor.h"
#include "foundation/preferences/preference_store.h"
#include "services/feedback/executor_timer_source.h"
#include "services/peer_link/local_peer_runtime.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

namespace tessavane::testing {

// The desktop of a two-process test as the application has it: the shared link runtime on a TLS link bound to
// 127.0.0.1, its executor on a thread of its own and real timers, its defaults and link identity in `storage`. The
// class built on it owns the coordinator and lets it go in `shutDown`, before the runtime stops and what the
// runtime's sessions use is destroyed.
class LinkedDesktop {
public:
    // `browsePort` 0 browses on a port the system picks, a new one each time discovery starts again.
    explicit LinkedDesktop(std::filesystem::path storage, std::uint16_t browsePort = 0);
    ~LinkedDesktop();
    LinkedDesktop(const LinkedDesktop&) = delete;
    LinkedDesktop& operator=(const LinkedDesktop&) = delete;

    template <typename Work> auto call(Work&& work) -> decltype(work())
    {
        std::packaged_task<decltype(work())()> task(std::forward<Work>(work));
        auto result = task.get_future();
        m_executor.post([&task] { task(); });
        return result.get();
    }
    // Asks `predicate` on the executor until it holds or the phone's patience runs out.
    bool waitUntil(const std::function<bool()>& predicate);
    // Where the phone process finds this desktop's browse.
    std::uint16_t browsePort();

protected:
    // On the executor: `release` lets the coordinator go, then the runtime stops; then the executor ends. Once.
    void shutDown(const std::function<void()>& release);

    const std::filesystem::path& storage() const { return m_storage; }
    SerialExecutor& executor() { return m_executor; }
    TimerSource& timers() { return m_timers; }
    PreferenceStore& defaults() { return m_defaults; }
    // Database work off the executor, as the application's pool takes it: a long apply would hold the link's
    // keep-alive, and the phone would give the desktop up as silent.
    std::function<void(std::function<void()>)> backgroundRunner() { return m_background.runner(); }

private:
    std::filesystem::path m_storage;
    std::uint16_t m_browsePort;
    SerialTaskQueue m_executor;
    std::thread m_thread;
    ExecutorTimerSource m_timers{m_executor};
    PreferenceStore m_defaults{m_storage / "defaults.json"};
    BackgroundJobThread m_background;
    bool m_shutDown = false;

public:
    LocalPeerRuntime runtime;
};

} // namespace tessavane::testing
