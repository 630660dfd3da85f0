/*
 * Decides whether a submit or clear of the search field needs a new search. Each accepted request
 * raises the generation, which makes earlier submissions stale, but leaves `applied` for the owner
 * to write.
 */
#include "features/collection/collection_search_gate.h"

#include <QElapsedTimer>

#include <algorithm>

namespace tessavane {

void MobileCollectionSearch::replaceDraft(const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    metrics.keystrokes += 1;
    draft = text;
    metrics.lastKeystrokeNanoseconds = timer.nsecsElapsed();
    metrics.maxKeystrokeNanoseconds = std::max(metrics.maxKeystrokeNanoseconds, metrics.lastKeystrokeNanoseconds);
}

std::optional<MobileCollectionSearchSubmission> MobileCollectionSearch::prepareSubmit(const QString& text)
{
    QElapsedTimer timer;
    timer.start();
    draft = text.trimmed();
    // The comparison uses trimmed text: " pikachu " is suppressed when "pikachu" is applied,
    // though the draft still loses its spaces.
    if (draft == applied) {
        metrics.suppressedDuplicateSubmissions += 1;
        metrics.lastSubmissionNanoseconds = timer.nsecsElapsed();
        return std::nullopt;
    }
    generation += 1;
    metrics.lastSubmissionNanoseconds = timer.nsecsElapsed();
    return MobileCollectionSearchSubmission{draft, generation};
}

std::optional<MobileCollectionSearchSubmission> MobileCollectionSearch::prepareClear()
{
    draft.clear();
    // What counts is the applied search, not the draft: clearing text that was typed but never
    // applied issues nothing.
    if (!applied.isEmpty()) {
        generation += 1;
        return MobileCollectionSearchSubmission{QString(), generation};
    }
    metrics.suppressedEmptyClears += 1;
    return std::nullopt;
}

} // namespace tessavane
