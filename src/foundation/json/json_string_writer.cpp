/*
 * Writes one JSON string by two routes: text with a byte of 0x80 or above goes through the
 * library's serializer, and pure ASCII is escaped here straight into the output. Both routes have
 * to spell a character alike, so the escapes must stay in step with compactText. The scan in
 * appendString and the cases in appendEscaped cover the same set of characters.
 */
#include "foundation/json/json_string_writer.h"

#include "foundation/json/json_coding.h"

#include <algorithm>
#include <cstdio>

namespace tessavane::JSONCoding {
namespace {

bool isASCII(std::string_view text)
{
    // Where char is signed, a byte such as 0xC3 is negative and would pass as ASCII without the
    // cast.
    return std::all_of(text.begin(), text.end(),
                       [](char character) { return static_cast<unsigned char>(character) < 0x80; });
}

void appendEscaped(std::string& text, char character)
{
    switch (character) {
    case '"':
        text += "\\\"";
        return;
    case '\\':
        text += "\\\\";
        return;
    case '/':
        text += "\\/";
        return;
    case '\b':
        text += "\\b";
        return;
    case '\f':
        text += "\\f";
        return;
    case '\n':
        text += "\\n";
        return;
    case '\r':
        text += "\\r";
        return;
    case '\t':
        text += "\\t";
        return;
    default:
        break;
    }
    if (static_cast<unsigned char>(character) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
        text += escaped;
        return;
    }
    text += character;
}

} // namespace

void appendString(std::string& text, std::string_view value, nlohmann::json::error_handler_t invalidUTF8)
{
    if (!isASCII(value)) {
        // The library validates multi-byte text and, as asked, refuses or replaces what is damaged.
        text += compactText(nlohmann::json(std::string(value)), invalidUTF8);
        return;
    }
    // Runs of characters written as they are go in whole.
    text += '"';
    std::size_t run = 0;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const char character = value[index];
        // A character that appendEscaped rewrites but this test leaves out would be copied raw.
        if (character == '"' || character == '\\' || character == '/' || static_cast<unsigned char>(character) < 0x20) {
            text.append(value.substr(run, index - run));
            appendEscaped(text, character);
            run = index + 1;
        }
    }
    text.append(value.substr(run));
    text += '"';
}

} // namespace tessavane::JSONCoding
