#pragma once

#include "domain/models/sync/sync_bookkeeping.h"

#include <string>
#include <string_view>

namespace tessavane {

// What the sync issues list and the conflict review show of a stored conflict, read from its payloads; values are
// shown as stored.
namespace SyncConflictTexts {

// The card name of the local copy's catalog identity, else the entity identifier.
std::string rowTitle(const SyncConflictRecord& conflict);
// One copy's summary by the conflict's type; "—" for a payload that is not a record or lacks the field.
std::string copySummary(SyncConflictType type, std::string_view payloadJSON);

} // namespace SyncConflictTexts

} // namespace tessavane
