/*
 * Copies a text byte by byte for the log, with question marks in place of control bytes.
 */
#include "services/peer_link/peer_connection_text.h"

namespace tessavane::PeerConnectionText {

std::string printable(std::string_view text)
{
    std::string result;
    for (const char character : text.substr(0, 96)) {
        // Unsigned, since a negative char would compare below 0x20 and UTF-8 bytes would be
        // replaced.
        const auto byte = static_cast<unsigned char>(character);
        result.push_back(byte < 0x20 || byte == 0x7F ? '?' : character);
    }
    return result;
}

} // namespace tessavane::PeerConnectionText
