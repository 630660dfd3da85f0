/*
 * Styles the portability screens' action buttons and picks the center that receives their
 * outcomes.
 */
#include "features/portability/portability_presentation.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/portability_services.h"

#include <QPushButton>

namespace tessavane {

void applyPortabilityActionButtonStyle(QPushButton& button, bool embedded, bool prominent)
{
    // Here `prominent` is ignored and only the style name is recorded; the button's flat and
    // default states stay as the caller left them.
    if (!embedded) {
        button.setProperty(portabilityButtonStyleProperty, "default");
        return;
    }
    button.setFlat(false);
    // Qt draws the default button of a group with the style's emphasis.
    button.setDefault(prominent);
    button.setProperty(portabilityButtonStyleProperty, prominent ? "borderedProminent" : "bordered");
}

UserActionFeedbackCenter& portabilityFeedback(const PortabilityScreenEnvironment& environment)
{
    // Returns a reference, so an injected center must outlive its use by the caller.
    return environment.feedback ? *environment.feedback : UserActionFeedbackCenter::uninjected();
}

} // namespace tessavane
