#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/completion_mode.h"

#include <cstdint>
#include <string>

namespace tessavane {

// A tracked set: the set whose completion the user follows, with its target and priority.
struct SetGoal {
    SetGoalID id;
    SetID setID;
    // Not stored with the goal: read from the set when the goals are listed.
    std::string setName;
    CompletionMode completionMode = CompletionMode::core;
    // Higher values come first.
    std::int64_t priority = 0;

    friend bool operator==(const SetGoal&, const SetGoal&) = default;
};

} // namespace tessavane
