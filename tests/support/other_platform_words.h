#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace tessavane::testing {

// Whether a line a collector or maintainer reads names a service of the platform the application was first written
// for instead of what this computer has, in any letter case.
inline bool namesAnotherPlatform(std::string_view line)
{
    std::string lower(line);
    std::ranges::transform(lower, lower.begin(), [](unsigned char letter) { return std::tolower(letter); });
    constexpr std::array words{"icloud", "cloudkit", "uikit", "continuity", "container=", "dispatch-"};
    return std::ranges::any_of(words, [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

} // namespace tessavane::testing
