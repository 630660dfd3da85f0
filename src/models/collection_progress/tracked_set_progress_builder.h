#pragma once

#include "models/catalog/expansion_set.h"
#include "models/collection_progress/set_completion_summary.h"
#include "models/collection_progress/set_goal.h"
#include "models/collection_progress/tracked_set_progress.h"

#include <optional>

namespace tessavane {

// Turns a goal into its display row. Pure: a missing set or summary gives fallbacks, never a failure.
namespace TrackedSetProgressBuilder {

TrackedSetProgress make(const SetGoal& goal, const std::optional<ExpansionSet>& set,
                        const std::optional<SetCompletionSummary>& completion);

} // namespace TrackedSetProgressBuilder

} // namespace tessavane
