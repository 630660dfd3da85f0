#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tessavane::VolumeSpace {

// Free bytes of the volume holding an existing folder (f_bavail × f_frsize of statvfs, capped at the largest signed
// 64-bit value); none when they cannot be read.
std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder);

} // namespace tessavane::VolumeSpace
