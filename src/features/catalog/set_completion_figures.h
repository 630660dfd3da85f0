#pragma once

#include "foundation/decimal/decimal.h"
#include "models/collection/completion_mode.h"
#include "models/collection_progress/set_completion_summary.h"

#include <cstdint>
#include <optional>

namespace tessavane {

// The counts of one completion mode. Master falls back to the full counts, each on its own, but never to the full
// percentage.
struct SetCompletionFigures {
    std::int64_t owned = 0;
    std::int64_t total = 0;
    std::optional<Decimal> percentage;

    // Something to own, and all of it owned.
    bool complete() const { return total > 0 && owned >= total; }
    // 0 without a total.
    double progress() const;

    static SetCompletionFigures of(const SetCompletionSummary& summary, CompletionMode mode);
};

} // namespace tessavane
