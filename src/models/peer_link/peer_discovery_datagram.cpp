/*
 * Builds the two kinds of discovery message and converts them to and from the JSON text carried in
 * a datagram. The factories fix the role and protocol version for each kind, and the kind then
 * decides which fields are written and which are demanded on arrival. Decoding reports every
 * refusal as an empty optional, without telling the causes apart.
 */
#include "models/peer_link/peer_discovery_datagram.h"

#include "foundation/json/json_fields.h"
#include "models/peer_link/peer_link_envelope.h"

#include <algorithm>

namespace tessavane {

// The arguments are stored unchecked. Port 0 or a fingerprint in another form would still be
// encoded, but decode on the receiving side refuses it.
PeerDiscoveryDatagram PeerDiscoveryDatagram::announce(std::string name, std::uint16_t port, std::string fingerprint)
{
    PeerDiscoveryDatagram datagram;
    datagram.kind = Kind::announce;
    datagram.role = PeerLinkRole::phone;
    datagram.name = std::move(name);
    datagram.port = port;
    datagram.fingerprint = std::move(fingerprint);
    datagram.protocolVersion = peerLinkProtocolVersion;
    return datagram;
}

PeerDiscoveryDatagram PeerDiscoveryDatagram::probe()
{
    PeerDiscoveryDatagram datagram;
    datagram.kind = Kind::probe;
    datagram.role = PeerLinkRole::desktop;
    datagram.protocolVersion = peerLinkProtocolVersion;
    return datagram;
}

std::string PeerDiscoveryDatagram::encoded() const
{
    nlohmann::json json = {{"service", std::string(service)},
                           {"kind", kind == Kind::announce ? "announce" : "probe"},
                           {"role", peerLinkRoleNames.encode(role)},
                           {"protocolVersion", protocolVersion}};
    if (kind == Kind::announce) {
        json["name"] = name;
        json["port"] = port;
        json["fingerprint"] = fingerprint;
    }
    return JSONCoding::encodeToString(json);
}

std::optional<PeerDiscoveryDatagram> PeerDiscoveryDatagram::decode(std::span<const std::uint8_t> datagram)
{
    // The size is checked before parsing, so an oversized datagram costs no parsing work.
    if (datagram.empty() || datagram.size() > sizeLimit) {
        return std::nullopt;
    }
    try {
        const auto json =
            JSONCoding::parse(std::string_view(reinterpret_cast<const char*>(datagram.data()), datagram.size()));
        if (JSONFields::requiredText(json, "service") != service) {
            return std::nullopt;
        }
        PeerDiscoveryDatagram decoded;
        const auto kindText = JSONFields::requiredText(json, "kind");
        if (kindText != "announce" && kindText != "probe") {
            return std::nullopt;
        }
        decoded.kind = kindText == "announce" ? Kind::announce : Kind::probe;
        decoded.role = peerLinkRoleNames.decode(JSONFields::required(json, "role"));
        // The version is taken as sent and not compared with peerLinkProtocolVersion, so a message
        // with another version still decodes and the caller has to look at it.
        decoded.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
        if (decoded.kind == Kind::announce) {
            decoded.name = JSONFields::requiredText(json, "name");
            const auto port = JSONFields::requiredInteger(json, "port");
            decoded.fingerprint = JSONFields::requiredText(json, "fingerprint");
            // The port is checked while still a wide integer. Cast first, 65537 would become 1 and
            // pass.
            if (port < 1 || port > 65535 || !isPeerFingerprint(decoded.fingerprint)) {
                return std::nullopt;
            }
            decoded.port = static_cast<std::uint16_t>(port);
        }
        return decoded;
    } catch (const std::exception&) {
        // Parse errors and missing fields are ordinary for data from a network, so they end here
        // and do not reach the receiver as exceptions.
        return std::nullopt;
    }
}

// Upper-case digits are refused, so a fingerprint has a single spelling and can be compared as
// plain text.
bool isPeerFingerprint(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace tessavane
