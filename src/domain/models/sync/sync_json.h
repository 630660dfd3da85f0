#pragma once

#include "domain/models/sync/personal_sync_record.h"

#include <string>

namespace tessavane::SyncJSON {

// Compact JSON with the keys of every object sorted and "/" written as "\/"; absent optionals are left out, never
// written as null. Bytes that are not valid UTF-8 are written as U+FFFD.
std::string encode(const PersonalSyncRecord& record);
std::string encode(const SyncFieldMap& map);

} // namespace tessavane::SyncJSON
