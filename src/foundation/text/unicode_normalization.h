#pragma once

#include <string>
#include <string_view>

namespace tessavane::Text {

// Canonical composition (NFC) and decomposition (NFD); invalid UTF-8 becomes U+FFFD.
std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
// Equal as the user reads them: "é" precomposed and "e" with a combining accent are the same text.
bool isCanonicallyEquivalent(std::string_view lhs, std::string_view rhs);

} // namespace tessavane::Text
