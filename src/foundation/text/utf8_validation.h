#pragma once

#include <string_view>

namespace tessavane::UTF8 {

// Well-formed UTF-8: no stray continuation bytes, truncated sequences, overlong forms, surrogates or code points
// past U+10FFFF.
bool isValid(std::string_view text);

} // namespace tessavane::UTF8
