/*
 * Converts CompletionMode to its text and back by scanning one small table in both directions.
 */
#include "domain/models/collection/completion_mode.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<CompletionMode, std::string_view>, 3> names{{
    {CompletionMode::core, "core"},
    {CompletionMode::full, "full"},
    {CompletionMode::master, "master"},
}};

} // namespace

std::string_view toString(CompletionMode value)
{
    for (const auto& [candidate, name] : names) {
        if (candidate == value) {
            return name;
        }
    }
    // A value with no row in the table gives an empty view, while unknown text gives nullopt in
    // the reverse lookup.
    return {};
}

std::optional<CompletionMode> completionModeFromString(std::string_view text)
{
    for (const auto& [value, name] : names) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
