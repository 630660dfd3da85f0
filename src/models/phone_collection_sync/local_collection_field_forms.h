#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/phone_collection_sync/local_collection_sync_payloads.h"

#include <optional>

namespace tessavane::LocalCollectionFieldForms {

// The first field of a live record from a peer that this side cannot take as sent, as the issue that sets the
// record aside: a key every such record carries left out (a copy's quantity and three flags, a card flag's
// isFavorite), or a value not of its field's form or outside the range the desktop's own forms and store keep (a
// quantity from 1 to 9999, a flag "1" or "0", a date that reads, a whole number of 64 bits, decimal text for money
// and the stored range for the prices held as REAL). None when every field reads. An empty date, amount or (but for
// a copy's page and slot) whole number counts as not set, and a copy without its added date is dated here. Copies,
// card flags, locations, set goals, wishlist entries, decks and user-created cards are looked at; a field whose text
// is free, or an enumeration whose unknown value has its documented default, passes.
std::optional<LocalCollectionRecordIssue> unreadableField(const PersonalSyncRecord& record);

} // namespace tessavane::LocalCollectionFieldForms
