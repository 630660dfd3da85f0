#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessavane {

class SyncOutboxStore;

// The version an entity's next local record carries: one past the version its metadata holds, 1 when it has none.
std::int64_t nextOutboxVersion(SyncOutboxStore& outbox, SyncEntityType type, std::string_view id);
// An entity's next local record before its contents: its kind and name at nextOutboxVersion, payload version 1. The
// caller fills in the rest and queues it.
PersonalSyncRecord nextOutboxRecord(SyncOutboxStore& outbox, SyncEntityType type, const std::string& id);

} // namespace tessavane
