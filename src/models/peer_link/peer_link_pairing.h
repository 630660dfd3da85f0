#pragma once

#include "models/peer_link/peer_link_records.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::PeerLinkPairing {

// Every pairing nonce has 32 bytes.
inline constexpr std::size_t nonceSize = 32;

// Lower-case hex of the bytes.
std::string hex(const PeerLinkBytes& bytes);
// None for text that is not an even count of hex digits.
std::optional<PeerLinkBytes> fromHex(std::string_view text);

// What the phone sends before it sees the desktop's nonce: the lower-case hex SHA-256 of its own.
std::string commitment(const PeerLinkBytes& nonce);
// The revealed nonce is the one the commitment was made to.
bool matchesCommitment(const PeerLinkBytes& revealed, std::string_view commitment);

// The six digits both users compare: the first 4 bytes of SHA-256 over the two fingerprints in ascending order,
// then the desktop's and the phone's nonce, read big-endian, modulo 1,000,000. A relay holding its own certificate
// changes one fingerprint, and the commitment keeps it from choosing nonces that hide that.
std::string code(std::string_view desktopFingerprint, std::string_view phoneFingerprint,
                 const PeerLinkBytes& desktopNonce, const PeerLinkBytes& phoneNonce);

} // namespace tessavane::PeerLinkPairing
