/*
 * Holds at most one message for the user and tells a listener when it changes. The other
 * presenting methods resolve their texts where needed and end in present, which replaces the
 * current message and, if the timing gives its kind a duration, schedules its dismissal. That
 * timer carries the message's id, so it can clear only the message it was started for. Cloud sync
 * states are translated into the same messages.
 */
#include "services/feedback/user_action_feedback_controller.h"

namespace tessavane {
namespace {

// An absent detail stays absent instead of turning into an empty text.
std::optional<std::string> resolved(const std::optional<LocalizableResource>& resource)
{
    if (!resource) {
        return std::nullopt;
    }
    return resource->resolve();
}

} // namespace

UserActionFeedbackController::UserActionFeedbackController(std::shared_ptr<TimerSource> timers,
                                                           UserActionFeedbackTiming timing)
    : m_timers(std::move(timers))
    , m_timing(timing)
{
}

void UserActionFeedbackController::present(UserActionFeedback feedback)
{
    // The old message's timer goes first: a new kind without a duration returns early below and
    // would otherwise leave it running.
    m_dismissTimer.reset();
    // The id and kind are copied out here because the feedback is moved away before the log line
    // and the timer need them.
    const UUID id = feedback.id;
    const UserActionFeedbackKind kind = feedback.kind;
    setCurrent(std::move(feedback));
    // Only the kind is logged; the title and detail stay out of the log.
    m_log.info("user_action_feedback kind=" + std::string(rawValue(kind)));
    const auto duration = m_timing.duration(kind);
    // Without a duration the message stays until it is replaced or dismissed.
    if (!duration) {
        return;
    }
    // The handle belongs to this controller, so destroying the controller cancels the timer with it.
    m_dismissTimer = m_timers->schedule(*duration, [this, id] { dismiss(id); });
}

void UserActionFeedbackController::presentSuccess(std::string title, std::optional<std::string> detail)
{
    present(UserActionFeedback::make(UserActionFeedbackKind::success, std::move(title), std::move(detail)));
}

void UserActionFeedbackController::presentError(std::string title, std::optional<std::string> detail)
{
    present(UserActionFeedback::make(UserActionFeedbackKind::error, std::move(title), std::move(detail)));
}

void UserActionFeedbackController::presentSuccess(const LocalizableResource& title,
                                                  const std::optional<LocalizableResource>& detail)
{
    presentSuccess(title.resolve(), resolved(detail));
}

void UserActionFeedbackController::presentError(const LocalizableResource& title,
                                                const std::optional<LocalizableResource>& detail)
{
    presentError(title.resolve(), resolved(detail));
}

void UserActionFeedbackController::presentWarning(const LocalizableResource& title,
                                                  const std::optional<LocalizableResource>& detail)
{
    presentResolved(UserActionFeedbackKind::warning, title, detail);
}

void UserActionFeedbackController::presentInfo(const LocalizableResource& title,
                                               const std::optional<LocalizableResource>& detail)
{
    presentResolved(UserActionFeedbackKind::info, title, detail);
}

void UserActionFeedbackController::presentProgress(const LocalizableResource& title,
                                                   const std::optional<LocalizableResource>& detail)
{
    presentResolved(UserActionFeedbackKind::progress, title, detail);
}

// Texts are resolved at this point, so the message holds finished strings rather than resource
// keys.
void UserActionFeedbackController::presentResolved(UserActionFeedbackKind kind, const LocalizableResource& title,
                                                   const std::optional<LocalizableResource>& detail)
{
    present(UserActionFeedback::make(kind, title.resolve(), resolved(detail)));
}

void UserActionFeedbackController::presentCloudSync(const CollectionCloudSyncStatus& status)
{
    using Kind = CollectionCloudSyncStatus::Kind;
    // Turns plain keys into resources, so that a case below is one line with kind, title and
    // optional detail.
    const auto built = [this](UserActionFeedbackKind kind, std::string_view title,
                              std::optional<std::string_view> detail) {
        std::optional<LocalizableResource> detailResource;
        if (detail) {
            detailResource = LocalizableResource{std::string(*detail)};
        }
        presentResolved(kind, LocalizableResource{std::string(title)}, detailResource);
    };
    // Each case returns and there is no default, so a kind added without a case would present
    // nothing.
    switch (status.kind) {
    // A conflict is shown under the title of a completed sync, as a warning whose detail points to
    // the issues.
    case Kind::conflict:
        built(UserActionFeedbackKind::warning, "feedback.cloud_sync_completed", "cloud.issues");
        return;
    case Kind::disabled:
        presentInfo(LocalizableResource{"feedback.cloud_disabled"});
        return;
    case Kind::idle:
        presentSuccess(LocalizableResource{"feedback.cloud_sync_completed"});
        return;
    case Kind::waiting:
        presentWarning(LocalizableResource{"cloud.pending_changes"});
        return;
    case Kind::schemaBlocked:
        built(UserActionFeedbackKind::warning, "cloud.schema_blocked", "cloud.schema_blocked_detail");
        return;
    // A running sync presents nothing and leaves the current message and its timer alone.
    case Kind::syncing:
        return;
    case Kind::restoring:
        presentInfo(LocalizableResource{"cloud.restore_from_icloud"});
        return;
    case Kind::restoreWaiting:
        built(UserActionFeedbackKind::error, "cloud.restore_waiting", "cloud.restore_waiting_detail");
        return;
    // Offline, a missing account and a general error share the failure title; only the detail
    // tells them apart.
    case Kind::offline:
        built(UserActionFeedbackKind::error, "feedback.cloud_sync_failed", "feedback.check_network");
        return;
    case Kind::needsAccount:
        built(UserActionFeedbackKind::error, "feedback.cloud_sync_failed", "cloud.needs_account");
        return;
    case Kind::pausedRestore:
        built(UserActionFeedbackKind::info, "cloud.restored_title", "cloud.restored_detail");
        return;
    case Kind::pausedAccountChange:
        built(UserActionFeedbackKind::warning, "cloud.account_changed", std::nullopt);
        return;
    case Kind::error:
        built(UserActionFeedbackKind::error, "feedback.cloud_sync_failed", "feedback.check_and_try_again");
        return;
    }
}

void UserActionFeedbackController::dismiss()
{
    // When the timer itself leads here, this destroys its handle while its callback is running, so
    // a timer source has to allow that. ExecutorTimerSource does: it moves the callback out of its
    // queue before posting it.
    m_dismissTimer.reset();
    setCurrent(std::nullopt);
}

void UserActionFeedbackController::dismiss(const UUID& id)
{
    // If message A's timer fires after B has replaced A, the ids differ and B stays.
    if (m_current && m_current->id == id) {
        dismiss();
    }
}

void UserActionFeedbackController::setCurrent(std::optional<UserActionFeedback> feedback)
{
    // An unchanged value does not reach the listener, for instance a dismissal when nothing is
    // shown.
    if (m_current == feedback) {
        return;
    }
    // Stored before the listener is called, so a listener that reads the current message gets the
    // new one.
    m_current = std::move(feedback);
    if (m_onChange) {
        m_onChange();
    }
}

} // namespace tessavane
