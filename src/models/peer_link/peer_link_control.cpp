/*
 * Builds the link's control messages and converts them to and from JSON text. The factories start
 * from ofType and set just the fields their type uses, leaving the others at their defaults.
 * Encoding and decoding each switch on the type to choose the JSON keys, so the two switches have
 * to agree case by case. A new type needs a row in the name table and a case in both.
 */
#include "models/peer_link/peer_link_control.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"
#include "models/peer_link/peer_link_json.h"

#include <limits>

namespace tessavane {
namespace {

using ControlType = PeerLinkControl::Type;

// The type unknown has no row. Decoding arrives at it when the lookup finds nothing, which holds
// even for the literal text "unknown".
constexpr auto controlTypeNames = enumNames<ControlType>({"control type"}, {{ControlType::invite, "invite"},
                                                                            {ControlType::commit, "commit"},
                                                                            {ControlType::nonce, "nonce"},
                                                                            {ControlType::reveal, "reveal"},
                                                                            {ControlType::accept, "accept"},
                                                                            {ControlType::reject, "reject"},
                                                                            {ControlType::ping, "ping"},
                                                                            {ControlType::open, "open"},
                                                                            {ControlType::end, "end"},
                                                                            {ControlType::cancel, "cancel"},
                                                                            {ControlType::done, "done"}});

// Reads the number and narrows it to 32 bits. Without the range check 4,294,967,296 would wrap to
// 0 and the message would refer to a different resource.
std::uint32_t resourceNumber(const nlohmann::json& json)
{
    const auto number = PeerLinkJSON::requiredUnsigned(json, "resource");
    if (number > std::numeric_limits<std::uint32_t>::max()) {
        throw JSONCoding::DecodingError("Invalid value for key: resource");
    }
    return static_cast<std::uint32_t>(number);
}

} // namespace

// Sets one field of the context; the rest of it keeps its defaults.
PeerLinkControl PeerLinkControl::invite(std::string name, bool requiresApproval)
{
    PeerLinkControl control = ofType(ControlType::invite);
    control.name = std::move(name);
    control.context.requiresApproval = requiresApproval;
    return control;
}

// The base of the other factories, and already a complete message for reject and ping, which carry
// nothing but their type.
PeerLinkControl PeerLinkControl::ofType(ControlType type)
{
    PeerLinkControl control;
    control.type = type;
    return control;
}

// Fits commit, nonce and reveal. For another type the value is kept in the struct, but encoded
// does not write it.
PeerLinkControl PeerLinkControl::withValue(ControlType type, std::string value)
{
    PeerLinkControl control = ofType(type);
    control.value = std::move(value);
    return control;
}

PeerLinkControl PeerLinkControl::accept(bool prompted)
{
    PeerLinkControl control = ofType(ControlType::accept);
    control.prompted = prompted;
    return control;
}

// The number given here is what end, cancel and done refer to later, since those messages do not
// repeat the name or size.
PeerLinkControl PeerLinkControl::open(std::uint32_t resource, std::string name, std::int64_t size)
{
    PeerLinkControl control = ofResource(ControlType::open, resource);
    control.resourceName = std::move(name);
    control.size = size;
    return control;
}

// Complete for end and cancel, which carry the number alone; open and done add their own fields to
// it.
PeerLinkControl PeerLinkControl::ofResource(ControlType type, std::uint32_t resource)
{
    PeerLinkControl control = ofType(type);
    control.resource = resource;
    return control;
}

PeerLinkControl PeerLinkControl::done(std::uint32_t resource, bool ok)
{
    PeerLinkControl control = ofResource(ControlType::done, resource);
    control.ok = ok;
    return control;
}

std::string PeerLinkControl::encoded() const
{
    nlohmann::json json = {{"type", controlTypeNames.encode(type)}};
    switch (type) {
    case ControlType::invite:
        json["name"] = name;
        // The key is left out when the context encodes to nothing, and decode accepts its absence
        // in turn. The local variable hides the member of the same name, hence this->context.
        if (const auto context = encodeInvitationContext(this->context)) {
            json["context"] = *context;
        }
        break;
    case ControlType::commit:
    case ControlType::nonce:
    case ControlType::reveal:
        json["value"] = value;
        break;
    case ControlType::accept:
        json["prompted"] = prompted;
        break;
    case ControlType::open:
        json["resource"] = resource;
        // The JSON key "name" serves two types: here it is the resource's name, in an invite the
        // inviter's. They are separate members, so the type decides which one is meant.
        json["name"] = resourceName;
        json["size"] = size;
        break;
    case ControlType::end:
    case ControlType::cancel:
        json["resource"] = resource;
        break;
    case ControlType::done:
        json["resource"] = resource;
        json["ok"] = ok;
        break;
    // These cases are listed instead of using a default, so compilers that warn about unhandled
    // enumerators can point out a new type forgotten here.
    case ControlType::reject:
    case ControlType::ping:
    case ControlType::unknown:
        break;
    }
    return JSONCoding::encodeToString(json);
}

PeerLinkControl PeerLinkControl::decode(std::string_view text)
{
    const auto json = JSONCoding::parse(text);
    const auto typeText = JSONFields::requiredText(json, "type");
    // An unrecognized text becomes unknown and does not throw, so a peer that sends newer types
    // does not cause a decoding error. For a type "hello" the result has type unknown and its
    // other fields stay at their defaults.
    PeerLinkControl control = ofType(controlTypeNames.fromString(typeText).value_or(ControlType::unknown));
    switch (control.type) {
    case ControlType::invite:
        control.name = JSONFields::requiredText(json, "name");
        // A missing context is passed on as absent, so an invite with only a name gets past this
        // step without a required-key error.
        control.context = decodeInvitationContext(JSONFields::optional(json, "context"));
        break;
    case ControlType::commit:
    case ControlType::nonce:
    case ControlType::reveal:
        // Only the presence of a text is required here; whether it is hex of the expected length
        // is not examined.
        control.value = JSONFields::requiredText(json, "value");
        break;
    case ControlType::accept:
        control.prompted = JSONFields::requiredBoolean(json, "prompted");
        break;
    case ControlType::open:
        control.resource = resourceNumber(json);
        control.resourceName = JSONFields::requiredText(json, "name");
        control.size = JSONFields::requiredInteger(json, "size");
        break;
    case ControlType::end:
    case ControlType::cancel:
        control.resource = resourceNumber(json);
        break;
    case ControlType::done:
        control.resource = resourceNumber(json);
        // A done message must state its outcome: a missing "ok" is an error and is not read as
        // false.
        control.ok = JSONFields::requiredBoolean(json, "ok");
        break;
    // Nothing beyond the type is read, so additional keys in these messages are ignored.
    case ControlType::reject:
    case ControlType::ping:
    case ControlType::unknown:
        break;
    }
    return control;
}

} // namespace tessavane
