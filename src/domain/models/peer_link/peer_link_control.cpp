/*
 * Builds, writes and reads the control messages of a peer link as JSON text. The factories start
 * from ofType and fill in just the fields their message type uses. encoded() then picks the JSON
 * keys by that type, and decode() turns such text back into the same fields. Both switches have to
 * agree on the keys of each type, because the type alone decides which fields travel and the rest
 * stay at their defaults.
 */
#include "domain/models/peer_link/peer_link_control.h"

#include "domain/models/peer_link/peer_link_json.h"
#include "foundation/json/enum_names.h"
#include "foundation/json/json_fields.h"

#include <limits>

namespace tessavane {
namespace {

using Type = PeerLinkControl::Type;

// The spelling of each type on the wire, used in both directions. Type::unknown has no row, so
// decode() can use it for a word that the table does not have.
constexpr auto controlTypeNames = enumNames<Type>({"control type"}, {{Type::invite, "invite"},
                                                                     {Type::commit, "commit"},
                                                                     {Type::nonce, "nonce"},
                                                                     {Type::reveal, "reveal"},
                                                                     {Type::accept, "accept"},
                                                                     {Type::reject, "reject"},
                                                                     {Type::ping, "ping"},
                                                                     {Type::open, "open"},
                                                                     {Type::end, "end"},
                                                                     {Type::cancel, "cancel"},
                                                                     {Type::done, "done"}});

// Reads the resource number shared by open, end, cancel and done.
std::uint32_t resourceNumber(const nlohmann::json& json)
{
    const auto number = PeerLinkJSON::requiredUnsigned(json, "resource");
    // The range is checked before the cast, since narrowing would wrap: 4294967296 would become
    // resource 0 and address a different one. 4294967295 is still accepted.
    if (number > std::numeric_limits<std::uint32_t>::max()) {
        throw JSONCoding::DecodingError("Invalid value for key: resource");
    }
    return static_cast<std::uint32_t>(number);
}

} // namespace

PeerLinkControl PeerLinkControl::invite(std::string name, bool requiresApproval)
{
    PeerLinkControl control = ofType(Type::invite);
    control.name = std::move(name);
    control.context.requiresApproval = requiresApproval;
    return control;
}

// The base of the other factories. Fields that do not belong to the type keep the defaults of
// PeerLinkControl.
PeerLinkControl PeerLinkControl::ofType(Type type)
{
    PeerLinkControl control;
    control.type = type;
    return control;
}

// Meant for commit, nonce and reveal, the types for which encoded() writes the value. With another
// type, such as ping, the value stays in the object and is left out of the text.
PeerLinkControl PeerLinkControl::withValue(Type type, std::string value)
{
    PeerLinkControl control = ofType(type);
    control.value = std::move(value);
    return control;
}

PeerLinkControl PeerLinkControl::accept(bool prompted)
{
    PeerLinkControl control = ofType(Type::accept);
    control.prompted = prompted;
    return control;
}

PeerLinkControl PeerLinkControl::open(std::uint32_t resource, std::string name, std::int64_t size)
{
    // The resource's name goes into resourceName and not into name, which belongs to an invite. On
    // the wire both use the key "name", and the type tells them apart.
    PeerLinkControl control = ofResource(Type::open, resource);
    control.resourceName = std::move(name);
    control.size = size;
    return control;
}

// Enough for end and cancel, which carry nothing but the resource; open() and done() add their own
// fields on top.
PeerLinkControl PeerLinkControl::ofResource(Type type, std::uint32_t resource)
{
    PeerLinkControl control = ofType(type);
    control.resource = resource;
    return control;
}

PeerLinkControl PeerLinkControl::done(std::uint32_t resource, bool ok)
{
    PeerLinkControl control = ofResource(Type::done, resource);
    control.ok = ok;
    return control;
}

std::string PeerLinkControl::encoded() const
{
    nlohmann::json json = {{"type", controlTypeNames.encode(type)}};
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // type added later without its keys.
    switch (type) {
    case Type::invite:
        json["name"] = name;
        // A context without the approval request encodes to nothing, and the key is then left out.
        // decode() passes the missing key on as a null pointer and gets the default context.
        if (const auto context = encodeInvitationContext(this->context)) {
            json["context"] = *context;
        }
        break;
    case Type::commit:
    case Type::nonce:
    case Type::reveal:
        json["value"] = value;
        break;
    case Type::accept:
        json["prompted"] = prompted;
        break;
    case Type::open:
        json["resource"] = resource;
        json["name"] = resourceName;
        json["size"] = size;
        break;
    case Type::end:
    case Type::cancel:
        json["resource"] = resource;
        break;
    case Type::done:
        json["resource"] = resource;
        json["ok"] = ok;
        break;
    case Type::reject:
    case Type::ping:
    case Type::unknown:
        break;
    }
    return JSONCoding::encodeToString(json);
}

PeerLinkControl PeerLinkControl::decode(std::string_view text)
{
    const auto json = JSONCoding::parse(text);
    const auto typeText = JSONFields::requiredText(json, "type");
    // A word outside the table becomes Type::unknown instead of an error, so the caller can see
    // and skip a message it does not understand. For example, {"type":"end","resource":7} gives
    // end with resource 7, while {"type":"other"} gives unknown with no other field read.
    PeerLinkControl control = ofType(controlTypeNames.fromString(typeText).value_or(Type::unknown));
    // Keys that do not belong to the type are ignored.
    switch (control.type) {
    case Type::invite:
        control.name = JSONFields::requiredText(json, "name");
        control.context = decodeInvitationContext(JSONFields::optional(json, "context"));
        break;
    case Type::commit:
    case Type::nonce:
    case Type::reveal:
        control.value = JSONFields::requiredText(json, "value");
        break;
    case Type::accept:
        control.prompted = JSONFields::requiredBoolean(json, "prompted");
        break;
    case Type::open:
        control.resource = resourceNumber(json);
        control.resourceName = JSONFields::requiredText(json, "name");
        control.size = JSONFields::requiredInteger(json, "size");
        break;
    case Type::end:
    case Type::cancel:
        control.resource = resourceNumber(json);
        break;
    case Type::done:
        control.resource = resourceNumber(json);
        control.ok = JSONFields::requiredBoolean(json, "ok");
        break;
    case Type::reject:
    case Type::ping:
    case Type::unknown:
        break;
    }
    return control;
}

} // namespace tessavane
