#pragma once

#include <optional>
#include <string_view>

namespace tessavane {

// Which condition-analysis photos are kept. Stored as the case name.
enum class ConditionPhotoRetention {
    always,
    acceptedOnly,
    never,
};

std::string_view toString(ConditionPhotoRetention value);
// Case-sensitive; unknown text gives none.
std::optional<ConditionPhotoRetention> conditionPhotoRetentionFromString(std::string_view text);

} // namespace tessavane
