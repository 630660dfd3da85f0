#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// The image files the program keeps under the storage root for itself (collection photos and the like).
// Every relative path is resolved through StoragePath, so nothing is read or written outside the root.
class LocalImageStore {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit LocalImageStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }

    // Writes atomically (a temporary file beside the target, flushed, renamed over it) and returns the SHA-256
    // of the bytes as lowercase hex. Throws AppError::cache for a path outside the root or a failed write.
    std::string storeLocal(const Bytes& data, std::string_view relativePath) const;
    // A missing file is no error. Throws AppError::cache for a path outside the root or a failed deletion.
    void removeLocal(std::string_view relativePath) const;
    // Deletes each file that is a collection photo's (isCollectionPhotoPath); others, and files that cannot be
    // deleted, stay. Never throws: the rows that named them are gone already.
    void removeCollectionPhotos(const std::vector<std::string>& relativePaths) const;
    // A path below "Images/Collection/": only such a file is a copy's own to replace or delete, as a row from a peer
    // could name a user card's artwork.
    static bool isCollectionPhotoPath(std::string_view relativePath);
    // A file exists at the path and its header declares a non-empty picture.
    bool validImageExists(std::string_view relativePath) const;
    // The file's bytes, or none when it is missing, unreadable or outside the root.
    std::optional<Bytes> readLocal(std::string_view relativePath) const;

    // Pixel width and height of encoded image data, or none when they cannot be read.
    static std::optional<std::pair<int, int>> dimensions(const Bytes& data);

private:
    std::filesystem::path m_root;
};

} // namespace tessavane
