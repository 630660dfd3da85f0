#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Which cards of a set a list keeps. Stored as the case name.
enum class MissingCardScope {
    all,
    // Only cards the user owns.
    owned,
    // Only cards the user lacks.
    missing,
};

std::string_view toString(MissingCardScope value);
// Case-sensitive; unknown text gives none.
std::optional<MissingCardScope> missingCardScopeFromString(std::string_view text);

} // namespace tessavane
