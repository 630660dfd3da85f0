#pragma once

#include <filesystem>
#include <string>

namespace tessavane::DeviceName {

// The name this computer shows to the phone: the pretty host name of `machineInfo` ("PRETTY_HOSTNAME=" of
// /etc/machine-info), else the host name, cut for the link.
std::string current(const std::filesystem::path& machineInfo = "/etc/machine-info");

} // namespace tessavane::DeviceName
