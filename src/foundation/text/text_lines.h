#pragma once

#include <string_view>
#include <vector>

namespace tessavane::Text {

// The non-empty pieces of `text` between line breaks: line feed, vertical tab, form feed, carriage return, next line
// (U+0085), line and paragraph separators (U+2028, U+2029). The views point into `text`.
std::vector<std::string_view> nonEmptyLines(std::string_view text);

} // namespace tessavane::Text
