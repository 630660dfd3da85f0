#pragma once

#include "models/peer_link/peer_link_records.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The link's own messages on the control and resource channels, as JSON objects with a "type".
struct PeerLinkControl {
    enum class Type {
        // Control channel: the desktop's invitation, the pairing exchange, the answers, the keep-alive.
        invite,
        commit,
        nonce,
        reveal,
        accept,
        reject,
        ping,
        // Resource channel.
        open,
        end,
        cancel,
        done,
        // A type this side does not know; dropped.
        unknown,
    };

    Type type = Type::unknown;
    // invite: the inviter's name and whether the phone's user must approve.
    std::string name;
    PeerLinkInvitationContext context;
    // commit: the hex SHA-256 of the phone's nonce; nonce and reveal: a nonce as hex.
    std::string value;
    // accept: whether this side's user approved it.
    bool prompted = false;
    // Resource messages: the sender's number for the resource.
    std::uint32_t resource = 0;
    // open: the resource's name and size.
    std::string resourceName;
    std::int64_t size = 0;
    // done: whether the receiver kept the whole resource.
    bool ok = false;

    static PeerLinkControl invite(std::string name, bool requiresApproval);
    static PeerLinkControl ofType(Type type);
    static PeerLinkControl withValue(Type type, std::string value);
    static PeerLinkControl accept(bool prompted);
    static PeerLinkControl open(std::uint32_t resource, std::string name, std::int64_t size);
    static PeerLinkControl ofResource(Type type, std::uint32_t resource);
    static PeerLinkControl done(std::uint32_t resource, bool ok);

    // Sorted-key JSON text.
    std::string encoded() const;
    // Throws JSONCoding::DecodingError for text that is no JSON object or lacks a field its type needs; a type
    // that is not known here decodes as `unknown`.
    static PeerLinkControl decode(std::string_view text);
};

} // namespace tessavane
