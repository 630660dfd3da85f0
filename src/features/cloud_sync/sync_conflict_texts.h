#pragma once

#include "models/cloud_sync/sync_bookkeeping.h"

#include <map>
#include <string>
#include <string_view>

namespace tessavane {

// The names a collector knows for the identifiers a copy's fields hold.
struct SyncConflictValueNames {
    std::map<std::string, std::string> locations;
    std::map<std::string, std::string> conditions;
};

// What the sync issues list and the conflict review show of a stored conflict, read from its payloads: the field
// that differs and its value as the user knows it (location and condition names), never an identifier.
namespace SyncConflictTexts {

// The card name of the local copy's catalog identity, else the entity identifier.
std::string rowTitle(const SyncConflictRecord& conflict);
// One copy's summary by the conflict's type, "Field: value"; "—" for a payload that is not a record or lacks the
// field.
std::string copySummary(SyncConflictType type, std::string_view payloadJSON, const SyncConflictValueNames& names = {});

struct CopySummaries {
    std::string local;
    std::string remote;
};
// Both copies' summaries. Where one side deleted the copy it reads "Deleted", and the live side names what it holds
// that the deletion did not: the fields that differ from the deleted copy's last content, or the copy's own where the
// deletion carries none. Otherwise each copy's summary by the conflict's type.
CopySummaries copySummaries(const SyncConflictRecord& conflict, const SyncConflictValueNames& names = {});
// The key of the line that tells what happened: which side deleted the copy, or that two devices changed it.
std::string explanationKey(const SyncConflictRecord& conflict);

} // namespace SyncConflictTexts

} // namespace tessavane
