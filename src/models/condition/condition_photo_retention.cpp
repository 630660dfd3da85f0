/*
 * Converts the photo retention setting to its stored text and back through one table, so both
 * directions agree: acceptedOnly is written as "acceptedOnly" and read back as the same case.
 */
#include "models/condition/condition_photo_retention.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// The label is left empty here; the two functions below use only toString and fromString.
constexpr auto conditionPhotoRetentionNames =
    enumNames<ConditionPhotoRetention>({}, {
                                               {ConditionPhotoRetention::always, "always"},
                                               {ConditionPhotoRetention::acceptedOnly, "acceptedOnly"},
                                               {ConditionPhotoRetention::never, "never"},
                                           });

} // namespace

std::string_view toString(ConditionPhotoRetention value)
{
    return conditionPhotoRetentionNames.toString(value);
}

std::optional<ConditionPhotoRetention> conditionPhotoRetentionFromString(std::string_view text)
{
    return conditionPhotoRetentionNames.fromString(text);
}

} // namespace tessavane
