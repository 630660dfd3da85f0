#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_request_priority.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The encoded bytes of every stored picture, by its path relative to the storage root: from memory, from the
// "Images" tree, or downloaded once however many callers ask. Safe to call from any thread.
class ImageCacheServicing {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~ImageCacheServicing() = default;

    // The validated bytes of the request's `suggestedPath`, downloading them when no tier holds them. Throws the
    // download's error, AppError::cache for bytes that are no image, and errors of writing the file; throws
    // CancellationError when `cancellation` fires while waiting, without stopping the shared download.
    virtual Bytes imageData(const ImageRequest& request, const CancellationToken& cancellation = {}) = 0;
    // Raises the priority of a download under way for the path.
    virtual void promoteInFlight(const std::string& relativePath, CatalogRequestPriority priority) = 0;
    virtual bool fileExists(const std::string& relativePath) = 0;
    // A file is there and its header declares a positive size.
    virtual bool validImageExists(const std::string& relativePath) = 0;
    // The memory and file tiers without downloading; an invalid file is left in place.
    virtual std::optional<Bytes> localImageData(const std::string& relativePath) = 0;
    // Writes the bytes as they come and returns their SHA-256 as 64 lowercase hexadecimal digits.
    virtual std::string storeLocal(const Bytes& data, const std::string& relativePath) = 0;
    // Deletes the one regular file at the path, if there is one, and forgets its bytes.
    virtual void removeLocal(const std::string& relativePath) = 0;
};

} // namespace tessavane
