#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/cloud_sync/sync_entity_metadata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

class SyncOutboxStore;

// The version an entity's next local record carries: one past the version its metadata holds, 1 when it has none.
std::int64_t nextOutboxVersion(SyncOutboxStore& outbox, SyncEntityType type, std::string_view id);
// An entity's next local record before its contents: its kind and name at nextOutboxVersion, payload version 1. The
// caller fills in the rest and queues it.
PersonalSyncRecord nextOutboxRecord(SyncOutboxStore& outbox, SyncEntityType type, const std::string& id);
// The same from the entity's metadata as the caller read it (none: the entity has none yet).
PersonalSyncRecord nextOutboxRecord(SyncEntityType type, const std::string& id,
                                    const std::optional<SyncEntityMetadata>& metadata);

} // namespace tessavane
