#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// How a graded copy is valued. Stored as its raw value.
enum class GradedValuationMode {
    gradedProvider,
    manual,
    unavailable,
    rawReference,
};

// Declaration order.
inline constexpr std::array<GradedValuationMode, 4> allGradedValuationModes{
    GradedValuationMode::gradedProvider, GradedValuationMode::manual, GradedValuationMode::unavailable,
    GradedValuationMode::rawReference};

std::string_view toString(GradedValuationMode value);
// Exact, case-sensitive text only; any other text gives none.
std::optional<GradedValuationMode> gradedValuationModeFromString(std::string_view text);

} // namespace tessavane
