#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::LicenseDeviceScope {

// The machine's identifier from the systemd machine-id file, trimmed; none when missing or empty.
std::optional<std::string> machineIdentifier(const std::filesystem::path& file = "/etc/machine-id");

// The value bytes up to the first zero byte, trimmed of white space; none when nothing is left.
std::optional<std::string> normalizedIdentifier(std::string_view raw);

// 64 lowercase hex digits of SHA-256 over a fixed label and the given text.
std::string fingerprint(std::string_view text);

// The fingerprint of this machine (or of a fixed fallback when it has no identifier), computed once per process.
const std::string& current();

} // namespace tessavane::LicenseDeviceScope
