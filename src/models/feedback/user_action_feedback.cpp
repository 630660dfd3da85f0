/*
 * Builds a banner and the sentence read out for it.
 */
#include "models/feedback/user_action_feedback.h"

#include "foundation/text/text_folding.h"

namespace tessavane {

UserActionFeedback UserActionFeedback::make(UserActionFeedbackKind kind, std::string title,
                                            std::optional<std::string> detail)
{
    // Both strings are compared here, before the return moves them away; title "Saved" with detail
    // "saved" ends up with no detail.
    if (detail && (detail->empty() || Text::fold(*detail) == Text::fold(title))) {
        detail.reset();
    }
    return {UUID::random(), kind, std::move(title), std::move(detail)};
}

std::string UserActionFeedback::accessibilityLabel() const
{
    std::string label = accessibilityKind(kind) + ". " + title;
    if (detail) {
        label += ". " + *detail;
    }
    return label;
}

} // namespace tessavane
