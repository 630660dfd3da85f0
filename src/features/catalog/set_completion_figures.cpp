/*
 * Picks the owned and total counts and the percentage for one completion mode, and turns the
 * counts into a bar fraction.
 */
#include "features/catalog/set_completion_figures.h"

namespace tessavane {

double SetCompletionFigures::progress() const
{
    return total < 1 ? 0.0 : static_cast<double>(owned) / static_cast<double>(total);
}

SetCompletionFigures SetCompletionFigures::of(const SetCompletionSummary& summary, CompletionMode mode)
{
    switch (mode) {
    case CompletionMode::core:
        return {summary.coreOwned, summary.coreTotal, summary.percentageCore};
    case CompletionMode::full:
        return {summary.fullOwned, summary.fullTotal, summary.percentageFull};
    case CompletionMode::master:
        // With masterOwned unset, masterTotal 250 and fullOwned 40, this gives 40 of 250.
        return {summary.masterOwned.value_or(summary.fullOwned), summary.masterTotal.value_or(summary.fullTotal),
                summary.percentageMaster};
    }
    return {};
}

} // namespace tessavane
