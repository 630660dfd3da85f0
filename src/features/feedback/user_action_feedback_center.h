#pragma once

#include "services/feedback/user_action_feedback_controller.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// The banner center of one window: at most one current banner, which the overlays of the window and its sheets
// show. Main thread only.
class UserActionFeedbackCenter : public QObject {
    Q_OBJECT

public:
    using Work = std::function<QCoro::Task<void>()>;

    // Times banners with Qt timers on the main thread.
    explicit UserActionFeedbackCenter(QObject* parent = nullptr);
    explicit UserActionFeedbackCenter(std::shared_ptr<TimerSource> timers, QObject* parent = nullptr);

    // The center of views that were given none; created on first use, it lives as long as the process.
    static UserActionFeedbackCenter& uninjected();

    const std::optional<UserActionFeedback>& current() const { return m_controller.current(); }
    const UserActionFeedbackTiming& timing() const { return m_controller.timing(); }

    void present(UserActionFeedback feedback) { m_controller.present(std::move(feedback)); }
    void presentSuccess(std::string title, std::optional<std::string> detail = std::nullopt)
    {
        m_controller.presentSuccess(std::move(title), std::move(detail));
    }
    void presentError(std::string title, std::optional<std::string> detail = std::nullopt)
    {
        m_controller.presentError(std::move(title), std::move(detail));
    }
    void presentSuccess(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {})
    {
        m_controller.presentSuccess(title, detail);
    }
    void presentError(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {})
    {
        m_controller.presentError(title, detail);
    }
    void presentWarning(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {})
    {
        m_controller.presentWarning(title, detail);
    }
    void presentInfo(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {})
    {
        m_controller.presentInfo(title, detail);
    }
    void presentProgress(const LocalizableResource& title, const std::optional<LocalizableResource>& detail = {})
    {
        m_controller.presentProgress(title, detail);
    }
    void presentCloudSync(const CollectionCloudSyncStatus& status) { m_controller.presentCloudSync(status); }
    void dismiss() { m_controller.dismiss(); }
    void dismiss(const UUID& id) { m_controller.dismiss(id); }

    // Runs a user action with its banners: the progress banner when a progress text is given, then the work; a
    // success banner when it finishes; on cancellation only a progress banner still shown goes; any other failure
    // is logged under `operation` and shown as an error banner with its user-facing detail. True on success; never
    // throws.
    QCoro::Task<bool> perform(std::optional<LocalizableResource> progress, LocalizableResource success,
                              LocalizableResource failure, std::string operation, Work work);
    // As `perform`, with texts the caller has already resolved.
    QCoro::Task<bool> performWithTexts(std::optional<std::string> progress, std::string success, std::string failure,
                                       std::string operation, Work work);

signals:
    void currentChanged();

private:
    UserActionFeedbackController m_controller;
};

} // namespace tessavane
