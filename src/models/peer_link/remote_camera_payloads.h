#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/peer_link/remote_camera_enums.h"
#include "models/peer_link/remote_scanner_geometry.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The payload records of camera control messages. Each encodes as an object of its field names, an absent optional
// leaving its key out; decoding requires every other key, ignores unknown ones and throws
// JSONCoding::DecodingError at the first key it cannot read.

struct RemoteCameraHello {
    std::int64_t protocolVersion = 0;
    RemoteCameraRole role = RemoteCameraRole::macBrowser;
    std::string displayName;
    UUID sessionID;

    friend bool operator==(const RemoteCameraHello&, const RemoteCameraHello&) = default;
};

struct RemoteCameraCapabilities {
    bool hasFlash = false;
    bool hasTorch = false;
    bool supportsRearCamera = false;
    RemoteCameraPermissionState permission = RemoteCameraPermissionState::notDetermined;
    std::optional<double> zoomMin;
    std::optional<double> zoomMax;
    std::optional<double> zoomFactor;

    friend bool operator==(const RemoteCameraCapabilities&, const RemoteCameraCapabilities&) = default;
};

struct RemoteCameraCaptureRequest {
    UUID captureID;
    std::int64_t sequence = 0;
    Timestamp requestedAt;
    std::optional<std::uint64_t> geometryRevision;
    std::optional<NormalizedCropRegion> marquee;

    friend bool operator==(const RemoteCameraCaptureRequest&, const RemoteCameraCaptureRequest&) = default;
};

struct RemoteCameraCaptureStarted {
    UUID captureID;

    friend bool operator==(const RemoteCameraCaptureStarted&, const RemoteCameraCaptureStarted&) = default;
};

struct RemoteCameraPhotoReady {
    UUID captureID;
    std::int64_t byteCount = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const RemoteCameraPhotoReady&, const RemoteCameraPhotoReady&) = default;
};

struct RemoteCameraCaptureCompleted {
    UUID captureID;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t byteCount = 0;
    double transferDurationMS = 0;
    std::string deviceName;
    Timestamp capturedAt;
    std::optional<bool> marqueeCropped;
    std::optional<std::uint64_t> geometryRevision;

    friend bool operator==(const RemoteCameraCaptureCompleted&, const RemoteCameraCaptureCompleted&) = default;
};

struct RemoteCameraFlashCommand {
    RemoteCameraFlashMode mode = RemoteCameraFlashMode::off;

    friend bool operator==(const RemoteCameraFlashCommand&, const RemoteCameraFlashCommand&) = default;
};

struct RemoteCameraZoomCommand {
    double factor = 1;

    friend bool operator==(const RemoteCameraZoomCommand&, const RemoteCameraZoomCommand&) = default;
};

struct RemoteCameraErrorPayload {
    RemoteCameraErrorCode code = RemoteCameraErrorCode::captureFailed;
    // A short word naming where it failed: "version", "no-provider" or "capture".
    std::string detail;

    friend bool operator==(const RemoteCameraErrorPayload&, const RemoteCameraErrorPayload&) = default;
};

nlohmann::json encode(const RemoteCameraHello& hello);
nlohmann::json encode(const RemoteCameraCapabilities& capabilities);
nlohmann::json encode(const RemoteCameraCaptureRequest& request);
nlohmann::json encode(const RemoteCameraCaptureStarted& started);
nlohmann::json encode(const RemoteCameraPhotoReady& ready);
nlohmann::json encode(const RemoteCameraCaptureCompleted& completed);
nlohmann::json encode(const RemoteCameraFlashCommand& command);
nlohmann::json encode(const RemoteCameraZoomCommand& command);
nlohmann::json encode(const RemoteCameraErrorPayload& payload);

RemoteCameraHello decodeRemoteCameraHello(const nlohmann::json& json);
RemoteCameraCapabilities decodeRemoteCameraCapabilities(const nlohmann::json& json);
RemoteCameraCaptureRequest decodeRemoteCameraCaptureRequest(const nlohmann::json& json);
RemoteCameraCaptureStarted decodeRemoteCameraCaptureStarted(const nlohmann::json& json);
RemoteCameraPhotoReady decodeRemoteCameraPhotoReady(const nlohmann::json& json);
RemoteCameraCaptureCompleted decodeRemoteCameraCaptureCompleted(const nlohmann::json& json);
RemoteCameraFlashCommand decodeRemoteCameraFlashCommand(const nlohmann::json& json);
RemoteCameraZoomCommand decodeRemoteCameraZoomCommand(const nlohmann::json& json);
RemoteCameraErrorPayload decodeRemoteCameraErrorPayload(const nlohmann::json& json);

// The capture id of a photo resource "qvd-capture-<UUID>.jpg", read from the name's last path component.
namespace RemoteCameraResourceName {
std::optional<UUID> captureID(std::string_view name);
} // namespace RemoteCameraResourceName

} // namespace tessavane
