#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <string>
#include <string_view>

namespace tessavane::CardFlagRecordName {

// A card's favourite is one sync entity, kept and sent to the cloud as "flag-" and the card id (a bare card id
// would share its document with a user card's own record there). The phone link names it by the card id alone.
std::string entityName(std::string_view cardID);
// The card a card-flag name points at: the name without its "flag-".
std::string cardIDOfName(std::string_view name);
// The card a card-flag record points at: its `cardID` field, else its name; a tombstone may carry no fields.
std::string cardIDOf(const PersonalSyncRecord& record);
// A card-flag record from the phone as this side keeps it: named as the entity, with its card in `cardID`.
PersonalSyncRecord asEntity(PersonalSyncRecord record);

} // namespace tessavane::CardFlagRecordName
