/*
 * Turns a raw list of discovered cameras into the list to publish, picks the camera to use from
 * such a list, and orders it for a menu. Discovery filters first, then removes duplicates, then
 * compares the result with the current list. Choosing a device starts from connected cameras only
 * and honours a saved identifier before falling back on a ranking by kind. The functions keep no
 * state and return copies, so callers hold the current list and the preference themselves.
 */
#include "models/camera/camera_device_selection.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

namespace tessavane {
namespace {

// Entries must stay lower-case and free of outer blanks, because the device name is trimmed and
// lower-cased before it is compared. Only a whole name matches: "iPhone" does, "Anna's iPhone"
// does not.
constexpr std::array<std::string_view, 9> cameraGenericMobileNames{
    "iphone",       "ipad",          "remote iphone", "remote ipad", "remote camera",
    "phone camera", "mobile camera", "use iphone",    "use ipad",
};

int cameraMenuKindRank(CameraDeviceKind kind)
{
    switch (kind) {
    case CameraDeviceKind::phoneCamera:
        return 0;
    case CameraDeviceKind::builtIn:
        return 1;
    case CameraDeviceKind::external:
        return 2;
    case CameraDeviceKind::unknown:
        return 3;
    }
    // Reached only by a value outside the enumerators; it sorts last, like unknown.
    return 3;
}

template <typename Field>
bool cameraListsAgreeOn(const std::vector<CameraDevice>& lhs, const std::vector<CameraDevice>& rhs, Field field)
{
    // The form with both end iterators makes lists of different length unequal instead of reading
    // past the shorter one.
    return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(),
                      [&](const CameraDevice& a, const CameraDevice& b) { return field(a) == field(b); });
}

std::optional<CameraDevice> firstCameraOfKind(const std::vector<CameraDevice>& devices, CameraDeviceKind kind)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [kind](const CameraDevice& device) { return device.kind == kind; });
    if (found == devices.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace

namespace CameraDeviceCatalog {

std::vector<CameraDevice> deduplicated(const std::vector<CameraDevice>& devices)
{
    std::unordered_set<std::string> seen;
    std::vector<CameraDevice> kept;
    for (const auto& device : devices) {
        // The insertion reports false for an identifier already seen, so the earliest device stays
        // and the input order is kept.
        if (seen.insert(device.uniqueID).second) {
            kept.push_back(device);
        }
    }
    return kept;
}

bool isSyntheticGenericMobileOption(const CameraDevice& device)
{
    const auto name = Text::lowercased(Text::trimmed(device.localizedName));
    return std::find(cameraGenericMobileNames.begin(), cameraGenericMobileNames.end(), name) !=
           cameraGenericMobileNames.end();
}

std::vector<CameraDevice> publishedSources(const std::vector<CameraDevice>& devices)
{
    std::vector<CameraDevice> kept;
    for (const auto& device : devices) {
        // The name test applies only to kinds other than phoneCamera: an external device named
        // "iPhone" is dropped, a phoneCamera with that name is kept.
        if (device.isConnected &&
            (device.kind == CameraDeviceKind::phoneCamera || !isSyntheticGenericMobileOption(device))) {
            kept.push_back(device);
        }
    }
    // Duplicates go last, so a disconnected or dropped entry cannot displace a later usable one
    // with the same identifier.
    return deduplicated(kept);
}

DiscoveryResult applyingDiscovery(const std::vector<CameraDevice>& current, const std::vector<CameraDevice>& discovered)
{
    DiscoveryResult result;
    result.devices = publishedSources(discovered);
    // Compares against the filtered list, so `current` should be an earlier published result; a
    // raw list would report a change whenever filtering removes something.
    const bool same =
        cameraListsAgreeOn(result.devices, current, [](const CameraDevice& d) { return d.uniqueID; }) &&
        cameraListsAgreeOn(result.devices, current, [](const CameraDevice& d) { return d.localizedName; }) &&
        cameraListsAgreeOn(result.devices, current, [](const CameraDevice& d) { return d.kind; });
    result.changed = !same;
    return result;
}

} // namespace CameraDeviceCatalog

namespace CameraDeviceResolver {

std::optional<CameraDevice> preferredDefault(const std::vector<CameraDevice>& devices)
{
    std::vector<CameraDevice> connected;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(connected),
                 [](const CameraDevice& device) { return device.isConnected; });
    // The order of this list is the preference. Unknown kinds are left out and are reached only
    // through the fallback to the first connected device.
    for (const auto kind : {CameraDeviceKind::phoneCamera, CameraDeviceKind::builtIn, CameraDeviceKind::external}) {
        if (auto device = firstCameraOfKind(connected, kind)) {
            return device;
        }
    }
    if (connected.empty()) {
        return std::nullopt;
    }
    return connected.front();
}

Resolution resolvedDevice(const std::optional<std::string>& preferredID, const std::vector<CameraDevice>& available)
{
    std::vector<CameraDevice> connected;
    std::copy_if(available.begin(), available.end(), std::back_inserter(connected),
                 [](const CameraDevice& device) { return device.isConnected; });
    const auto id = DesktopScanCameraSource::sanitizedPreferredID(preferredID);
    // No usable preference is not a missing camera, so the flag stays false even when no device is
    // connected.
    if (!id) {
        return {preferredDefault(connected), false};
    }
    const auto found = std::find_if(connected.begin(), connected.end(),
                                    [&](const CameraDevice& device) { return device.uniqueID == *id; });
    if (found != connected.end()) {
        return {*found, false};
    }
    // With "A" preferred and only "B" connected, the result is B with the flag set; with nothing
    // connected, it is no device and the flag is still set.
    return {preferredDefault(connected), true};
}

} // namespace CameraDeviceResolver

namespace DesktopScanCameraSource {

std::optional<std::string> sanitizedPreferredID(const std::optional<std::string>& preferredID)
{
    if (!preferredID || preferredID->empty() || *preferredID == remoteScannerCameraID) {
        return std::nullopt;
    }
    return preferredID;
}

std::vector<CameraDevice> menuDevices(const std::vector<CameraDevice>& avDevices)
{
    std::vector<CameraDevice> menu;
    std::copy_if(avDevices.begin(), avDevices.end(), std::back_inserter(menu),
                 [](const CameraDevice& device) { return device.uniqueID != remoteScannerCameraID; });
    // A stable sort keeps cameras of the same kind in the order they were given.
    std::stable_sort(menu.begin(), menu.end(), [](const CameraDevice& lhs, const CameraDevice& rhs) {
        return cameraMenuKindRank(lhs.kind) < cameraMenuKindRank(rhs.kind);
    });
    return menu;
}

} // namespace DesktopScanCameraSource

} // namespace tessavane
