#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// What happens when a copy is added that matches one already owned. Stored as the case name.
enum class AddExistingBehavior {
    ask,
    incrementWhenCompatible,
    alwaysCreateCopy,
};

std::string_view toString(AddExistingBehavior value);
// Case-sensitive; unknown text gives none.
std::optional<AddExistingBehavior> addExistingBehaviorFromString(std::string_view text);

} // namespace tessavane
