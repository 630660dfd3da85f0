#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::EnvironmentVariables {

// The process's value of `name`; none when it is unset or empty.
std::optional<std::string> value(std::string_view name);

// The set, non-empty values of `names`, keyed by name: what settings read from the process's environment.
std::map<std::string, std::string> values(std::initializer_list<std::string_view> names);

} // namespace tessavane::EnvironmentVariables
