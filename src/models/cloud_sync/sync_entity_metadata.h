#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One row of sync_entity_metadata as the record builders read it; a NULL stored version reads as 1.
struct SyncEntityMetadata {
    std::int64_t version = 1;
    std::optional<std::string> deletedAt;
    std::optional<std::int64_t> lastSynced;
    std::optional<std::string> fieldModifiedJSON;
    std::optional<std::string> updatedAt;
};

} // namespace tessavane
