#pragma once

#include "models/peer_link/peer_link_payloads.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The camera protocol version every envelope built here carries; a peer on another one is refused.
inline constexpr std::int64_t peerLinkProtocolVersion = 3;

enum class PeerLinkMessageKind {
    hello,
    capabilities,
    captureRequest,
    captureStarted,
    photoReady,
    captureCompleted,
    flash,
    zoom,
    geometry,
    permission,
    error,
    disconnect,
    heartbeat,
};

inline constexpr auto peerLinkMessageKindNames =
    enumNames<PeerLinkMessageKind>({"message kind"}, {{PeerLinkMessageKind::hello, "hello"},
                                                      {PeerLinkMessageKind::capabilities, "capabilities"},
                                                      {PeerLinkMessageKind::captureRequest, "captureRequest"},
                                                      {PeerLinkMessageKind::captureStarted, "captureStarted"},
                                                      {PeerLinkMessageKind::photoReady, "photoReady"},
                                                      {PeerLinkMessageKind::captureCompleted, "captureCompleted"},
                                                      {PeerLinkMessageKind::flash, "flash"},
                                                      {PeerLinkMessageKind::zoom, "zoom"},
                                                      {PeerLinkMessageKind::geometry, "geometry"},
                                                      {PeerLinkMessageKind::permission, "permission"},
                                                      {PeerLinkMessageKind::error, "error"},
                                                      {PeerLinkMessageKind::disconnect, "disconnect"},
                                                      {PeerLinkMessageKind::heartbeat, "heartbeat"}});

// One camera control message. Builders set exactly their own payload; a received envelope may carry any
// combination, and its receiver reads only the payload of its kind.
struct PeerLinkEnvelope {
    std::int64_t protocolVersion = peerLinkProtocolVersion;
    PeerLinkMessageKind kind = PeerLinkMessageKind::heartbeat;
    std::optional<PeerLinkHello> hello;
    std::optional<PeerLinkCapabilities> capabilities;
    std::optional<PeerLinkCaptureRequest> captureRequest;
    std::optional<PeerLinkCaptureStarted> captureStarted;
    std::optional<PeerLinkPhotoReady> photoReady;
    std::optional<PeerLinkCaptureCompleted> captureCompleted;
    std::optional<PeerLinkFlashCommand> flash;
    std::optional<PeerLinkZoomCommand> zoom;
    std::optional<RemoteScannerGeometry> geometry;
    std::optional<PeerLinkPermissionState> permission;
    std::optional<PeerLinkErrorPayload> error;
    Timestamp sentAt;

    // Version 3, the kind, the one payload, stamped now.
    static PeerLinkEnvelope makeHello(PeerLinkHello payload);
    static PeerLinkEnvelope makeCapabilities(PeerLinkCapabilities payload);
    static PeerLinkEnvelope makeCaptureRequest(PeerLinkCaptureRequest payload);
    static PeerLinkEnvelope makeCaptureStarted(PeerLinkCaptureStarted payload);
    static PeerLinkEnvelope makePhotoReady(PeerLinkPhotoReady payload);
    static PeerLinkEnvelope makeCaptureCompleted(PeerLinkCaptureCompleted payload);
    static PeerLinkEnvelope makeGeometry(RemoteScannerGeometry payload);
    static PeerLinkEnvelope makePermission(PeerLinkPermissionState payload);
    static PeerLinkEnvelope makeError(PeerLinkErrorPayload payload);
    static PeerLinkEnvelope makeDisconnect();

    friend bool operator==(const PeerLinkEnvelope&, const PeerLinkEnvelope&) = default;
};

// The envelope's object; written through JSONCoding it comes out with sorted keys.
nlohmann::json encode(const PeerLinkEnvelope& envelope);
// Throws JSONCoding::DecodingError for a missing or unreadable required key, an unknown kind or a bad payload.
PeerLinkEnvelope decodePeerLinkEnvelope(const nlohmann::json& json);

// The build texts the link writes into its diagnostic lines.
namespace PeerLinkBuild {
// "<short version> (<build number>)", "0" standing in for a missing value.
std::string versionText(std::optional<std::string_view> shortVersion, std::optional<std::string_view> buildNumber);
// This application's version; it has no build number of its own.
std::string version();
// The thirteen wire names in declaration order, joined with ",".
std::string supportedMessageTypes();
} // namespace PeerLinkBuild

} // namespace tessavane
