#include "features/cloud_sync/sync_conflict_texts.h"

#include "foundation/localization/l10n.h"
#include "models/cloud_sync/sync_json.h"

#include <initializer_list>

namespace tessavane::SyncConflictTexts {
namespace {

constexpr std::string_view conflictMissingValue = "\u2014";

// The text key that names a field a conflict can be about.
std::string conflictFieldLabelKey(std::string_view key)
{
    if (key == "locationID") {
        return "cloud.conflict_field.location";
    }
    if (key == "certificationNumber") {
        return "cloud.conflict_field.certification";
    }
    if (key == "conditionID") {
        return "cloud.conflict_field.condition";
    }
    return "cloud.conflict_field.notes";
}

// The first of the fields the record has, named and shown as the user knows it.
std::string conflictFirstField(const PersonalSyncRecord& record, std::initializer_list<std::string_view> keys,
                               const SyncConflictValueNames& names)
{
    for (const std::string_view key : keys) {
        const auto found = record.fields.find(std::string(key));
        if (found == record.fields.end()) {
            continue;
        }
        const auto named = [&](const std::map<std::string, std::string>& table, const char* unknownKey) {
            const auto name = table.find(found->second);
            return name != table.end() ? name->second : L10n::text(unknownKey);
        };
        std::string value = found->second;
        if (key == "locationID") {
            value = named(names.locations, "cloud.conflict_unknown_location");
        } else if (key == "conditionID") {
            value = named(names.conditions, "cloud.conflict_unknown_condition");
        }
        return L10n::text(conflictFieldLabelKey(key)) + ": " + value;
    }
    return std::string(conflictMissingValue);
}

} // namespace

std::string rowTitle(const SyncConflictRecord& conflict)
{
    const auto record = SyncJSON::decodeRecord(conflict.localPayloadJSON);
    if (record && record->catalog && record->catalog->cardName) {
        return *record->catalog->cardName;
    }
    return conflict.entityID;
}

std::string copySummary(SyncConflictType type, std::string_view payloadJSON, const SyncConflictValueNames& names)
{
    const auto record = SyncJSON::decodeRecord(payloadJSON);
    if (!record) {
        return std::string(conflictMissingValue);
    }
    switch (type) {
    case SyncConflictType::location:
        return conflictFirstField(*record, {"locationID"}, names);
    case SyncConflictType::notes:
        return conflictFirstField(*record, {"notes"}, names);
    case SyncConflictType::certification:
        return conflictFirstField(*record, {"certificationNumber"}, names);
    case SyncConflictType::deleteVersusEdit:
        return record->deleted ? L10n::text("cloud.deleted")
                               : conflictFirstField(*record, {"notes", "conditionID"}, names);
    case SyncConflictType::field:
    case SyncConflictType::quantity:
    case SyncConflictType::image:
        return conflictFirstField(*record, {"conditionID", "notes"}, names);
    }
    return std::string(conflictMissingValue);
}

} // namespace tessavane::SyncConflictTexts
