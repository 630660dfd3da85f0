#pragma once

#include <string>
#include <string_view>

namespace tessavane::PeerLinkNames {

// The most bytes a name shown on the link may have.
inline constexpr std::size_t byteLimit = 63;

// The name without white space at both ends, cut to at most 63 UTF-8 bytes between two user-perceived characters.
std::string peerName(std::string_view name);

} // namespace tessavane::PeerLinkNames
