#pragma once

#include <QPointer>

#include <exception>
#include <string_view>

namespace tessavane {

class UserActionFeedbackCenter;

// Where the settings page's actions show their outcome, shared by the model and its parts. Held weakly: without a
// center the actions run silently. Main thread only.
class SettingsActionFeedback {
public:
    UserActionFeedbackCenter* center() const;
    // True when the center changed.
    bool setCenter(UserActionFeedbackCenter* center);

    // Logs the failure and shows it under the title of `titleKey`.
    void reportFailure(std::string_view titleKey, std::string_view operation, const std::exception_ptr& error) const;
    void presentSuccess(std::string_view key) const;
    void presentInfo(std::string_view key) const;

private:
    QPointer<UserActionFeedbackCenter> m_center;
};

} // namespace tessavane
