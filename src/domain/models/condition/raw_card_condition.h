#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// A raw card's condition on the usual scale, best first. Stored as snake_case text ("near_mint").
enum class RawCardCondition {
    mint,
    nearMint,
    lightlyPlayed,
    moderatelyPlayed,
    heavilyPlayed,
    damaged,
};

std::string_view toString(RawCardCondition value);
// Case-sensitive; any other text gives none.
std::optional<RawCardCondition> rawCardConditionFromString(std::string_view text);

} // namespace tessavane
