/*
 * Runs a user action and shows its progress and outcome as banners of one center. `perform`
 * resolves its texts and hands them to `performWithTexts`, which awaits the work, turns its
 * exceptions into a result and presents through the controller. The controller's change handler
 * emits `currentChanged`, which the overlays follow.
 */
#include "features/feedback/user_action_feedback_center.h"

#include "features/feedback/qt_timer_source.h"
#include "foundation/concurrency/cancellation.h"
#include "services/feedback/user_facing_failure.h"

#include <QPointer>

namespace tessavane {

UserActionFeedbackCenter::UserActionFeedbackCenter(QObject* parent)
    : UserActionFeedbackCenter(std::make_shared<QtTimerSource>(), parent)
{
}

UserActionFeedbackCenter::UserActionFeedbackCenter(std::shared_ptr<TimerSource> timers, QObject* parent)
    : QObject(parent)
    , m_controller(std::move(timers))
{
    m_controller.setChangeHandler([this] { emit currentChanged(); });
}

UserActionFeedbackCenter& UserActionFeedbackCenter::uninjected()
{
    // Never destroyed: views may reach it until the process ends.
    static auto* const center = new UserActionFeedbackCenter();
    return *center;
}

QCoro::Task<bool> UserActionFeedbackCenter::perform(std::optional<LocalizableResource> progress,
                                                    LocalizableResource success, LocalizableResource failure,
                                                    std::string operation, Work work)
{
    std::optional<std::string> progressText;
    if (progress) {
        progressText = progress->resolve();
    }
    // The texts are resolved before the work starts; after the await only the result is passed on,
    // so a center destroyed meanwhile is not touched here.
    std::string successText = success.resolve();
    std::string failureText = failure.resolve();
    co_return co_await performWithTexts(std::move(progressText), std::move(successText), std::move(failureText),
                                        std::move(operation), std::move(work));
}

QCoro::Task<bool> UserActionFeedbackCenter::performWithTexts(std::optional<std::string> progress, std::string success,
                                                             std::string failure, std::string operation, Work work)
{
    if (progress) {
        present(UserActionFeedback{UUID::random(), UserActionFeedbackKind::progress, std::move(*progress), {}});
    }
    // The window, and its center with it, may close while the work runs.
    const QPointer<UserActionFeedbackCenter> self(this);
    std::exception_ptr failed;
    bool cancelled = false;
    try {
        // `work` is held in this coroutine's frame, so what it captured lives until the awaited
        // task ends.
        co_await work();
    } catch (const CancellationError&) {
        // Must be caught before the general handler, which would report the cancellation as an
        // error.
        cancelled = true;
    } catch (...) {
        failed = std::current_exception();
    }
    if (cancelled) {
        // Another kind of banner that took the place of the progress banner stays.
        if (self && self->current() && self->current()->kind == UserActionFeedbackKind::progress) {
            self->dismiss();
        }
        co_return false;
    }
    if (failed) {
        // Logged even when the center has gone; only the banner needs it.
        UserFacingFailure::log(failed, operation);
        if (self) {
            self->presentError(std::move(failure), UserFacingFailure::detail(failed));
        }
        co_return false;
    }
    if (self) {
        self->present(UserActionFeedback{UUID::random(), UserActionFeedbackKind::success, std::move(success), {}});
    }
    co_return true;
}

} // namespace tessavane
