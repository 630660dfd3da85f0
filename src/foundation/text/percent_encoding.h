#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::PercentEncoding {

// 0–15 for a hexadecimal digit in either case, -1 for anything else.
int hexDigitValue(char character);
// "%41" → "A"; none when an escape is malformed or cut short.
std::optional<std::string> decoded(std::string_view text);
// Like decoded, but a malformed escape is kept as it stands.
std::string decodedLeniently(std::string_view text);
// The text as one value of a URL query (RFC 3986): unreserved characters, "/", ":", "@" and the sub-delimiters that
// separate nothing in a query stay; "&", "=", "+", "#", "?", ";", spaces and every other byte become upper-case
// escapes, so the value can never end early or start another parameter.
std::string encodedQueryValue(std::string_view text);
// Every byte but ASCII letters, digits and the characters of `kept` as an upper-case escape ("é" → "%C3%A9").
std::string encoded(std::string_view text, std::string_view kept);

} // namespace tessavane::PercentEncoding
