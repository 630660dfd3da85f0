#include "models/peer_link/remote_camera_envelope.h"

#include "foundation/json/json_fields.h"
#include "tessavane/build_config.h"

#include <chrono>

namespace tessavane {
namespace {

RemoteCameraEnvelope stampedEnvelope(RemoteCameraMessageKind kind)
{
    RemoteCameraEnvelope envelope;
    envelope.protocolVersion = remoteCameraProtocolVersion;
    envelope.kind = kind;
    envelope.sentAt = std::chrono::system_clock::now();
    return envelope;
}

// A new envelope of the kind with its one payload in `Field`.
template <auto Field, typename Payload> RemoteCameraEnvelope carrying(RemoteCameraMessageKind kind, Payload payload)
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

std::array<RemoteCameraMessageKind, 13> allRemoteCameraMessageKinds()
{
    std::array<RemoteCameraMessageKind, 13> kinds{};
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        kinds[index] = remoteCameraMessageKindNames.entries()[index].value;
    }
    return kinds;
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeHello(RemoteCameraHello payload)
{
    return carrying<&RemoteCameraEnvelope::hello>(RemoteCameraMessageKind::hello, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeCapabilities(RemoteCameraCapabilities payload)
{
    return carrying<&RemoteCameraEnvelope::capabilities>(RemoteCameraMessageKind::capabilities, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeCaptureRequest(RemoteCameraCaptureRequest payload)
{
    return carrying<&RemoteCameraEnvelope::captureRequest>(RemoteCameraMessageKind::captureRequest, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeCaptureStarted(RemoteCameraCaptureStarted payload)
{
    return carrying<&RemoteCameraEnvelope::captureStarted>(RemoteCameraMessageKind::captureStarted, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makePhotoReady(RemoteCameraPhotoReady payload)
{
    return carrying<&RemoteCameraEnvelope::photoReady>(RemoteCameraMessageKind::photoReady, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeCaptureCompleted(RemoteCameraCaptureCompleted payload)
{
    return carrying<&RemoteCameraEnvelope::captureCompleted>(RemoteCameraMessageKind::captureCompleted,
                                                             std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeGeometry(RemoteScannerGeometry payload)
{
    return carrying<&RemoteCameraEnvelope::geometry>(RemoteCameraMessageKind::geometry, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makePermission(RemoteCameraPermissionState payload)
{
    return carrying<&RemoteCameraEnvelope::permission>(RemoteCameraMessageKind::permission, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeError(RemoteCameraErrorPayload payload)
{
    return carrying<&RemoteCameraEnvelope::error>(RemoteCameraMessageKind::error, std::move(payload));
}

RemoteCameraEnvelope RemoteCameraEnvelope::makeDisconnect()
{
    return stampedEnvelope(RemoteCameraMessageKind::disconnect);
}

nlohmann::json encode(const RemoteCameraEnvelope& envelope)
{
    nlohmann::json json = nlohmann::json::object();
    json["protocolVersion"] = envelope.protocolVersion;
    json["kind"] = remoteCameraMessageKindNames.encode(envelope.kind);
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
        json["permission"] = remoteCameraPermissionStateNames.encode(*envelope.permission);
    }
    putPayload(json, "error", envelope.error);
    json["sentAt"] = JSONCoding::encodeDate(envelope.sentAt);
    return json;
}

RemoteCameraEnvelope decodeRemoteCameraEnvelope(const nlohmann::json& json)
{
    RemoteCameraEnvelope envelope;
    envelope.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    envelope.kind = remoteCameraMessageKindNames.decode(JSONFields::required(json, "kind"));
    envelope.hello = payloadOf<RemoteCameraHello>(json, "hello", decodeRemoteCameraHello);
    envelope.capabilities = payloadOf<RemoteCameraCapabilities>(json, "capabilities", decodeRemoteCameraCapabilities);
    envelope.captureRequest =
        payloadOf<RemoteCameraCaptureRequest>(json, "captureRequest", decodeRemoteCameraCaptureRequest);
    envelope.captureStarted =
        payloadOf<RemoteCameraCaptureStarted>(json, "captureStarted", decodeRemoteCameraCaptureStarted);
    envelope.photoReady = payloadOf<RemoteCameraPhotoReady>(json, "photoReady", decodeRemoteCameraPhotoReady);
    envelope.captureCompleted =
        payloadOf<RemoteCameraCaptureCompleted>(json, "captureCompleted", decodeRemoteCameraCaptureCompleted);
    envelope.flash = payloadOf<RemoteCameraFlashCommand>(json, "flash", decodeRemoteCameraFlashCommand);
    envelope.zoom = payloadOf<RemoteCameraZoomCommand>(json, "zoom", decodeRemoteCameraZoomCommand);
    envelope.geometry = payloadOf<RemoteScannerGeometry>(json, "geometry", decodeRemoteScannerGeometry);
    envelope.permission = payloadOf<RemoteCameraPermissionState>(
        json, "permission", [](const nlohmann::json& value) { return remoteCameraPermissionStateNames.decode(value); });
    envelope.error = payloadOf<RemoteCameraErrorPayload>(json, "error", decodeRemoteCameraErrorPayload);
    envelope.sentAt = JSONFields::requiredDate(json, "sentAt");
    return envelope;
}

std::string RemoteCameraBuild::versionText(std::optional<std::string_view> shortVersion,
                                           std::optional<std::string_view> buildNumber)
{
    return std::string(shortVersion.value_or("0")) + " (" + std::string(buildNumber.value_or("0")) + ")";
}

std::string RemoteCameraBuild::version()
{
    return versionText(build::applicationVersion, std::nullopt);
}

std::string RemoteCameraBuild::supportedMessageTypes()
{
    std::string list;
    for (const auto& entry : remoteCameraMessageKindNames.entries()) {
        if (!list.empty()) {
            list += ",";
        }
        list += entry.name;
    }
    return list;
}

} // namespace tessavane
