#pragma once

#include "domain/models/sync/personal_sync_record.h"

#include <string>

namespace tessavane::SyncJSON {

// Compact JSON with the keys of every object sorted; absent optionals are left out, never written as null.
std::string encode(const PersonalSyncRecord& record);
std::string encode(const SyncFieldMap& map);

} // namespace tessavane::SyncJSON
