#include "models/peer_link/peer_link_envelope.h"

#include "foundation/json/json_fields.h"
#include "tessavane/build_config.h"

#include <chrono>

namespace tessavane {
namespace {

PeerLinkEnvelope stampedEnvelope(PeerLinkMessageKind kind)
{
    PeerLinkEnvelope envelope;
    envelope.protocolVersion = peerLinkProtocolVersion;
    envelope.kind = kind;
    envelope.sentAt = std::chrono::system_clock::now();
    return envelope;
}

// A new envelope of the kind with its one payload in `Field`.
template <auto Field, typename Payload> PeerLinkEnvelope carrying(PeerLinkMessageKind kind, Payload payload)
{
    auto envelope = stampedEnvelope(kind);
    envelope.*Field = std::move(payload);
    return envelope;
}

template <typename Payload> void putPayload(nlohmann::json& json, const char* key, const std::optional<Payload>& value)
{
    if (value) {
        json[key] = encode(*value);
    }
}

template <typename Payload, typename Decode>
std::optional<Payload> payloadOf(const nlohmann::json& json, const char* key, Decode decode)
{
    const auto* value = JSONFields::optional(json, key);
    return value ? std::optional<Payload>(decode(*value)) : std::nullopt;
}

} // namespace

std::array<PeerLinkMessageKind, 13> allPeerLinkMessageKinds()
{
    std::array<PeerLinkMessageKind, 13> kinds{};
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        kinds[index] = peerLinkMessageKindNames.entries()[index].value;
    }
    return kinds;
}

PeerLinkEnvelope PeerLinkEnvelope::makeHello(PeerLinkHello payload)
{
    return carrying<&PeerLinkEnvelope::hello>(PeerLinkMessageKind::hello, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeCapabilities(PeerLinkCapabilities payload)
{
    return carrying<&PeerLinkEnvelope::capabilities>(PeerLinkMessageKind::capabilities, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeCaptureRequest(PeerLinkCaptureRequest payload)
{
    return carrying<&PeerLinkEnvelope::captureRequest>(PeerLinkMessageKind::captureRequest, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeCaptureStarted(PeerLinkCaptureStarted payload)
{
    return carrying<&PeerLinkEnvelope::captureStarted>(PeerLinkMessageKind::captureStarted, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makePhotoReady(PeerLinkPhotoReady payload)
{
    return carrying<&PeerLinkEnvelope::photoReady>(PeerLinkMessageKind::photoReady, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeCaptureCompleted(PeerLinkCaptureCompleted payload)
{
    return carrying<&PeerLinkEnvelope::captureCompleted>(PeerLinkMessageKind::captureCompleted, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeGeometry(RemoteScannerGeometry payload)
{
    return carrying<&PeerLinkEnvelope::geometry>(PeerLinkMessageKind::geometry, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makePermission(PeerLinkPermissionState payload)
{
    return carrying<&PeerLinkEnvelope::permission>(PeerLinkMessageKind::permission, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeError(PeerLinkErrorPayload payload)
{
    return carrying<&PeerLinkEnvelope::error>(PeerLinkMessageKind::error, std::move(payload));
}

PeerLinkEnvelope PeerLinkEnvelope::makeDisconnect()
{
    return stampedEnvelope(PeerLinkMessageKind::disconnect);
}

nlohmann::json encode(const PeerLinkEnvelope& envelope)
{
    nlohmann::json json = nlohmann::json::object();
    json["protocolVersion"] = envelope.protocolVersion;
    json["kind"] = peerLinkMessageKindNames.encode(envelope.kind);
    putPayload(json, "hello", envelope.hello);
    putPayload(json, "capabilities", envelope.capabilities);
    putPayload(json, "captureRequest", envelope.captureRequest);
    putPayload(json, "captureStarted", envelope.captureStarted);
    putPayload(json, "photoReady", envelope.photoReady);
    putPayload(json, "captureCompleted", envelope.captureCompleted);
    putPayload(json, "flash", envelope.flash);
    putPayload(json, "zoom", envelope.zoom);
    if (envelope.geometry) {
        json["geometry"] = encodeRemoteScannerGeometry(*envelope.geometry);
    }
    if (envelope.permission) {
        json["permission"] = peerLinkPermissionStateNames.encode(*envelope.permission);
    }
    putPayload(json, "error", envelope.error);
    json["sentAt"] = JSONCoding::encodeDate(envelope.sentAt);
    return json;
}

PeerLinkEnvelope decodePeerLinkEnvelope(const nlohmann::json& json)
{
    PeerLinkEnvelope envelope;
    envelope.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    envelope.kind = peerLinkMessageKindNames.decode(JSONFields::required(json, "kind"));
    envelope.hello = payloadOf<PeerLinkHello>(json, "hello", decodePeerLinkHello);
    envelope.capabilities = payloadOf<PeerLinkCapabilities>(json, "capabilities", decodePeerLinkCapabilities);
    envelope.captureRequest = payloadOf<PeerLinkCaptureRequest>(json, "captureRequest", decodePeerLinkCaptureRequest);
    envelope.captureStarted = payloadOf<PeerLinkCaptureStarted>(json, "captureStarted", decodePeerLinkCaptureStarted);
    envelope.photoReady = payloadOf<PeerLinkPhotoReady>(json, "photoReady", decodePeerLinkPhotoReady);
    envelope.captureCompleted =
        payloadOf<PeerLinkCaptureCompleted>(json, "captureCompleted", decodePeerLinkCaptureCompleted);
    envelope.flash = payloadOf<PeerLinkFlashCommand>(json, "flash", decodePeerLinkFlashCommand);
    envelope.zoom = payloadOf<PeerLinkZoomCommand>(json, "zoom", decodePeerLinkZoomCommand);
    envelope.geometry = payloadOf<RemoteScannerGeometry>(json, "geometry", decodeRemoteScannerGeometry);
    envelope.permission = payloadOf<PeerLinkPermissionState>(
        json, "permission", [](const nlohmann::json& value) { return peerLinkPermissionStateNames.decode(value); });
    envelope.error = payloadOf<PeerLinkErrorPayload>(json, "error", decodePeerLinkErrorPayload);
    envelope.sentAt = JSONFields::requiredDate(json, "sentAt");
    return envelope;
}

std::string PeerLinkBuild::versionText(std::optional<std::string_view> shortVersion,
                                       std::optional<std::string_view> buildNumber)
{
    return std::string(shortVersion.value_or("0")) + " (" + std::string(buildNumber.value_or("0")) + ")";
}

std::string PeerLinkBuild::version()
{
    return versionText(build::applicationVersion, std::nullopt);
}

std::string PeerLinkBuild::supportedMessageTypes()
{
    std::string list;
    for (const auto& entry : peerLinkMessageKindNames.entries()) {
        if (!list.empty()) {
            list += ",";
        }
        list += entry.name;
    }
    return list;
}

} // namespace tessavane
