#pragma once

#include "models/peer_link/peer_link_enums.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tessavane {

// One UDP datagram of discovery. The phone announces itself (and answers a probe with an announcement); the
// desktop probes so phones need not wait for their next announcement.
struct PeerDiscoveryDatagram {
    enum class Kind { announce, probe };

    static constexpr std::size_t sizeLimit = 1024;
    static constexpr std::string_view service = "qvd-rcam";

    Kind kind = Kind::announce;
    PeerLinkRole role = PeerLinkRole::phone;
    // Announcements only: who is announcing, where its link listens and which certificate it will present.
    std::string name;
    std::uint16_t port = 0;
    std::string fingerprint;
    std::int64_t protocolVersion = 0;

    static PeerDiscoveryDatagram announce(std::string name, std::uint16_t port, std::string fingerprint);
    static PeerDiscoveryDatagram probe();

    std::string encoded() const;
    // None for more than 1,024 bytes, another service, or anything that does not decode; an announcement needs a
    // port and a fingerprint of 64 lower-case hex digits.
    static std::optional<PeerDiscoveryDatagram> decode(std::span<const std::uint8_t> datagram);
};

// A fingerprint as the link writes it: 64 lower-case hex digits.
bool isPeerFingerprint(std::string_view text);

} // namespace tessavane
