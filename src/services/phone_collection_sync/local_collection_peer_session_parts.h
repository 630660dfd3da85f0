#pragma once

#include "foundation/ids/uuid.h"
#include "models/phone_collection_sync/collection_sync_log.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::CollectionSyncLines {

// The first `length` characters, as log lines shorten checksums and identifiers.
inline std::string prefix(std::string_view text, std::size_t length)
{
    return std::string(text.substr(0, length));
}

inline void metadata(std::string_view direction, std::int64_t records, std::int64_t bytes, std::string_view checksum)
{
    CollectionSyncLog::logger().info("[collection.sync.metadata] direction=" + std::string(direction) +
                                     " records=" + std::to_string(records) + " bytes=" + std::to_string(bytes) +
                                     " checksum=" + std::string(checksum));
}

inline void resource(std::string_view event, const UUID& transferID, std::int64_t bytes, std::string_view checksum)
{
    CollectionSyncLog::logger().info("[collection.sync.resource] event=" + std::string(event) +
                                     " transfer=" + transferID.uuidString() + " bytes=" + std::to_string(bytes) +
                                     " checksum=" + std::string(checksum));
}

// A peer's name as the log takes it.
inline std::optional<std::string_view> peerName(const std::optional<std::string>& name)
{
    return name ? std::optional<std::string_view>(*name) : std::nullopt;
}

// A list of checksums the peer may skip was cut to fit one message; the images left out may travel again.
inline void omittedKnownImages(std::size_t omitted)
{
    if (omitted > 0) {
        CollectionSyncLog::image("known-omitted", std::to_string(omitted), 0);
    }
}

} // namespace tessavane::CollectionSyncLines
