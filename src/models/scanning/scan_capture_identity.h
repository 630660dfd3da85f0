#pragma once

#include "foundation/ids/uuid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tessavane {

// The identity of one captured photo from the moment it is taken.
struct ScanCaptureIdentity {
    UUID captureID;
    // Where the photo came from: "continuity", "camera", ...
    std::string source;

    std::size_t hashValue() const;

    friend bool operator==(const ScanCaptureIdentity&, const ScanCaptureIdentity&) = default;
};

// A captured still with its identity.
struct ScanCapturedFrame {
    UUID captureID;
    // "continuity" for a Continuity Camera device, "camera" for any other camera.
    std::string source;
    std::vector<std::uint8_t> imageData;

    std::size_t hashValue() const;

    friend bool operator==(const ScanCapturedFrame&, const ScanCapturedFrame&) = default;
};

// The captures whose photo the camera has already handed on, so a photo delivered twice is passed on once. Not
// thread-safe: its owner guards it with its photo lock. Identities are never forgotten.
struct ScanPhotoCallbackGate {
    std::unordered_set<UUID> delivered;

    // True the first time a capture is delivered, false for every later delivery of it.
    bool admit(const UUID& captureID) { return delivered.insert(captureID).second; }
};

} // namespace tessavane

template <> struct std::hash<tessavane::ScanCaptureIdentity> {
    std::size_t operator()(const tessavane::ScanCaptureIdentity& value) const noexcept { return value.hashValue(); }
};

template <> struct std::hash<tessavane::ScanCapturedFrame> {
    std::size_t operator()(const tessavane::ScanCapturedFrame& value) const noexcept { return value.hashValue(); }
};
