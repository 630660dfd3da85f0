/*
 * Asks the kernel how much a volume can still take and claims blocks ahead of writing; a failed
 * system call shows in the result, not as an exception.
 */
#include "foundation/files/volume_space.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/statvfs.h>

namespace tessavane::VolumeSpace {

std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder)
{
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    unsigned long long available = 0;
    // A product that overflows or exceeds INT64_MAX is capped, so a huge volume does not come out
    // negative.
    if (__builtin_mul_overflow(static_cast<unsigned long long>(volume.f_bavail),
                               static_cast<unsigned long long>(volume.f_frsize), &available) ||
        available > static_cast<unsigned long long>(INT64_MAX)) {
        return INT64_MAX;
    }
    return static_cast<std::int64_t>(available);
}

bool reserve(int descriptor, std::int64_t bytes)
{
    // fallocate refuses a length of zero or less with EINVAL, while having nothing to reserve
    // counts as success here.
    if (bytes <= 0) {
        return true;
    }
    int result = 0;
    do {
        result = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace tessavane::VolumeSpace
