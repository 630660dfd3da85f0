/*
 * Maps a banner kind to fixed words through two parallel switches, one for its raw name and one
 * for its string-table key; the spoken word is then found by passing that key to the localization
 * table.
 */
#include "models/feedback/user_action_feedback_kind.h"

#include "foundation/localization/l10n.h"

namespace tessavane {

std::string_view rawValue(UserActionFeedbackKind kind)
{
    // There is no default label, so a compiler's switch warning can point out an added kind that
    // has no case.
    switch (kind) {
    case UserActionFeedbackKind::success:
        return "success";
    case UserActionFeedbackKind::error:
        return "error";
    case UserActionFeedbackKind::warning:
        return "warning";
    case UserActionFeedbackKind::info:
        return "info";
    case UserActionFeedbackKind::progress:
        return "progress";
    }
    return "info";
}

std::string_view accessibilityKindKey(UserActionFeedbackKind kind)
{
    switch (kind) {
    case UserActionFeedbackKind::success:
        return "feedback.kind_success";
    case UserActionFeedbackKind::error:
        return "feedback.kind_error";
    case UserActionFeedbackKind::warning:
        return "feedback.kind_warning";
    case UserActionFeedbackKind::info:
        return "feedback.kind_info";
    case UserActionFeedbackKind::progress:
        return "feedback.kind_progress";
    }
    // Same fallback as rawValue: an unlisted value counts as info.
    return "feedback.kind_info";
}

std::string accessibilityKind(UserActionFeedbackKind kind)
{
    return L10n::text(accessibilityKindKey(kind));
}

} // namespace tessavane
