#pragma once

#include "models/peer_link/remote_camera_payloads.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The camera protocol version every envelope built here carries; a peer on another one is refused.
inline constexpr std::int64_t remoteCameraProtocolVersion = 3;

enum class RemoteCameraMessageKind {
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

inline constexpr auto remoteCameraMessageKindNames = enumNames<RemoteCameraMessageKind>(
    {"message kind"}, {{RemoteCameraMessageKind::hello, "hello"},
                       {RemoteCameraMessageKind::capabilities, "capabilities"},
                       {RemoteCameraMessageKind::captureRequest, "captureRequest"},
                       {RemoteCameraMessageKind::captureStarted, "captureStarted"},
                       {RemoteCameraMessageKind::photoReady, "photoReady"},
                       {RemoteCameraMessageKind::captureCompleted, "captureCompleted"},
                       {RemoteCameraMessageKind::flash, "flash"},
                       {RemoteCameraMessageKind::zoom, "zoom"},
                       {RemoteCameraMessageKind::geometry, "geometry"},
                       {RemoteCameraMessageKind::permission, "permission"},
                       {RemoteCameraMessageKind::error, "error"},
                       {RemoteCameraMessageKind::disconnect, "disconnect"},
                       {RemoteCameraMessageKind::heartbeat, "heartbeat"}});

// The thirteen kinds in declaration order.
std::array<RemoteCameraMessageKind, 13> allRemoteCameraMessageKinds();

// One camera control message. Builders set exactly their own payload; a received envelope may carry any
// combination, and its receiver reads only the payload of its kind.
struct RemoteCameraEnvelope {
    std::int64_t protocolVersion = remoteCameraProtocolVersion;
    RemoteCameraMessageKind kind = RemoteCameraMessageKind::heartbeat;
    std::optional<RemoteCameraHello> hello;
    std::optional<RemoteCameraCapabilities> capabilities;
    std::optional<RemoteCameraCaptureRequest> captureRequest;
    std::optional<RemoteCameraCaptureStarted> captureStarted;
    std::optional<RemoteCameraPhotoReady> photoReady;
    std::optional<RemoteCameraCaptureCompleted> captureCompleted;
    std::optional<RemoteCameraFlashCommand> flash;
    std::optional<RemoteCameraZoomCommand> zoom;
    std::optional<RemoteScannerGeometry> geometry;
    std::optional<RemoteCameraPermissionState> permission;
    std::optional<RemoteCameraErrorPayload> error;
    Timestamp sentAt;

    // Version 3, the kind, the one payload, stamped now.
    static RemoteCameraEnvelope makeHello(RemoteCameraHello payload);
    static RemoteCameraEnvelope makeCapabilities(RemoteCameraCapabilities payload);
    static RemoteCameraEnvelope makeCaptureRequest(RemoteCameraCaptureRequest payload);
    static RemoteCameraEnvelope makeCaptureStarted(RemoteCameraCaptureStarted payload);
    static RemoteCameraEnvelope makePhotoReady(RemoteCameraPhotoReady payload);
    static RemoteCameraEnvelope makeCaptureCompleted(RemoteCameraCaptureCompleted payload);
    static RemoteCameraEnvelope makeGeometry(RemoteScannerGeometry payload);
    static RemoteCameraEnvelope makePermission(RemoteCameraPermissionState payload);
    static RemoteCameraEnvelope makeError(RemoteCameraErrorPayload payload);
    static RemoteCameraEnvelope makeDisconnect();

    friend bool operator==(const RemoteCameraEnvelope&, const RemoteCameraEnvelope&) = default;
};

// The envelope's object; written through JSONCoding it comes out with sorted keys.
nlohmann::json encode(const RemoteCameraEnvelope& envelope);
// Throws JSONCoding::DecodingError for a missing or unreadable required key, an unknown kind or a bad payload.
RemoteCameraEnvelope decodeRemoteCameraEnvelope(const nlohmann::json& json);

// The build texts the link writes into its diagnostic lines.
namespace RemoteCameraBuild {
// "<short version> (<build number>)", "0" standing in for a missing value.
std::string versionText(std::optional<std::string_view> shortVersion, std::optional<std::string_view> buildNumber);
// This application's version; it has no build number of its own.
std::string version();
// The thirteen wire names in declaration order, joined with ",".
std::string supportedMessageTypes();
} // namespace RemoteCameraBuild

} // namespace tessavane
