/*
 * Holds the display times of banners and picks one by kind.
 */
#include "models/feedback/user_action_feedback_timing.h"

namespace tessavane {

using namespace std::chrono_literals;

UserActionFeedbackTiming UserActionFeedbackTiming::production()
{
    // Filled by position in field order (success, info, warning, error), which differs from the
    // order of the kinds; all four share one type, so swapped values would still compile.
    return {2800ms, 3200ms, 4200ms, 5500ms};
}

std::optional<std::chrono::milliseconds> UserActionFeedbackTiming::duration(UserActionFeedbackKind kind) const
{
    switch (kind) {
    case UserActionFeedbackKind::success:
        return success;
    case UserActionFeedbackKind::info:
        return info;
    case UserActionFeedbackKind::warning:
        return warning;
    case UserActionFeedbackKind::error:
        return error;
    case UserActionFeedbackKind::progress:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tessavane
