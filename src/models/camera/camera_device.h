#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

enum class CameraDeviceKind { builtIn, external, phoneCamera, unknown };

// The case name: "builtIn", "external", "continuity", "unknown".
std::string_view toString(CameraDeviceKind kind);
// None for any text that is not a case name.
std::optional<CameraDeviceKind> cameraDeviceKind(std::string_view text);
// What log lines print: the case name, "phoneCamera" for a phone.
std::string_view logName(CameraDeviceKind kind);

// One camera as the application knows it.
struct CameraDevice {
    // Stable across replugging: the device's name and its bus path, never a video node number.
    std::string uniqueID;
    std::string localizedName;
    bool isConnected = true;
    CameraDeviceKind kind = CameraDeviceKind::unknown;

    std::size_t hashValue() const;

    friend bool operator==(const CameraDevice&, const CameraDevice&) = default;
};

// The companion phone offered as a camera source; never a local capture device.
inline constexpr std::string_view remoteScannerCameraID = "vellor.remote-scanner";

} // namespace tessavane

template <> struct std::hash<tessavane::CameraDevice> {
    std::size_t operator()(const tessavane::CameraDevice& value) const noexcept { return value.hashValue(); }
};
