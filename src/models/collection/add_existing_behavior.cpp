/*
 * Converts the add-existing setting to and from its stored word, with both directions reading one
 * table.
 */
#include "models/collection/add_existing_behavior.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// A new enumerator needs its entry here. The words are what has been stored, so changing one
// leaves earlier values unrecognised.
constexpr auto addExistingBehaviorNames =
    enumNames<AddExistingBehavior>({}, {
                                           {AddExistingBehavior::ask, "ask"},
                                           {AddExistingBehavior::incrementWhenCompatible, "incrementWhenCompatible"},
                                           {AddExistingBehavior::alwaysCreateCopy, "alwaysCreateCopy"},
                                       });

} // namespace

std::string_view toString(AddExistingBehavior value)
{
    return addExistingBehaviorNames.toString(value);
}

std::optional<AddExistingBehavior> addExistingBehaviorFromString(std::string_view text)
{
    return addExistingBehaviorNames.fromString(text);
}

} // namespace tessavane
