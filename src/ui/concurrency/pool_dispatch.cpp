/*
 * Builds a dispatcher that admits a job, runs it on the pool and posts its completion, holding the
 * job's ticket throughout.
 */
#include "ui/concurrency/pool_dispatch.h"

#include "ui/concurrency/thread_pool_start.h"

namespace tessavane {

PoolDispatch poolDispatchCompletingOnMainThread(std::shared_ptr<BackgroundWork> background)
{
    return [background = std::move(background)](std::function<void()> work, std::function<void()> completion) {
        std::shared_ptr<BackgroundWork::Ticket> ticket;
        if (background) {
            auto admitted = background->admit();
            if (!admitted) {
                return;
            }
            // `std::function` needs a copyable callable, so the ticket is shared rather than moved
            // into the job.
            ticket = std::make_shared<BackgroundWork::Ticket>(std::move(*admitted));
        }
        startOnThreadPool(
            [ticket = std::move(ticket), work = std::move(work), completion = std::move(completion)]() mutable {
                work();
                // What the work holds goes before its ticket, so nothing of it outlives the owner's wait.
                work = nullptr;
                if (!ticket || !ticket->cancellation().isCancelled()) {
                    postToMainThread(std::move(completion));
                }
                // After a cancellation the completion was not posted and still holds its captures;
                // they go before the ticket too.
                completion = nullptr;
                ticket.reset();
            });
    };
}

} // namespace tessavane
