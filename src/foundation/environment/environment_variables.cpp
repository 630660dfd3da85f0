/*
 * Reads process environment variables, treating an empty one as unset, so the map built from
 * several names holds only those with text.
 */
#include "foundation/environment/environment_variables.h"

#include <cstdlib>

namespace tessavane::EnvironmentVariables {

std::optional<std::string> value(std::string_view name)
{
    // The copy supplies the terminating null that getenv needs and a string_view need not have.
    const char* text = std::getenv(std::string(name).c_str());
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    return std::string(text);
}

std::map<std::string, std::string> values(std::initializer_list<std::string_view> names)
{
    std::map<std::string, std::string> found;
    for (const auto name : names) {
        if (auto text = value(name)) {
            found.emplace(name, std::move(*text));
        }
    }
    return found;
}

} // namespace tessavane::EnvironmentVariables
