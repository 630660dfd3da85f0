#pragma once

#include "models/camera/camera_device.h"

#include <filesystem>
#include <string>

namespace tessavane {

// Who a Linux video node is, read from sysfs: the device's name, its bus path and whether the system calls its port
// fixed (built in) or removable.
namespace Video4LinuxDeviceIdentity {

// The camera behind `node` ("/dev/video0"): the identifier is the name plus the bus path ("Webcam@pci0000:00/
// 0000:00:14.0/usb1/1-2/1-2:1.0"), which stays when the camera is plugged back into the same port while the node
// number may change. The kind is built-in for a port sysfs calls fixed, else external. Without sysfs entries the
// `fallbackName` stands for the name and the identifier.
CameraDevice identify(const std::filesystem::path& node, const std::string& fallbackName,
                      const std::filesystem::path& sysRoot = "/sys");

} // namespace Video4LinuxDeviceIdentity

} // namespace tessavane
