/*
 * Converts a photo retention choice to its stored text and back through one table built at compile
 * time, so both directions read the same spellings.
 */
#include "domain/models/condition/condition_photo_retention.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// These texts are the persisted form: after one is changed, values already saved under the old
// spelling no longer match.
constexpr auto names =
    enumNames<ConditionPhotoRetention>({}, {
                                               {ConditionPhotoRetention::always, "always"},
                                               {ConditionPhotoRetention::acceptedOnly, "acceptedOnly"},
                                               {ConditionPhotoRetention::never, "never"},
                                           });

} // namespace

std::string_view toString(ConditionPhotoRetention value)
{
    return names.toString(value);
}

std::optional<ConditionPhotoRetention> conditionPhotoRetentionFromString(std::string_view text)
{
    return names.fromString(text);
}

} // namespace tessavane
