/*
 * Ties each camera kind to one text through a single table that toString and cameraDeviceKind both
 * walk, so a text written by one is read back by the other.
 */
#include "models/camera/camera_device.h"

#include "models/collection/hash_combiner.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// The phone kind is spelled "continuity" here, so that text parses to phoneCamera while
// "phoneCamera" itself parses to none.
constexpr std::array<std::pair<CameraDeviceKind, std::string_view>, 4> cameraDeviceKindNames{{
    {CameraDeviceKind::builtIn, "builtIn"},
    {CameraDeviceKind::external, "external"},
    {CameraDeviceKind::phoneCamera, "continuity"},
    {CameraDeviceKind::unknown, "unknown"},
}};

} // namespace

std::string_view toString(CameraDeviceKind kind)
{
    for (const auto& [value, name] : cameraDeviceKindNames) {
        if (value == kind) {
            return name;
        }
    }
    return "unknown";
}

std::string_view logName(CameraDeviceKind kind)
{
    return kind == CameraDeviceKind::phoneCamera ? "phoneCamera" : toString(kind);
}

std::optional<CameraDeviceKind> cameraDeviceKind(std::string_view text)
{
    for (const auto& [value, name] : cameraDeviceKindNames) {
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

std::size_t CameraDevice::hashValue() const
{
    // Covers the same four members that equality compares, so equal devices hash alike.
    return HashCombiner().add(uniqueID).add(localizedName).add(isConnected).add(static_cast<int>(kind)).value();
}

} // namespace tessavane
