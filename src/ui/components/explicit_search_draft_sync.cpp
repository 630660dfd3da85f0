/*
 * Compares trimmed texts: when the applied text goes from "cat" to "dog", the draft "cat " adopts,
 * while "cats" and "dog" do not.
 */
#include "ui/components/explicit_search_draft_sync.h"

namespace tessavane {

bool ExplicitSearchDraftSync::shouldAdopt(const QString& applied, const QString& previousApplied, const QString& draft)
{
    const auto trimmedDraft = draft.trimmed();
    if (trimmedDraft == applied.trimmed()) {
        return false;
    }
    return trimmedDraft == previousApplied.trimmed();
}

} // namespace tessavane
