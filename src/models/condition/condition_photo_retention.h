#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessavane {

// Which condition-analysis photos are kept. Stored as the case name.
enum class ConditionPhotoRetention {
    always,
    acceptedOnly,
    never,
};

inline constexpr std::array allConditionPhotoRetentions{
    ConditionPhotoRetention::always, ConditionPhotoRetention::acceptedOnly, ConditionPhotoRetention::never};

std::string_view toString(ConditionPhotoRetention value);
// Case-sensitive; unknown text gives none.
std::optional<ConditionPhotoRetention> conditionPhotoRetentionFromString(std::string_view text);

} // namespace tessavane
