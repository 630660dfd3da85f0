/*
 * Checks announced batch and image transfers against size and format limits, returning a short
 * reason for the first failed check or nullopt when all pass.
 */
#include "domain/models/collection_sync/local_collection_sync_limits.h"

#include "domain/models/collection_sync/local_collection_image_path.h"

#include <algorithm>

namespace tessavane::LocalCollectionSyncLimits {

bool isChecksum(std::string_view text)
{
    // Exactly 64 lowercase hexadecimal digits pass; one uppercase "A" is enough to refuse the
    // text.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
           });
}

std::optional<std::string> batchRefusal(const LocalCollectionBatchBeginPayload& payload)
{
    // An empty batch of 0 bytes is allowed here, whereas an image needs at least 1 byte. The
    // maximum itself is still accepted in both.
    if (payload.byteCount < 0 || payload.byteCount > maximumBatchBytes) {
        return "byte-count";
    }
    if (!isChecksum(payload.checksum)) {
        return "checksum";
    }
    if (payload.recordCount < 0) {
        return "record-count";
    }
    return std::nullopt;
}

std::optional<std::string> imageRefusal(const LocalCollectionImageBeginPayload& payload)
{
    if (payload.byteCount < 1 || payload.byteCount > maximumImageBytes) {
        return "byte-count";
    }
    if (!isChecksum(payload.checksum)) {
        return "checksum";
    }
    if (!LocalCollectionImagePath::isAccepted(payload.relativePath)) {
        return "relative-path";
    }
    return std::nullopt;
}

} // namespace tessavane::LocalCollectionSyncLimits
