#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// What a transient banner reports; chooses its icon, how long it stays and whether it has a dismiss button.
enum class UserActionFeedbackKind {
    success,
    error,
    warning,
    info,
    // Stays until it is replaced or dismissed.
    progress,
};

// "success", "error", "warning", "info", "progress".
std::string_view rawValue(UserActionFeedbackKind kind);
// The string-table key of the word assistive technologies read for the kind ("feedback.kind_success", ...).
std::string_view accessibilityKindKey(UserActionFeedbackKind kind);
// The localized word of the kind; the key itself when the table has none.
std::string accessibilityKind(UserActionFeedbackKind kind);

} // namespace tessavane
