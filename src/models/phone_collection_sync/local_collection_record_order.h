#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

namespace LocalCollectionRecordOrder {

// The order a received batch is written in, parents before what points at them: live records before tombstones,
// then by the kind's apply rank (market observations last), root locations before sub-locations, then by record
// name. Stable.
std::vector<PersonalSyncRecord> orderedLocalCollectionRecords(std::vector<PersonalSyncRecord> records);
// The same order as positions into `records`, which stay where they are.
std::vector<std::size_t> applyOrder(const std::vector<PersonalSyncRecord>& records);
// The record's place in that order but for its name: records of a lower group come first.
int applyGroup(const PersonalSyncRecord& record);

// Whether `a` is strictly later than `b`: true when `b` is absent; empty or unreadable text is the distant past.
bool isLater(const std::string& a, const std::optional<std::string>& b);

} // namespace LocalCollectionRecordOrder

} // namespace tessavane
