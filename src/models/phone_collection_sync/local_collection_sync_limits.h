#pragma once

#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What this side accepts of the files a peer announces, checked before anything is allocated or read.
namespace LocalCollectionSyncLimits {

inline constexpr std::int64_t maximumBatchBytes = 512LL * 1024 * 1024;
inline constexpr std::int64_t maximumImageBytes = 12'582'912;

// 64 lower-case hexadecimal digits, as every checksum of the sync is written.
bool isChecksum(std::string_view text);

// The reason an announced batch is refused ("byte-count", "checksum", "record-count"); none when it is acceptable.
std::optional<std::string> batchRefusal(const LocalCollectionBatchBeginPayload& payload);
// The same for one image: 1 to maximumImageBytes bytes, a checksum, a path in the personal image folders.
std::optional<std::string> imageRefusal(const LocalCollectionImageBeginPayload& payload);

// Whether the message's JSON fits one control frame.
bool fitsOneFrame(const LocalCollectionSyncEnvelope& envelope);
// Shortens `list`, a checksum list held by `envelope`, to its longest head with which the message fits one frame;
// returns how many checksums were left out.
std::size_t trimToOneFrame(LocalCollectionSyncEnvelope& envelope, std::vector<std::string>& list);
// The needed checksums in order, split over as few image requests as fit one frame each.
std::vector<LocalCollectionSyncEnvelope> imagesNeededMessages(const std::vector<std::string>& hashes);

} // namespace LocalCollectionSyncLimits

} // namespace tessavane
