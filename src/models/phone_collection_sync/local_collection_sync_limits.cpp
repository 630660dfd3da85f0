/*
 * Decides whether an announced record batch or image is acceptable, and keeps outgoing messages
 * within one frame. The refusal checks look only at the announcement, so a matching checksum
 * format says nothing yet about the bytes that follow. For image requests, imagesNeededMessages
 * repeatedly calls trimToOneFrame, which measures real encodings through fitsOneFrame.
 */
#include "models/phone_collection_sync/local_collection_sync_limits.h"

#include "foundation/json/json_coding.h"
#include "models/peer_link/peer_link_wire.h"
#include "models/phone_collection_sync/local_collection_image_path.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tessavane::LocalCollectionSyncLimits {

bool isChecksum(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char character) {
               return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
           });
}

// The first failing check names the reason. A batch of 0 bytes with 0 records passes, and so does
// one of exactly maximumBatchBytes.
std::optional<std::string> batchRefusal(const LocalCollectionBatchBeginPayload& payload)
{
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

bool fitsOneFrame(const LocalCollectionSyncEnvelope& envelope)
{
    return JSONCoding::encodeToString(encode(envelope)).size() <= PeerLinkProtocol::jsonBodyLimit;
}

std::size_t trimToOneFrame(LocalCollectionSyncEnvelope& envelope, std::vector<std::string>& list)
{
    if (fitsOneFrame(envelope)) {
        return 0;
    }
    // The copy is needed because every probe overwrites `list`, which must be the list inside
    // `envelope` for the measured size to change.
    const auto all = list;
    const auto fitsWith = [&](std::size_t count) {
        list.assign(all.begin(), all.begin() + std::ptrdiff_t(count));
        return fitsOneFrame(envelope);
    };
    // The longest fitting head: `low` fits, `high` does not.
    std::size_t low = 0;
    // With 10 checksums of which 5 fit, the probes are 5 (fits), 7 and 6 (too long), ending at low
    // = 5.
    std::size_t high = all.size();
    while (high - low > 1) {
        const auto middle = low + (high - low) / 2;
        (fitsWith(middle) ? low : high) = middle;
    }
    // The last probe may have been a failing one, 6 in that example, so the list is set to the
    // fitting head again.
    fitsWith(low);
    return all.size() - low;
}

std::vector<LocalCollectionSyncEnvelope> imagesNeededMessages(const std::vector<std::string>& hashes)
{
    std::vector<LocalCollectionSyncEnvelope> messages;
    auto rest = hashes.begin();
    while (rest != hashes.end()) {
        auto message = LocalCollectionSyncEnvelope::imagesNeededMessage({rest, hashes.end()});
        const auto omitted = trimToOneFrame(message, message.imagesNeeded->hashes);
        // An empty head would leave `rest` where it was and the loop would never end.
        if (message.imagesNeeded->hashes.empty()) {
            throw std::length_error("A checksum does not fit one collection message");
        }
        // Counted from the end: if 4 of 10 fit, 6 are omitted and the next message starts at index
        // 4.
        rest = hashes.end() - std::ptrdiff_t(omitted);
        messages.push_back(std::move(message));
    }
    return messages;
}

} // namespace tessavane::LocalCollectionSyncLimits
