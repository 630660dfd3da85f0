#include "models/peer_link/remote_camera_payloads.h"

#include "foundation/json/json_fields.h"
#include "models/peer_link/peer_link_json.h"
#include "models/peer_link/peer_resource_name.h"

namespace tessavane {

using PeerLinkJSON::optionalBoolean;
using PeerLinkJSON::optionalNumber;
using PeerLinkJSON::optionalUnsigned;
using PeerLinkJSON::requiredUUID;

nlohmann::json encode(const RemoteCameraHello& hello)
{
    return {{"protocolVersion", hello.protocolVersion},
            {"role", remoteCameraRoleNames.encode(hello.role)},
            {"displayName", hello.displayName},
            {"sessionID", hello.sessionID.uuidString()}};
}

nlohmann::json encode(const RemoteCameraCapabilities& capabilities)
{
    nlohmann::json json = {{"hasFlash", capabilities.hasFlash},
                           {"hasTorch", capabilities.hasTorch},
                           {"supportsRearCamera", capabilities.supportsRearCamera},
                           {"permission", remoteCameraPermissionStateNames.encode(capabilities.permission)}};
    JSONFields::putIfPresent(json, "zoomMin", capabilities.zoomMin);
    JSONFields::putIfPresent(json, "zoomMax", capabilities.zoomMax);
    JSONFields::putIfPresent(json, "zoomFactor", capabilities.zoomFactor);
    return json;
}

nlohmann::json encode(const RemoteCameraCaptureRequest& request)
{
    nlohmann::json json = {{"captureID", request.captureID.uuidString()},
                           {"sequence", request.sequence},
                           {"requestedAt", JSONCoding::encodeDate(request.requestedAt)}};
    JSONFields::putIfPresent(json, "geometryRevision", request.geometryRevision);
    if (request.marquee) {
        json["marquee"] = encodeNormalizedCropRegion(*request.marquee);
    }
    return json;
}

nlohmann::json encode(const RemoteCameraCaptureStarted& started)
{
    return {{"captureID", started.captureID.uuidString()}};
}

nlohmann::json encode(const RemoteCameraPhotoReady& ready)
{
    return {{"captureID", ready.captureID.uuidString()},
            {"byteCount", ready.byteCount},
            {"width", ready.width},
            {"height", ready.height}};
}

nlohmann::json encode(const RemoteCameraCaptureCompleted& completed)
{
    nlohmann::json json = {{"captureID", completed.captureID.uuidString()},
                           {"width", completed.width},
                           {"height", completed.height},
                           {"byteCount", completed.byteCount},
                           {"transferDurationMS", completed.transferDurationMS},
                           {"deviceName", completed.deviceName},
                           {"capturedAt", JSONCoding::encodeDate(completed.capturedAt)}};
    JSONFields::putIfPresent(json, "marqueeCropped", completed.marqueeCropped);
    JSONFields::putIfPresent(json, "geometryRevision", completed.geometryRevision);
    return json;
}

nlohmann::json encode(const RemoteCameraFlashCommand& command)
{
    return {{"mode", remoteCameraFlashModeNames.encode(command.mode)}};
}

nlohmann::json encode(const RemoteCameraZoomCommand& command)
{
    return {{"factor", command.factor}};
}

nlohmann::json encode(const RemoteCameraErrorPayload& payload)
{
    return {{"code", remoteCameraErrorCodeNames.encode(payload.code)}, {"detail", payload.detail}};
}

RemoteCameraHello decodeRemoteCameraHello(const nlohmann::json& json)
{
    RemoteCameraHello hello;
    hello.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    hello.role = remoteCameraRoleNames.decode(JSONFields::required(json, "role"));
    hello.displayName = JSONFields::requiredText(json, "displayName");
    hello.sessionID = requiredUUID(json, "sessionID");
    return hello;
}

RemoteCameraCapabilities decodeRemoteCameraCapabilities(const nlohmann::json& json)
{
    RemoteCameraCapabilities capabilities;
    capabilities.hasFlash = JSONFields::requiredBoolean(json, "hasFlash");
    capabilities.hasTorch = JSONFields::requiredBoolean(json, "hasTorch");
    capabilities.supportsRearCamera = JSONFields::requiredBoolean(json, "supportsRearCamera");
    capabilities.permission = remoteCameraPermissionStateNames.decode(JSONFields::required(json, "permission"));
    capabilities.zoomMin = optionalNumber(json, "zoomMin");
    capabilities.zoomMax = optionalNumber(json, "zoomMax");
    capabilities.zoomFactor = optionalNumber(json, "zoomFactor");
    return capabilities;
}

RemoteCameraCaptureRequest decodeRemoteCameraCaptureRequest(const nlohmann::json& json)
{
    RemoteCameraCaptureRequest request;
    request.captureID = requiredUUID(json, "captureID");
    request.sequence = JSONFields::requiredInteger(json, "sequence");
    request.requestedAt = JSONFields::requiredDate(json, "requestedAt");
    request.geometryRevision = optionalUnsigned(json, "geometryRevision");
    if (const auto* marquee = JSONFields::optional(json, "marquee")) {
        request.marquee = decodeNormalizedCropRegion(*marquee);
    }
    return request;
}

RemoteCameraCaptureStarted decodeRemoteCameraCaptureStarted(const nlohmann::json& json)
{
    return {requiredUUID(json, "captureID")};
}

RemoteCameraPhotoReady decodeRemoteCameraPhotoReady(const nlohmann::json& json)
{
    RemoteCameraPhotoReady ready;
    ready.captureID = requiredUUID(json, "captureID");
    ready.byteCount = JSONFields::requiredInteger(json, "byteCount");
    ready.width = JSONFields::requiredInteger(json, "width");
    ready.height = JSONFields::requiredInteger(json, "height");
    return ready;
}

RemoteCameraCaptureCompleted decodeRemoteCameraCaptureCompleted(const nlohmann::json& json)
{
    RemoteCameraCaptureCompleted completed;
    completed.captureID = requiredUUID(json, "captureID");
    completed.width = JSONFields::requiredInteger(json, "width");
    completed.height = JSONFields::requiredInteger(json, "height");
    completed.byteCount = JSONFields::requiredInteger(json, "byteCount");
    completed.transferDurationMS = JSONFields::requiredNumber(json, "transferDurationMS");
    completed.deviceName = JSONFields::requiredText(json, "deviceName");
    completed.capturedAt = JSONFields::requiredDate(json, "capturedAt");
    completed.marqueeCropped = optionalBoolean(json, "marqueeCropped");
    completed.geometryRevision = optionalUnsigned(json, "geometryRevision");
    return completed;
}

RemoteCameraFlashCommand decodeRemoteCameraFlashCommand(const nlohmann::json& json)
{
    return {remoteCameraFlashModeNames.decode(JSONFields::required(json, "mode"))};
}

RemoteCameraZoomCommand decodeRemoteCameraZoomCommand(const nlohmann::json& json)
{
    return {JSONFields::requiredNumber(json, "factor")};
}

RemoteCameraErrorPayload decodeRemoteCameraErrorPayload(const nlohmann::json& json)
{
    RemoteCameraErrorPayload payload;
    payload.code = remoteCameraErrorCodeNames.decode(JSONFields::required(json, "code"));
    payload.detail = JSONFields::requiredText(json, "detail");
    return payload;
}

std::optional<UUID> RemoteCameraResourceName::captureID(std::string_view name)
{
    return PeerResourceName::idBetween(name, "qvd-capture-", ".jpg");
}

} // namespace tessavane
