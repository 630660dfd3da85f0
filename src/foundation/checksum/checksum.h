#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessavane::Checksum {

// SHA-256 as 64 lowercase hexadecimal digits.
std::string sha256(std::string_view data);
// Streams the file in 256 KiB chunks; throws std::filesystem::filesystem_error when it cannot be read.
std::string sha256File(const std::filesystem::path& path);

} // namespace tessavane::Checksum
