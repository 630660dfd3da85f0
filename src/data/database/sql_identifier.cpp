#include "data/database/sql_identifier.h"

namespace tessavane::SQLIdentifier {

std::string quoted(std::string_view name)
{
    std::string text = "\"";
    for (const char character : name) {
        text += character;
        if (character == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

} // namespace tessavane::SQLIdentifier
