#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavane {

// An application version of three numbers, ordered major first.
struct SemanticVersion {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    // The first space-separated word, split at "." (empty pieces skipped) into one to three signed decimal
    // integers; missing ones are 0. "2.4.1 beta" reads 2.4.1, "1..2" reads 1.2.0, "2.4.1-beta" reads none.
    static std::optional<SemanticVersion> parse(std::string_view text);

    friend auto operator<=>(const SemanticVersion&, const SemanticVersion&) = default;
};

} // namespace tessavane
