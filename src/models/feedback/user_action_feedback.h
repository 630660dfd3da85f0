#pragma once

#include "foundation/ids/uuid.h"
#include "models/feedback/user_action_feedback_kind.h"

#include <optional>
#include <string>

namespace tessavane {

// One transient banner. The id lets a late timer or a tap on a replaced banner leave the newer one alone.
struct UserActionFeedback {
    UUID id;
    UserActionFeedbackKind kind = UserActionFeedbackKind::info;
    // The first line, always present.
    std::string title;
    // The second line; absent rather than empty.
    std::optional<std::string> detail;

    // A banner with a new random id whose detail is kept only when it is present, not empty and not the title again
    // (compared ignoring case and diacritics).
    static UserActionFeedback make(UserActionFeedbackKind kind, std::string title,
                                   std::optional<std::string> detail = std::nullopt);

    // The kind's word, the title and the detail when present, joined with ". ".
    std::string accessibilityLabel() const;

    friend bool operator==(const UserActionFeedback&, const UserActionFeedback&) = default;
};

} // namespace tessavane
