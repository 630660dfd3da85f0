#pragma once

#include "foundation/concurrency/background_work.h"
#include "ui/concurrency/thread_pool_start.h"

#include <functional>
#include <memory>

namespace tessavane {

// Runs a job on the thread pool while the container admits jobs; the container waits for it before anything goes.
// A job refused because the process is ending is dropped unanswered.
inline std::function<void(std::function<void()>)> poolRunner(const std::shared_ptr<BackgroundWork>& background)
{
    return [background](std::function<void()> job) {
        auto ticket = background->admit();
        if (!ticket) {
            return;
        }
        startOnThreadPool(
            [job = std::move(job), held = std::make_shared<BackgroundWork::Ticket>(std::move(*ticket))] { job(); });
    };
}

} // namespace tessavane
