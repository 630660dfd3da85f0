#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// A raw card's condition on the usual scale, best first, so a case compares less than every worse one. Stored as
// snake_case text ("near_mint").
enum class RawCardCondition {
    mint,
    nearMint,
    lightlyPlayed,
    moderatelyPlayed,
    heavilyPlayed,
    damaged,
};

inline constexpr std::array allRawCardConditions{RawCardCondition::mint,          RawCardCondition::nearMint,
                                                 RawCardCondition::lightlyPlayed, RawCardCondition::moderatelyPlayed,
                                                 RawCardCondition::heavilyPlayed, RawCardCondition::damaged};

std::string_view toString(RawCardCondition value);
// Case-sensitive; any other text gives none.
std::optional<RawCardCondition> rawCardConditionFromString(std::string_view text);
// As above, but any other text throws JSONCoding::DecodingError "Unknown condition: <text>".
RawCardCondition decodeRawCardCondition(std::string_view text);

} // namespace tessavane
