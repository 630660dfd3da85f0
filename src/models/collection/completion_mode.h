#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Which prints count towards completing a set. Stored as the case name.
enum class CompletionMode {
    core,
    full,
    master,
};

std::string_view toString(CompletionMode value);
// Case-sensitive; unknown text gives none.
std::optional<CompletionMode> completionModeFromString(std::string_view text);

} // namespace tessavane
