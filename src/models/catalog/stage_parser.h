#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Reads an evolution stage from one line of text: "Basic", "Stage 1", "Stage 2" or none. Stage words are English
// only; "stage" may be followed by a Roman or Arabic numeral, or by the l or | that recognition makes of a 1.
struct StageParser {
    static std::optional<std::string> parse(std::string_view text);
};

} // namespace tessavane
