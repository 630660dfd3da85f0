#include "domain/models/condition/condition_photo_retention.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<ConditionPhotoRetention, std::string_view>, 3> names{{
    {ConditionPhotoRetention::always, "always"},
    {ConditionPhotoRetention::acceptedOnly, "acceptedOnly"},
    {ConditionPhotoRetention::never, "never"},
}};

} // namespace

std::string_view toString(ConditionPhotoRetention value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    return {};
}

std::optional<ConditionPhotoRetention> conditionPhotoRetentionFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
