/*
 * Plain value records that two linked devices exchange about a camera session, with functions that
 * turn each into JSON and back. A sender fills a record and passes it to `encode`, where the
 * argument's type picks the overload. A receiver must already know which record it expects and
 * calls the decoder of that name. The request, started, photo-ready and completed records share a
 * `captureID`, which ties the stages of one capture together.
 */
#pragma once

#include "foundation/ids/uuid.h"
#include "foundation/time/iso8601.h"
#include "models/peer_link/peer_link_enums.h"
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

struct PeerLinkHello {
    std::int64_t protocolVersion = 0;
    PeerLinkRole role = PeerLinkRole::desktop;
    std::string displayName;
    UUID sessionID;

    friend bool operator==(const PeerLinkHello&, const PeerLinkHello&) = default;
};

struct PeerLinkCapabilities {
    bool hasFlash = false;
    bool hasTorch = false;
    bool supportsRearCamera = false;
    PeerLinkPermissionState permission = PeerLinkPermissionState::notDetermined;
    // Three separate optionals: a peer may send one without the others, so each needs its own
    // check, and nothing here holds the factor between the two bounds.
    std::optional<double> zoomMin;
    std::optional<double> zoomMax;
    std::optional<double> zoomFactor;

    friend bool operator==(const PeerLinkCapabilities&, const PeerLinkCapabilities&) = default;
};

struct PeerLinkCaptureRequest {
    UUID captureID;
    // The later capture records do not carry this number, so they are matched to their request by
    // `captureID`.
    std::int64_t sequence = 0;
    Timestamp requestedAt;
    std::optional<std::uint64_t> geometryRevision;
    std::optional<NormalizedCropRegion> marquee;

    friend bool operator==(const PeerLinkCaptureRequest&, const PeerLinkCaptureRequest&) = default;
};

struct PeerLinkCaptureStarted {
    UUID captureID;

    friend bool operator==(const PeerLinkCaptureStarted&, const PeerLinkCaptureStarted&) = default;
};

struct PeerLinkPhotoReady {
    UUID captureID;
    // Mind the order when initialising by position: this record runs byteCount, width, height,
    // while `PeerLinkCaptureCompleted` runs width, height, byteCount. All are 64-bit integers, so
    // a mix-up still compiles.
    std::int64_t byteCount = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;

    friend bool operator==(const PeerLinkPhotoReady&, const PeerLinkPhotoReady&) = default;
};

struct PeerLinkCaptureCompleted {
    UUID captureID;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t byteCount = 0;
    double transferDurationMS = 0;
    std::string deviceName;
    Timestamp capturedAt;
    // Three states: absent, false and true. Testing the optional itself asks whether a value came
    // at all, so a present false passes that test; read the contained value for the answer.
    std::optional<bool> marqueeCropped;
    std::optional<std::uint64_t> geometryRevision;

    friend bool operator==(const PeerLinkCaptureCompleted&, const PeerLinkCaptureCompleted&) = default;
};

struct PeerLinkFlashCommand {
    PeerLinkFlashMode mode = PeerLinkFlashMode::off;

    friend bool operator==(const PeerLinkFlashCommand&, const PeerLinkFlashCommand&) = default;
};

struct PeerLinkZoomCommand {
    double factor = 1;

    friend bool operator==(const PeerLinkZoomCommand&, const PeerLinkZoomCommand&) = default;
};

struct PeerLinkErrorPayload {
    // `PeerLinkError::wireCode` folds several link errors into `captureFailed`, so the code alone
    // does not tell a timeout from a lost connection.
    PeerLinkErrorCode code = PeerLinkErrorCode::captureFailed;
    // A short word naming where it failed: "version", "no-provider" or "capture".
    std::string detail;

    friend bool operator==(const PeerLinkErrorPayload&, const PeerLinkErrorPayload&) = default;
};

nlohmann::json encode(const PeerLinkHello& hello);
nlohmann::json encode(const PeerLinkCapabilities& capabilities);
nlohmann::json encode(const PeerLinkCaptureRequest& request);
nlohmann::json encode(const PeerLinkCaptureStarted& started);
nlohmann::json encode(const PeerLinkPhotoReady& ready);
nlohmann::json encode(const PeerLinkCaptureCompleted& completed);
nlohmann::json encode(const PeerLinkFlashCommand& command);
nlohmann::json encode(const PeerLinkZoomCommand& command);
nlohmann::json encode(const PeerLinkErrorPayload& payload);

// Decoders need distinct names because C++ cannot overload on return type. Choosing the wrong one
// may go unnoticed: unknown keys are ignored, so a photo-ready object also satisfies the
// capture-started decoder, which needs just `captureID`.
PeerLinkHello decodePeerLinkHello(const nlohmann::json& json);
PeerLinkCapabilities decodePeerLinkCapabilities(const nlohmann::json& json);
PeerLinkCaptureRequest decodePeerLinkCaptureRequest(const nlohmann::json& json);
PeerLinkCaptureStarted decodePeerLinkCaptureStarted(const nlohmann::json& json);
PeerLinkPhotoReady decodePeerLinkPhotoReady(const nlohmann::json& json);
PeerLinkCaptureCompleted decodePeerLinkCaptureCompleted(const nlohmann::json& json);
PeerLinkFlashCommand decodePeerLinkFlashCommand(const nlohmann::json& json);
PeerLinkZoomCommand decodePeerLinkZoomCommand(const nlohmann::json& json);
PeerLinkErrorPayload decodePeerLinkErrorPayload(const nlohmann::json& json);

// The capture id of a photo resource "qvd-capture-<UUID>.jpg", read from the name's last path component.
namespace PeerLinkResourceName {
std::optional<UUID> captureID(std::string_view name);
} // namespace PeerLinkResourceName

} // namespace tessavane
