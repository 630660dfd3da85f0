/*
 * Runs a batch as a coroutine that alternates between writing a chunk and yielding to the event
 * loop. Each run has its own shared Batch, whose flag cancels it and whose identity against
 * m_current tells whether it still owns the progress. The coroutine can outlive the runner, so
 * after each suspension in runRanges() it checks `self` before touching a member. Success, failure
 * and cancellation all end in the same reload and banner.
 */
#include "features/collection/desktop_batch_edit_runner.h"

#include "features/collection/undo_registrar.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "models/collection/desktop_batch_result_banner.h"
#include "models/feedback/user_action_feedback.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/detached.h"
#include "ui/properties/assign_property.h"

#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace tessavane {
namespace {

// Even a zero timer fires only from the event loop, so pending events get a turn before the
// coroutine resumes.
QCoro::Task<void> yieldToMainThread()
{
    auto yield = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await yield;
}

} // namespace

DesktopBatchEditRunner::DesktopBatchEditRunner(UserActionFeedbackCenter* feedback, Reload reload, QObject* parent)
    : QObject(parent)
    , m_feedback(feedback)
    , m_reload(std::move(reload))
{
}

DesktopBatchEditRunner::~DesktopBatchEditRunner() = default;

QCoro::Task<UserActionBulkResult> DesktopBatchEditRunner::runRanges(Kind kind, std::int64_t total, std::size_t count,
                                                                    RangeWrite write)
{
    // The earlier batch keeps its own flag through its shared pointer, so replacing m_current
    // below does not undo the cancel.
    if (m_current) {
        m_current->cancelled = true;
    }
    auto batch = std::make_shared<Batch>();
    m_current = batch;
    setProgress(DesktopBatchProgress{.kind = kind, .total = total, .completed = 0, .cancellable = true});

    QPointer<DesktopBatchEditRunner> self(this);
    // The batch starts after the caller's current step, so a cancel issued right after starting it is honoured
    // before the first chunk.
    auto start = yieldToMainThread();
    co_await start;
    if (!self) {
        co_return UserActionBulkResult{};
    }

    std::int64_t written = 0;
    UserActionBulkResult outcome;
    bool stopped = false;
    for (std::size_t begin = 0; begin < count; begin += chunkSize) {
        if (batch->cancelled) {
            outcome = {.succeeded = written, .failed = 0, .cancelled = true};
            stopped = true;
            break;
        }
        // The last chunk may be short: 120 identifiers run as 0–50, 50–100 and 100–120.
        const auto end = std::min(count, begin + chunkSize);
        std::exception_ptr failure;
        try {
            auto chunk = write(begin, end);
            co_await chunk;
        } catch (...) {
            // The exception is only stored here, so that the check for a destroyed runner comes
            // first on success and failure alike.
            failure = std::current_exception();
        }
        if (!self) {
            co_return UserActionBulkResult{};
        }
        if (failure) {
            UserFacingFailure::log(failure, "desktop_batch");
            // Everything not yet written counts as failed, including chunks never tried: if the
            // second chunk of 120 identifiers throws, the result is 50 succeeded and 70 failed.
            outcome = {.succeeded = written, .failed = static_cast<std::int64_t>(count) - written, .cancelled = false};
            stopped = true;
            break;
        }
        const auto length = static_cast<std::int64_t>(end - begin);
        written += length;
        if (m_current == batch && m_progress) {
            auto progress = *m_progress;
            progress.completed += length;
            setProgress(progress);
        }
        // Lets the banner redraw between chunks.
        auto yield = yieldToMainThread();
        co_await yield;
        if (!self) {
            co_return UserActionBulkResult{};
        }
    }
    // A cancel that arrives after the last chunk is no longer looked at, so the batch counts as
    // complete. With no identifiers the loop is skipped and the result is all zeros.
    if (!stopped) {
        outcome = {.succeeded = written, .failed = 0, .cancelled = false};
    }

    if (m_current == batch) {
        setProgress(std::nullopt);
    }
    // Stopped batches reload too, because their earlier chunks have already been written.
    if (m_reload) {
        auto reload = m_reload();
        co_await reload;
        if (!self) {
            co_return outcome;
        }
    }
    presentResult(outcome, kind);
    co_return outcome;
}

void DesktopBatchEditRunner::cancelBatch()
{
    // m_current stays set after a batch ends, so a late cancel merely marks a finished batch.
    if (m_current) {
        m_current->cancelled = true;
    }
}

void DesktopBatchEditRunner::registerUndo(std::string_view nameKey, std::function<QCoro::Task<void>()> undo)
{
    if (!m_undo) {
        return;
    }
    m_undo->registerUndo(L10n::text(nameKey), [undo = std::move(undo)] {
        // Nobody awaits the restore; it finishes on the main thread by itself.
        detached(
            [](std::function<QCoro::Task<void>()> restore) -> QCoro::Task<void> {
                // The callable arrives as a parameter because parameters live in the coroutine
                // frame; a capture would belong to the temporary lambda and dangle once the
                // coroutine suspends.
                auto task = restore();
                co_await task;
            }(undo),
            "undo a collection batch edit");
    });
}

void DesktopBatchEditRunner::setProgress(std::optional<DesktopBatchProgress> progress)
{
    assignProperty(this, m_progress, std::move(progress), &DesktopBatchEditRunner::batchProgressChanged);
}

void DesktopBatchEditRunner::presentResult(const UserActionBulkResult& result, Kind kind)
{
    if (!m_feedback) {
        return;
    }
    auto banner = DesktopBatchResultBanner::make(result, kind);
    m_feedback->present(UserActionFeedback::make(banner.kind, std::move(banner.title)));
}

} // namespace tessavane
