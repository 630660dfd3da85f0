/*
 * Prepares names for SQL text: one function quotes a name, the other tests one without changing
 * it.
 */
#include "data/database/sql_identifier.h"

#include "foundation/text/unicode_scalars.h"

#include <algorithm>

namespace tessavane::SQLIdentifier {

std::string quoted(std::string_view name)
{
    std::string text = "\"";
    for (const char character : name) {
        text += character;
        // The name a"b becomes "a""b".
        if (character == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

bool isSafeIdentifier(std::string_view name)
{
    const auto scalars = UnicodeScalars::decode(name);
    // The empty name needs its own test, since all_of is true of no scalars.
    return !name.empty() && scalars && std::all_of(scalars->begin(), scalars->end(), [](char32_t scalar) {
        return scalar == U'_' || UnicodeScalars::isAlphanumeric(scalar);
    });
}

} // namespace tessavane::SQLIdentifier
