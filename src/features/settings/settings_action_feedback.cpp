/*
 * Passes the outcome of settings actions to a feedback center that may be destroyed at any time.
 * The weak pointer then reads null, so each report tests it right before use and does nothing
 * without one.
 */
#include "features/settings/settings_action_feedback.h"

#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/localizable_resource.h"
#include "services/feedback/user_facing_failure.h"

#include <string>

namespace tessavane {

UserActionFeedbackCenter* SettingsActionFeedback::center() const
{
    return m_center;
}

// Null is accepted and detaches the center; handing over the same one again returns false.
bool SettingsActionFeedback::setCenter(UserActionFeedbackCenter* center)
{
    if (m_center == center) {
        return false;
    }
    m_center = center;
    return true;
}

void SettingsActionFeedback::reportFailure(std::string_view titleKey, std::string_view operation,
                                           const std::exception_ptr& error) const
{
    // The return comes before the log call, so without a center the failure isn't logged either.
    if (!m_center) {
        return;
    }
    UserFacingFailure::log(error, operation);
    m_center->presentError(LocalizableResource{std::string(titleKey)}.resolve(), UserFacingFailure::detail(error));
}

void SettingsActionFeedback::presentSuccess(std::string_view key) const
{
    if (m_center) {
        m_center->presentSuccess(LocalizableResource{std::string(key)});
    }
}

void SettingsActionFeedback::presentInfo(std::string_view key) const
{
    if (m_center) {
        m_center->presentInfo(LocalizableResource{std::string(key)});
    }
}

} // namespace tessavane
