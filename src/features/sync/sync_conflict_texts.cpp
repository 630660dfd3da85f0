#include "features/sync/sync_conflict_texts.h"

#include "domain/models/sync/sync_json.h"
#include "foundation/localization/l10n.h"

#include <initializer_list>

namespace tessavane::SyncConflictTexts {
namespace {

constexpr std::string_view conflictMissingValue = "\u2014";

// The first of the fields the record has.
std::string conflictFirstField(const PersonalSyncRecord& record, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (const auto found = record.fields.find(std::string(key)); found != record.fields.end()) {
            return found->second;
        }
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

std::string copySummary(SyncConflictType type, std::string_view payloadJSON)
{
    const auto record = SyncJSON::decodeRecord(payloadJSON);
    if (!record) {
        return std::string(conflictMissingValue);
    }
    switch (type) {
    case SyncConflictType::location:
        return conflictFirstField(*record, {"locationID"});
    case SyncConflictType::notes:
        return conflictFirstField(*record, {"notes"});
    case SyncConflictType::certification:
        return conflictFirstField(*record, {"certificationNumber"});
    case SyncConflictType::deleteVersusEdit:
        return record->deleted ? L10n::text("cloud.deleted") : conflictFirstField(*record, {"notes", "conditionID"});
    case SyncConflictType::field:
    case SyncConflictType::quantity:
    case SyncConflictType::image:
        return conflictFirstField(*record, {"conditionID", "notes"});
    }
    return std::string(conflictMissingValue);
}

} // namespace tessavane::SyncConflictTexts
