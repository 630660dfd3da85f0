#include "services/scanning/scan_pipeline_timeout.h"

namespace tessavane {

ScanStageDeadline::ScanStageDeadline(TimerSource& timers, std::chrono::milliseconds limit, std::string stage,
                                     CancellationToken stageCancellation)
    : m_stage(std::move(stage))
    , m_expired(std::make_shared<bool>(false))
{
    // The flag is shared: the timer may outlive neither the deadline nor a moved-from handle, but it must not reach
    // into a destroyed deadline either.
    m_timer = timers.schedule(limit, [expired = m_expired, stageCancellation] {
        *expired = true;
        stageCancellation.cancel();
    });
}

ScanStageDeadline::~ScanStageDeadline()
{
    stop();
}

void ScanStageDeadline::stop()
{
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
}

void ScanStageDeadline::throwIfExpired()
{
    if (*m_expired) {
        stop();
        throw ScanPipelineError::timedOut(m_stage);
    }
}

void ScanStageDeadline::settle()
{
    throwIfExpired();
    stop();
}

void ScanStageDeadline::settleFailure(std::exception_ptr failure)
{
    throwIfExpired();
    stop();
    std::rethrow_exception(failure);
}

} // namespace tessavane
