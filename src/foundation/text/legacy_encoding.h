#pragma once

#include <string>
#include <string_view>

namespace tessavane::LegacyEncoding {

// Windows-1252 text (the Western code page spreadsheets save in) as UTF-8. A single-byte encoding, so a text may be
// converted in pieces cut anywhere. The five bytes the code page leaves unassigned become U+FFFD.
std::string windows1252ToUTF8(std::string_view text);

} // namespace tessavane::LegacyEncoding
