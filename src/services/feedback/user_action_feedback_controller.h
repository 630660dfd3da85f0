#pragma once

#include "foundation/localization/localizable_resource.h"
#include "foundation/logging/app_logger.h"
#include "foundation/time/timer_source.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/feedback/user_action_feedback.h"
#include "models/feedback/user_action_feedback_timing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// The one current banner of a window and its timing: a new banner replaces the old one at once, and every kind but
// progress dismisses itself after its time. One thread only (the window's). Haptic feedback has no Linux source, so
// the presenters that would play it play nothing.
class UserActionFeedbackController {
public:
    using ChangeHandler = std::function<void()>;

    explicit UserActionFeedbackController(std::shared_ptr<TimerSource> timers,
                                          UserActionFeedbackTiming timing = UserActionFeedbackTiming::production());
    UserActionFeedbackController(const UserActionFeedbackController&) = delete;
    UserActionFeedbackController& operator=(const UserActionFeedbackController&) = delete;

    const std::optional<UserActionFeedback>& current() const { return m_current; }
    const UserActionFeedbackTiming& timing() const { return m_timing; }
    // Called after every change of `current`.
    void setChangeHandler(ChangeHandler handler) { m_onChange = std::move(handler); }

    // Shows the banner as given, logs it and starts its dismiss timer (none for progress).
    void present(UserActionFeedback feedback);

    void presentSuccess(std::string title, std::optional<std::string> detail = std::nullopt);
    void presentError(std::string title, std::optional<std::string> detail = std::nullopt);
    void presentSuccess(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {});
    void presentError(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {});
    void presentWarning(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {});
    void presentInfo(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {});
    void presentProgress(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {});

    // The banner that reports the outcome of a cloud-sync request; `syncing` leaves the current banner alone.
    void presentCloudSync(const CollectionCloudSyncStatus& status);

    void dismiss();
    // Dismisses only when `id` is the current banner's, so a late timer or tap cannot remove a newer banner.
    void dismiss(const UUID& id);

private:
    void setCurrent(std::optional<UserActionFeedback> feedback);
    void presentResolved(UserActionFeedbackKind kind, const LocalizableResource& title,
                         const std::optional<LocalizableResource>& detail);

    std::shared_ptr<TimerSource> m_timers;
    UserActionFeedbackTiming m_timing;
    std::optional<UserActionFeedback> m_current;
    std::unique_ptr<TimerSource::Timer> m_dismissTimer;
    ChangeHandler m_onChange;
    AppLogger m_log{AppLogCategory::ui};
};

} // namespace tessavane
