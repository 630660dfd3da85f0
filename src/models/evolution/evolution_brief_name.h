#pragma once

#include <string>
#include <string_view>

namespace tessavane {

// The key evolves-from names are matched against card names with inside one set: trimmed, composed, folded,
// blanks collapsed.
struct EvolutionBriefName {
    static std::string key(std::string_view text);
};

} // namespace tessavane
