#pragma once

#include "models/camera/camera_device.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Which cameras are published: filtering, de-duplication and change detection.
namespace CameraDeviceCatalog {

// The first device of each unique identifier, in input order.
std::vector<CameraDevice> deduplicated(const std::vector<CameraDevice>& devices);
// A generic phone entry ("iPhone", "Remote Camera", ...) judged by its whole trimmed, lower-cased name.
bool isSyntheticGenericMobileOption(const CameraDevice& device);
// Connected devices that are Continuity Cameras or not generic phone entries, de-duplicated.
std::vector<CameraDevice> publishedSources(const std::vector<CameraDevice>& devices);

struct DiscoveryResult {
    std::vector<CameraDevice> devices;
    // Identifiers, names or kinds differ from `current` in content or order; connection state is not compared.
    bool changed = false;
};
DiscoveryResult applyingDiscovery(const std::vector<CameraDevice>& current,
                                  const std::vector<CameraDevice>& discovered);

} // namespace CameraDeviceCatalog

// Which camera to use.
namespace CameraDeviceResolver {

// The first connected Continuity Camera, else built-in, else external, else any connected device.
std::optional<CameraDevice> preferredDefault(const std::vector<CameraDevice>& devices);

struct Resolution {
    std::optional<CameraDevice> device;
    // A preferred camera was named but no connected device has it, so the default stands in.
    bool preferredMissing = false;
};
Resolution resolvedDevice(const std::optional<std::string>& preferredID, const std::vector<CameraDevice>& available);

} // namespace CameraDeviceResolver

// The camera menus of the scanner and the settings page.
namespace DesktopScanCameraSource {

// None for none, the empty text and the remote scanner; any other text unchanged.
std::optional<std::string> sanitizedPreferredID(const std::optional<std::string>& preferredID);
// Without the remote scanner, stably ordered Continuity, built-in, external, unknown.
std::vector<CameraDevice> menuDevices(const std::vector<CameraDevice>& avDevices);

} // namespace DesktopScanCameraSource

} // namespace tessavane
