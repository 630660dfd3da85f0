#include "foundation/files/volume_space.h"

#include <cstdint>
#include <sys/statvfs.h>

namespace tessavane::VolumeSpace {

std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder)
{
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    unsigned long long available = 0;
    if (__builtin_mul_overflow(static_cast<unsigned long long>(volume.f_bavail),
                               static_cast<unsigned long long>(volume.f_frsize), &available) ||
        available > static_cast<unsigned long long>(INT64_MAX)) {
        return INT64_MAX;
    }
    return static_cast<std::int64_t>(available);
}

} // namespace tessavane::VolumeSpace
