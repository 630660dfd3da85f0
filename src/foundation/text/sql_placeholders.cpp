/*
 * Puts the separator before each parameter but the first, so none is left trailing.
 */
#include "foundation/text/sql_placeholders.h"

namespace tessavane::SQLPlaceholders {

std::string list(std::size_t count)
{
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
        text += index == 0 ? "?" : ", ?";
    }
    return text;
}

} // namespace tessavane::SQLPlaceholders
