#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane::Text {

// User-perceived characters (extended grapheme clusters): "é" written with a combining accent, a flag or a
// family emoji each count as one.
std::size_t characterCount(std::string_view text);
// The same characters as texts of their own, in order.
std::vector<std::string> characters(std::string_view text);

} // namespace tessavane::Text
