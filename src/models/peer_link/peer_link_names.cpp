/*
 * Shortens names and fingerprints for people to read.
 */
#include "models/peer_link/peer_link_names.h"

#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"

namespace tessavane::PeerLinkNames {

std::string peerName(std::string_view name)
{
    std::string cut;
    for (const auto& character : Text::characters(Text::trimmed(name))) {
        // Checked before appending, so a character that does not fit is dropped whole: 62 bytes
        // and a 2-byte character stay at 62.
        if (cut.size() + character.size() > byteLimit) {
            break;
        }
        cut += character;
    }
    return cut;
}

std::string shortFingerprint(std::string_view fingerprint)
{
    if (fingerprint.size() < 8) {
        return std::string(fingerprint);
    }
    return std::string(fingerprint.substr(0, 4)) + " " + std::string(fingerprint.substr(4, 4));
}

} // namespace tessavane::PeerLinkNames
