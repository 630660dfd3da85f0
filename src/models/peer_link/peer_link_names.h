#pragma once

#include <string>
#include <string_view>

namespace tessavane::PeerLinkNames {

// The most bytes a name shown on the link may have.
inline constexpr std::size_t byteLimit = 63;

// The name without white space at both ends, cut to at most 63 UTF-8 bytes between two user-perceived characters.
std::string peerName(std::string_view name);
// A key's fingerprint as a person compares it: its first 8 hex digits in two groups of 4 ("3f2a 9c01"); the text
// itself when shorter.
std::string shortFingerprint(std::string_view fingerprint);

} // namespace tessavane::PeerLinkNames
