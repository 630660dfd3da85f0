#pragma once

#include "models/feedback/user_action_feedback_kind.h"

#include <chrono>
#include <optional>

namespace tessavane {

// How long each kind of banner stays before it dismisses itself. Progress has no duration: it stays.
struct UserActionFeedbackTiming {
    std::chrono::milliseconds success;
    std::chrono::milliseconds info;
    std::chrono::milliseconds warning;
    std::chrono::milliseconds error;

    // Success 2.8 s, info 3.2 s, warning 4.2 s, error 5.5 s; the only timing the application uses.
    static UserActionFeedbackTiming production();

    // None for progress.
    std::optional<std::chrono::milliseconds> duration(UserActionFeedbackKind kind) const;

    friend bool operator==(const UserActionFeedbackTiming&, const UserActionFeedbackTiming&) = default;
};

} // namespace tessavane
