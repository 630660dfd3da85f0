#pragma once

#include "models/cloud_sync/personal_sync_record.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::SyncJSON {

// Compact JSON with the keys of every object sorted and "/" written as "\/"; absent optionals are left out, never
// written as null. Bytes that are not valid UTF-8 are written as U+FFFD.
std::string encode(const PersonalSyncRecord& record);
// The same text appended to `text`.
void appendEncoded(std::string& text, const PersonalSyncRecord& record);
std::string encode(const SyncFieldMap& map);
// Reads what encode wrote. Throws JSONCoding::DecodingError for text that is not JSON, a record without its type
// (or of an unknown one) or name, or a member of the wrong type; absent members take their defaults.
PersonalSyncRecord decode(std::string_view text);
// The strict reader of payloads from another installation: every required member present with its JSON type,
// optional ones missing or null; none otherwise, never an error. Top-level keys the record does not know are kept
// in unknownFields (as their text; an entry already there wins), so they survive a round trip. Nesting deeper than
// JSONCoding::maximumDepth is refused unread.
std::optional<PersonalSyncRecord> decodeRecord(std::string_view text);

// decodeRecord with the reason it read none: "payload_not_json", "payload_too_deep", "unknown_record_type",
// "payload_wrong_types" (a required member missing, or a member of the wrong type) or "name_holds_nul" (a name rows
// are found by holds a NUL character: the record's or its origin device's, a field's named "...ID", a quantity
// event's or the catalog identity's).
struct RecordReading {
    std::optional<PersonalSyncRecord> record;
    std::string problem;
};
RecordReading readRecord(std::string_view text);
// The same of a value already read by a bounded reader.
RecordReading readRecordValue(const nlohmann::json& object);
// A stored object of texts (field-modified maps, activity values); none for anything else.
std::optional<SyncFieldMap> decodeFieldMap(std::string_view text);

} // namespace tessavane::SyncJSON
