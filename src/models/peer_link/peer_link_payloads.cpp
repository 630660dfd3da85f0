/*
 * Turns each camera payload into a JSON object and back, with one encode overload and one decode
 * function per type, which the envelope codec calls. Enums pass through their name tables, capture
 * and session ids travel as UUID text, and dates go through JSONCoding. The keys are spelled out
 * in both directions, so a renamed key has to change in the encoder and the decoder together. A
 * decoder fills a local value and returns it at the end, so a field that throws leaves the caller
 * with no half-read payload.
 */
#include "models/peer_link/peer_link_payloads.h"

#include "foundation/json/json_fields.h"
#include "models/peer_link/peer_link_json.h"
#include "models/peer_link/peer_resource_name.h"

namespace tessavane {

using JSONFields::optionalBoolean;
using JSONFields::optionalNumber;
using JSONFields::requiredUUID;
using PeerLinkJSON::optionalUnsigned;

// A list of pairs that each start with a string becomes a JSON object, which is why every entry is
// a braced key and value.
nlohmann::json encode(const PeerLinkHello& hello)
{
    return {{"protocolVersion", hello.protocolVersion},
            {"role", peerLinkRoleNames.encode(hello.role)},
            {"displayName", hello.displayName},
            {"sessionID", hello.sessionID.uuidString()}};
}

// The three zoom values are handled one by one, so any of them can be present without the others.
nlohmann::json encode(const PeerLinkCapabilities& capabilities)
{
    nlohmann::json json = {{"hasFlash", capabilities.hasFlash},
                           {"hasTorch", capabilities.hasTorch},
                           {"supportsRearCamera", capabilities.supportsRearCamera},
                           {"permission", peerLinkPermissionStateNames.encode(capabilities.permission)}};
    JSONFields::putIfPresent(json, "zoomMin", capabilities.zoomMin);
    JSONFields::putIfPresent(json, "zoomMax", capabilities.zoomMax);
    JSONFields::putIfPresent(json, "zoomFactor", capabilities.zoomFactor);
    return json;
}

// The revision and the marquee are optional and are added after the object is built from the
// fields that every request has.
nlohmann::json encode(const PeerLinkCaptureRequest& request)
{
    nlohmann::json json = {{"captureID", request.captureID.uuidString()},
                           {"sequence", request.sequence},
                           {"requestedAt", JSONCoding::encodeDate(request.requestedAt)}};
    JSONFields::putIfPresent(json, "geometryRevision", request.geometryRevision);
    // Without a marquee the key is left out, which the decoder reads as no marquee.
    if (request.marquee) {
        json["marquee"] = encodeNormalizedCropRegion(*request.marquee);
    }
    return json;
}

nlohmann::json encode(const PeerLinkCaptureStarted& started)
{
    // The double braces matter: a single pair of braces around two strings would make an array of
    // two texts instead of an object.
    return {{"captureID", started.captureID.uuidString()}};
}

nlohmann::json encode(const PeerLinkPhotoReady& ready)
{
    return {{"captureID", ready.captureID.uuidString()},
            {"byteCount", ready.byteCount},
            {"width", ready.width},
            {"height", ready.height}};
}

// Repeats the size and byte count that PeerLinkPhotoReady also has, and adds the transfer time,
// the device and the capture time.
nlohmann::json encode(const PeerLinkCaptureCompleted& completed)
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

// The automatic mode goes out as "auto", the name in the table, not as the name of the enum case.
nlohmann::json encode(const PeerLinkFlashCommand& command)
{
    return {{"mode", peerLinkFlashModeNames.encode(command.mode)}};
}

nlohmann::json encode(const PeerLinkZoomCommand& command)
{
    return {{"factor", command.factor}};
}

// The detail is written even when it is empty, because the decoder requires the key.
nlohmann::json encode(const PeerLinkErrorPayload& payload)
{
    return {{"code", peerLinkErrorCodeNames.encode(payload.code)}, {"detail", payload.detail}};
}

// This version belongs to the hello itself and is read apart from the envelope's. It is only read
// here, not compared, so a hello of another version still decodes and can be answered.
PeerLinkHello decodePeerLinkHello(const nlohmann::json& json)
{
    PeerLinkHello hello;
    hello.protocolVersion = JSONFields::requiredInteger(json, "protocolVersion");
    hello.role = peerLinkRoleNames.decode(JSONFields::required(json, "role"));
    hello.displayName = JSONFields::requiredText(json, "displayName");
    hello.sessionID = requiredUUID(json, "sessionID");
    return hello;
}

// The flags and the permission are required, while a phone that sends no zoom values still
// decodes.
PeerLinkCapabilities decodePeerLinkCapabilities(const nlohmann::json& json)
{
    PeerLinkCapabilities capabilities;
    capabilities.hasFlash = JSONFields::requiredBoolean(json, "hasFlash");
    capabilities.hasTorch = JSONFields::requiredBoolean(json, "hasTorch");
    capabilities.supportsRearCamera = JSONFields::requiredBoolean(json, "supportsRearCamera");
    capabilities.permission = peerLinkPermissionStateNames.decode(JSONFields::required(json, "permission"));
    capabilities.zoomMin = optionalNumber(json, "zoomMin");
    capabilities.zoomMax = optionalNumber(json, "zoomMax");
    capabilities.zoomFactor = optionalNumber(json, "zoomFactor");
    return capabilities;
}

PeerLinkCaptureRequest decodePeerLinkCaptureRequest(const nlohmann::json& json)
{
    PeerLinkCaptureRequest request;
    request.captureID = requiredUUID(json, "captureID");
    request.sequence = JSONFields::requiredInteger(json, "sequence");
    request.requestedAt = JSONFields::requiredDate(json, "requestedAt");
    // Read as unsigned, so a negative revision throws instead of wrapping round to a huge one.
    request.geometryRevision = optionalUnsigned(json, "geometryRevision");
    // The pointer is null when there is no marquee, and the request then keeps its empty optional.
    if (const auto* marquee = JSONFields::optional(json, "marquee")) {
        request.marquee = decodeNormalizedCropRegion(*marquee);
    }
    return request;
}

PeerLinkCaptureStarted decodePeerLinkCaptureStarted(const nlohmann::json& json)
{
    return {requiredUUID(json, "captureID")};
}

PeerLinkPhotoReady decodePeerLinkPhotoReady(const nlohmann::json& json)
{
    PeerLinkPhotoReady ready;
    ready.captureID = requiredUUID(json, "captureID");
    ready.byteCount = JSONFields::requiredInteger(json, "byteCount");
    ready.width = JSONFields::requiredInteger(json, "width");
    ready.height = JSONFields::requiredInteger(json, "height");
    return ready;
}

// Reads every field that encode writes; the last two may be absent.
PeerLinkCaptureCompleted decodePeerLinkCaptureCompleted(const nlohmann::json& json)
{
    PeerLinkCaptureCompleted completed;
    completed.captureID = requiredUUID(json, "captureID");
    completed.width = JSONFields::requiredInteger(json, "width");
    completed.height = JSONFields::requiredInteger(json, "height");
    completed.byteCount = JSONFields::requiredInteger(json, "byteCount");
    // Read as a number, not an integer, so a duration may have a fraction of a millisecond.
    completed.transferDurationMS = JSONFields::requiredNumber(json, "transferDurationMS");
    completed.deviceName = JSONFields::requiredText(json, "deviceName");
    completed.capturedAt = JSONFields::requiredDate(json, "capturedAt");
    // Stays optional so that a peer that says nothing about cropping is told apart from one that
    // reports false.
    completed.marqueeCropped = optionalBoolean(json, "marqueeCropped");
    completed.geometryRevision = optionalUnsigned(json, "geometryRevision");
    return completed;
}

PeerLinkFlashCommand decodePeerLinkFlashCommand(const nlohmann::json& json)
{
    return {peerLinkFlashModeNames.decode(JSONFields::required(json, "mode"))};
}

// The factor is passed on as received; the zoom range is in the capabilities, which this function
// does not see.
PeerLinkZoomCommand decodePeerLinkZoomCommand(const nlohmann::json& json)
{
    return {JSONFields::requiredNumber(json, "factor")};
}

// The code has to be in the name table, so a new error code must be known to the receiving side
// before a peer sends it. The detail is free text and needs no table.
PeerLinkErrorPayload decodePeerLinkErrorPayload(const nlohmann::json& json)
{
    PeerLinkErrorPayload payload;
    payload.code = peerLinkErrorCodeNames.decode(JSONFields::required(json, "code"));
    payload.detail = JSONFields::requiredText(json, "detail");
    return payload;
}

// The id stands between a fixed prefix and suffix, which ties a received file to the captureID in
// the control messages. Whoever names the file has to use the same two texts, letter for letter.
std::optional<UUID> PeerLinkResourceName::captureID(std::string_view name)
{
    return PeerResourceName::idBetween(name, "qvd-capture-", ".jpg");
}

} // namespace tessavane
