#pragma once

#include <string>
#include <string_view>

namespace tessavane::PeerConnectionText {
// A peer-given text made safe for one log line: control characters replaced, at most 96 bytes.
std::string printable(std::string_view text);
} // namespace tessavane::PeerConnectionText
