/*
 * Builds the control messages of the phone link and turns them into JSON and back. The make
 * functions go through carrying, which takes an envelope stamped with version, kind and time and
 * fills one optional payload; makeDisconnect sends the stamp alone. Both JSON directions run
 * through one compile-time codec table, so a payload's key, encoder and decoder stand together and
 * cannot drift apart between sender and receiver. The PeerLinkBuild functions share no state with
 * the envelopes and only put text together.
 */
#include "models/peer_link/peer_link_envelope.h"

#include "foundation/json/envelope_codec.h"
#include "tessavane/build_config.h"

#include <chrono>

namespace tessavane {
namespace {

// The time is the wall clock at the moment of building, not of sending: an envelope that waits
// before it is written keeps the earlier time. A wall clock can also be set back, so a later
// envelope may carry a smaller time.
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
    // Field is a pointer to member fixed at compile time, so a payload type that the field cannot
    // take does not compile. The kind is a separate argument, so each make function has to name a
    // kind and a field that belong together.
    auto envelope = stampedEnvelope(kind);
    envelope.*Field = std::move(payload);
    return envelope;
}

// The codec table takes free functions as template arguments, while the names table offers
// members; this function and the next bridge the two. The permission travels as a bare name, not
// as an object with keys.
nlohmann::json encodedPermission(const PeerLinkPermissionState& permission)
{
    return peerLinkPermissionStateNames.encode(permission);
}

// The name has to match the table exactly, in letter case too, since the table compares whole
// names.
PeerLinkPermissionState decodedPermission(const nlohmann::json& json)
{
    return peerLinkPermissionStateNames.decode(json);
}

// The send time is read last, after every payload.
constexpr auto peerLinkEnvelopeCodec = envelopeCodec<PeerLinkEnvelope>(
    peerLinkMessageKindNames,
    {
        EnvelopeMembers::coded<&PeerLinkEnvelope::hello, encode, decodePeerLinkHello>("hello"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::capabilities, encode, decodePeerLinkCapabilities>("capabilities"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::captureRequest, encode, decodePeerLinkCaptureRequest>(
            "captureRequest"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::captureStarted, encode, decodePeerLinkCaptureStarted>(
            "captureStarted"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::photoReady, encode, decodePeerLinkPhotoReady>("photoReady"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::captureCompleted, encode, decodePeerLinkCaptureCompleted>(
            "captureCompleted"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::flash, encode, decodePeerLinkFlashCommand>("flash"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::zoom, encode, decodePeerLinkZoomCommand>("zoom"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::geometry, encodeRemoteScannerGeometry, decodeRemoteScannerGeometry>(
            "geometry"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::permission, encodedPermission, decodedPermission>("permission"),
        EnvelopeMembers::coded<&PeerLinkEnvelope::error, encode, decodePeerLinkErrorPayload>("error"),
        EnvelopeMembers::sentAt<PeerLinkEnvelope>(),
    });

} // namespace

// The hello has a protocolVersion of its own, which goes out as the caller set it; only the
// envelope's version is stamped here.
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

// Disconnect, like heartbeat, has no payload entry in the codec table, so the kind carries the
// whole meaning.
PeerLinkEnvelope PeerLinkEnvelope::makeDisconnect()
{
    return stampedEnvelope(PeerLinkMessageKind::disconnect);
}

// This overload shares its name with the payload encoders; in the codec table the type of each
// member selects the right one.
nlohmann::json encode(const PeerLinkEnvelope& envelope)
{
    return peerLinkEnvelopeCodec.encode(envelope);
}

PeerLinkEnvelope decodePeerLinkEnvelope(const nlohmann::json& json)
{
    return peerLinkEnvelopeCodec.decode(json);
}

// Only an absent value becomes "0"; a present one is used as it stands. Version 1.4 with build 27
// gives "1.4 (27)", and without a build number "1.4 (0)".
std::string PeerLinkBuild::versionText(std::optional<std::string_view> shortVersion,
                                       std::optional<std::string_view> buildNumber)
{
    return std::string(shortVersion.value_or("0")) + " (" + std::string(buildNumber.value_or("0")) + ")";
}

// With no build number passed, the text ends in " (0)".
std::string PeerLinkBuild::version()
{
    return versionText(build::applicationVersion, std::nullopt);
}

// Reads the same table the codec uses, so a kind added there shows up here without a change. The
// text begins "hello,capabilities," and ends "disconnect,heartbeat".
std::string PeerLinkBuild::supportedMessageTypes()
{
    std::string list;
    for (const auto& entry : peerLinkMessageKindNames.entries()) {
        // The list is empty only before the first name, so commas stand between names and none
        // leads or trails.
        if (!list.empty()) {
            list += ",";
        }
        list += entry.name;
    }
    return list;
}

} // namespace tessavane
