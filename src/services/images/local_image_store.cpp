/*
 * Stores, reads, checks and deletes image files under one root folder. Each relative path is
 * resolved against that root first: writing and deleting throw when it cannot be resolved, while
 * reading and checking answer with none or false. File system errors on the writing side are
 * turned into cache errors, and no state besides the root is kept.
 */
#include "services/images/local_image_store.h"

#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/files/atomic_file.h"
#include "foundation/storage/storage_path.h"
#include "services/images/codec/platform_image_codec.h"

#include <fstream>
#include <string>
#include <system_error>

namespace tessavane {

LocalImageStore::LocalImageStore(std::filesystem::path root)
    : m_root(std::move(root))
{
}

// Creates missing parent folders and replaces any file already there. The returned SHA-256 is
// computed from the bytes passed in, not read back from disk.
std::string LocalImageStore::storeLocal(const Bytes& data, std::string_view relativePath) const
{
    const auto target = StoragePath::resolveOrThrow(m_root, relativePath);
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        throw AppError::cache("Could not create image folder");
    }
    try {
        AtomicFile::replace(target, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    } catch (const std::filesystem::filesystem_error&) {
        throw AppError::cache("Could not write image file");
    }
    return Checksum::sha256(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Deleting a file that does not exist succeeds, since remove reports that without setting an
// error.
void LocalImageStore::removeLocal(std::string_view relativePath) const
{
    const auto target = StoragePath::resolveOrThrow(m_root, relativePath);
    std::error_code error;
    std::filesystem::remove(target, error);
    if (error) {
        throw AppError::cache("Could not delete image file");
    }
}

void LocalImageStore::removeCollectionPhotos(const std::vector<std::string>& relativePaths) const
{
    for (const auto& path : relativePaths) {
        // Only collection photos may be deleted through this list; a path such as Images/Cards/...
        // is passed over silently.
        if (!isCollectionPhotoPath(path)) {
            continue;
        }
        try {
            removeLocal(path);
        } catch (const std::exception&) {
            // Left where it is; nothing else fails for it.
        }
    }
}

bool LocalImageStore::isCollectionPhotoPath(std::string_view relativePath)
{
    return relativePath.starts_with("Images/Collection/");
}

std::optional<LocalImageStore::Bytes> LocalImageStore::readLocal(std::string_view relativePath) const
{
    const auto path = StoragePath::resolve(m_root, relativePath);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(*path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function instead of a buffer. An empty file gives an empty buffer, which differs
    // from none.
    Bytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool LocalImageStore::validImageExists(std::string_view relativePath) const
{
    const auto path = StoragePath::resolve(m_root, relativePath);
    return path && PlatformImageCodec::isValidImageFile(*path);
}

// Returns width, then height, or none when the header gives no size.
std::optional<std::pair<int, int>> LocalImageStore::dimensions(const Bytes& data)
{
    // The header's own size, before any orientation is applied; no pixel is decoded.
    const auto size = PlatformImageCodec::pixelSize(data);
    if (!size) {
        return std::nullopt;
    }
    return std::pair{size->width, size->height};
}

} // namespace tessavane
