#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <set>
#include <string>

namespace tessavane {

// What of personal data may leave for the cloud.
namespace PersonalSyncAllowlist {

// The thirteen kinds uploaded (all but quantity events, which ride inside their copy, and user-created cards).
const std::set<SyncEntityType>& cloudRecordTypeSet();
// The seventeen keys a copy's payload may carry to the cloud.
const std::set<std::string>& approvedCollectionItemFields();
// Keys that describe the card rather than the user's copy; never sent.
const std::set<std::string>& forbiddenCatalogPayloadKeys();

// True, with a copy's fields filtered, when the record's kind is uploaded; false (logged, record unchanged)
// otherwise.
bool prepareForOutbox(PersonalSyncRecord& record);
// Keeps only approved keys in a copy's fields, logging catalog keys and unknown keys (the peer-only keys are dropped
// silently); records of other kinds are left as they are.
void sanitizeCollectionItemFields(PersonalSyncRecord& record);

} // namespace PersonalSyncAllowlist

namespace LocalCollectionSyncAllowlist {
// The nine copy keys the phone link carries beyond the cloud's approved ones.
const std::set<std::string>& extraCollectionItemFields();
} // namespace LocalCollectionSyncAllowlist

} // namespace tessavane
