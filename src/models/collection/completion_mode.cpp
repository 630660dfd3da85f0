/*
 * Converts completion modes to and from text through one constexpr name table, so the two
 * directions cannot drift apart. The spellings are also the stored form: renaming one here leaves
 * values saved under the old text unrecognised, and they come back as none.
 */
#include "models/collection/completion_mode.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr auto completionModeNames = enumNames<CompletionMode>({}, {
                                                                       {CompletionMode::core, "core"},
                                                                       {CompletionMode::full, "full"},
                                                                       {CompletionMode::master, "master"},
                                                                   });

} // namespace

std::string_view toString(CompletionMode value)
{
    return completionModeNames.toString(value);
}

std::optional<CompletionMode> completionModeFromString(std::string_view text)
{
    return completionModeNames.fromString(text);
}

} // namespace tessavane
