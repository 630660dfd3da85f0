/*
 * Builds a camera's identity from sysfs: the node's class entry gives the name, its device link
 * the bus path, and the folders along that path the kind of port. The bus path decides the
 * outcome, for without it the fallback name is used throughout, even if sysfs has a name.
 */
#include "services/camera/video4linux_device_identity.h"

#include "foundation/files/file_contents.h"
#include "foundation/text/text_folding.h"

#include <system_error>

namespace tessavane {
namespace {

std::string video4LinuxAttribute(const std::filesystem::path& file)
{
    // A missing file and a blank one both give an empty string. Trimming matters because sysfs
    // values end in a newline, which would make the comparison with "fixed" fail.
    const auto contents = readFileContents(file);
    return contents ? Text::trimmed(*contents) : std::string();
}

// The device's folder under sysRoot/devices, as a path relative to it; empty when it cannot be resolved.
std::filesystem::path video4LinuxBusPath(const std::filesystem::path& classEntry, const std::filesystem::path& sysRoot)
{
    std::error_code error;
    const auto device = std::filesystem::canonical(classEntry / "device", error);
    if (error) {
        return {};
    }
    // Both paths are resolved before the purely textual comparison, so a symbolic link in sysRoot
    // does not make them differ.
    const auto devices = std::filesystem::weakly_canonical(sysRoot / "devices", error);
    if (error) {
        return {};
    }
    const auto relative = device.lexically_relative(devices);
    // A leading ".." means that the device lies outside sysRoot/devices.
    if (relative.empty() || *relative.begin() == "..") {
        return {};
    }
    return relative;
}

// The nearest "removable" attribute on the way up from the device: "fixed" is a built-in port.
CameraDeviceKind video4LinuxKind(const std::filesystem::path& busPath, const std::filesystem::path& sysRoot)
{
    auto folder = sysRoot / "devices" / busPath;
    const auto top = sysRoot / "devices";
    // Any other value, or none, sends the search to the parent: if 1-2:1.0 has no attribute and
    // 1-2 says "fixed", the camera is built in.
    while (!busPath.empty() && folder != top && folder.has_relative_path()) {
        const auto removable = video4LinuxAttribute(folder / "removable");
        if (removable == "fixed") {
            return CameraDeviceKind::builtIn;
        }
        if (removable == "removable") {
            return CameraDeviceKind::external;
        }
        folder = folder.parent_path();
    }
    return CameraDeviceKind::external;
}

} // namespace

namespace Video4LinuxDeviceIdentity {

CameraDevice identify(const std::filesystem::path& node, const std::string& fallbackName,
                      const std::filesystem::path& sysRoot)
{
    const auto classEntry = sysRoot / "class" / "video4linux" / node.filename();
    auto name = video4LinuxAttribute(classEntry / "name");
    if (name.empty()) {
        name = fallbackName;
    }
    const auto busPath = video4LinuxBusPath(classEntry, sysRoot);
    if (busPath.empty()) {
        return CameraDevice{fallbackName, fallbackName, true, CameraDeviceKind::external};
    }
    return CameraDevice{name + "@" + busPath.generic_string(), fallbackName.empty() ? name : fallbackName, true,
                        video4LinuxKind(busPath, sysRoot)};
}

} // namespace Video4LinuxDeviceIdentity

} // namespace tessavane
