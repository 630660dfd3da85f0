#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include <optional>

namespace tessavane::LocalCollectionFieldForms {

// The first field of a live owned copy from a peer whose value is not of its documented form (a quantity that is
// not a whole number of at least 1, a flag other than "1" or "0", a date that does not read, a whole number or an
// amount of money that is not decimal text), as the issue that sets the record aside; none when every field reads.
// An empty date or amount counts as not set. Other kinds of record are not looked at.
std::optional<LocalCollectionRecordIssue> unreadableField(const PersonalSyncRecord& record);

} // namespace tessavane::LocalCollectionFieldForms
