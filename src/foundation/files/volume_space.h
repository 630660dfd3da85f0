#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tessavane::VolumeSpace {

// Free bytes of the volume holding an existing folder (f_bavail × f_frsize of statvfs, capped at the largest signed
// 64-bit value); none when they cannot be read.
std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder);

// Takes the blocks for the first `bytes` of an open file at once, its size left as it is, so writing into them later
// allocates nothing page by page. False when the volume cannot; the file is then written as it would have been.
bool reserve(int descriptor, std::int64_t bytes);

} // namespace tessavane::VolumeSpace
