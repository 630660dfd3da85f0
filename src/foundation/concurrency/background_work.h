#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace tessavane {

// The jobs an owner hands to other threads (a thread pool, a worker it awaits), counted so that the owner can refuse
// new ones, cancel the running ones and wait for them to end before what they touch is destroyed.
class BackgroundWork {
public:
    // Held by a job while it runs; its end is counted when the ticket goes.
    class Ticket {
    public:
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&&) noexcept = default;
        ~Ticket();
        // Cancelled once the owner closes.
        const CancellationToken& cancellation() const;

    private:
        friend class BackgroundWork;
        struct State;
        explicit Ticket(std::shared_ptr<State> state);
        std::shared_ptr<State> m_state;
    };

    BackgroundWork();
    // Closes and waits.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // A ticket for a job about to start; none once closed, and the job is then not started.
    std::optional<Ticket> admit();
    bool isClosed() const;
    // Cancelled when the owner closes or cancels the waits: long waits and requests of its jobs take it.
    const CancellationToken& cancellation() const;
    // Cancels the token above while jobs are still admitted and their results delivered: what awaits a job resumes,
    // so nothing holding the owner is left suspended for good. A quit's first step.
    void cancelWaits();
    // Refuses new jobs and cancels the token, so the running ones end their waits and requests; returns at once.
    void close();
    // Closes and returns once every admitted job has given its ticket back. A job must not wait for the thread that
    // closes.
    void closeAndWait();
    // Returns once no admitted job runs, admitting new ones all along: for a register of the whole process.
    void waitUntilIdle();

private:
    std::shared_ptr<Ticket::State> m_state;
};

// Runs `work` under a ticket of `background`, with the register's cancellation, so that closing it or cancelling its
// waits cancels the work; without a register the work runs uncancellable. Once the register is closed the work is not
// started.
template <typename Work> auto runAdmitted(BackgroundWork* background, Work&& work)
{
    std::optional<BackgroundWork::Ticket> ticket;
    if (background) {
        ticket = background->admit();
        if (!ticket) {
            throw AppError::cancelled();
        }
    }
    const CancellationToken cancellation = background ? background->cancellation() : CancellationToken();
    return work(cancellation);
}

} // namespace tessavane
