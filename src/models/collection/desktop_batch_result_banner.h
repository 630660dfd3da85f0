#pragma once

#include "models/collection/desktop_batch_progress.h"
#include "models/collection/user_action_bulk_result.h"
#include "models/feedback/user_action_feedback_kind.h"

#include <string>

namespace tessavane {

// The one banner that reports the end of a batch edit.
struct DesktopBatchResultBanner {
    UserActionFeedbackKind kind = UserActionFeedbackKind::info;
    std::string title;

    // Nothing written and nothing failed after a cancel is an info banner; any write without a failure a success
    // with the kind's count text; nothing written an error; a cancel after some writes a warning; some written and
    // some failed the partial-count warning, for every kind.
    static DesktopBatchResultBanner make(const UserActionBulkResult& result, DesktopBatchProgress::Kind kind);

    friend bool operator==(const DesktopBatchResultBanner&, const DesktopBatchResultBanner&) = default;
};

} // namespace tessavane
