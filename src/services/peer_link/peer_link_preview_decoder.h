/*
 * Runs jobs on one worker thread and keeps only the newest one waiting. run() starts the thread on
 * first use and stop() ends it for good, with the mutex guarding what both sides share.
 */
#pragma once

#include "services/peer_link/peer_camera_controller.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tessavane {

// Decodes one preview frame at a time away from the executor; its thread ends before the controller does.
struct PeerCameraController::PreviewDecoder {
    using Job = std::function<void()>;

    ~PreviewDecoder() { stop(); }

    void run(Job job)
    {
        std::lock_guard lock(mutex);
        if (stopping) {
            return;
        }
        // Replaces a job not yet started: if jobs 2 and 3 arrive while 1 runs, 2 is never run.
        pending = std::move(job);
        if (!thread.joinable()) {
            thread = std::thread([this] { work(); });
        }
        changed.notify_all();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            pending.reset();
        }
        changed.notify_all();
        // Joined without the mutex, which the worker needs to see stopping; a running job is
        // finished first.
        if (thread.joinable()) {
            thread.join();
        }
    }

private:
    void work()
    {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return stopping || pending.has_value(); });
            if (stopping) {
                return;
            }
            auto job = std::move(*pending);
            pending.reset();
            // Unlocked while the job runs, so run() does not wait for a decode.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Job> pending;
    bool stopping = false;
    std::thread thread;
};

} // namespace tessavane
