/*
 * Turns the stored payloads of a conflict into the short texts that tell its two copies apart.
 * Each call decodes the payloads anew and keeps no state. When exactly one copy is deleted, the
 * live one is compared with it and its differences are listed; otherwise each copy is summarised
 * alone, by the type of the conflict. A payload that does not decode leads to a dash or a general
 * text instead of an error.
 */
#include "features/cloud_sync/sync_conflict_texts.h"

#include "foundation/localization/l10n.h"
#include "models/cloud_sync/sync_json.h"

#include <initializer_list>

namespace tessavane::SyncConflictTexts {
namespace {

// Stands in for a copy's value when its payload does not decode or has none of the fields looked
// for.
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
    if (key == "quantity") {
        return "cloud.conflict_field.quantity";
    }
    if (key == "purchasePrice") {
        return "cloud.conflict_field.purchase_price";
    }
    if (key == "grade") {
        return "cloud.conflict_field.grade";
    }
    // Notes is also the fallback, so a new entry in namedFields needs its own case above or it is
    // labelled as notes.
    return "cloud.conflict_field.notes";
}

// "Field: value" of one field, shown as the user knows it.
std::string conflictField(std::string_view key, const std::string& stored, const SyncConflictValueNames& names)
{
    // Locations and conditions are stored as ids. An id missing from the table gives the "unknown"
    // text, so the raw id is not shown.
    const auto named = [&](const std::map<std::string, std::string>& table, const char* unknownKey) {
        const auto name = table.find(stored);
        return name != table.end() ? name->second : L10n::text(unknownKey);
    };
    std::string value = stored;
    if (key == "locationID") {
        value = named(names.locations, "cloud.conflict_unknown_location");
    } else if (key == "conditionID") {
        value = named(names.conditions, "cloud.conflict_unknown_condition");
    }
    return L10n::text(conflictFieldLabelKey(key)) + ": " + value;
}

// The first of the fields the record has, named and shown as the user knows it.
std::string conflictFirstField(const PersonalSyncRecord& record, std::initializer_list<std::string_view> keys,
                               const SyncConflictValueNames& names)
{
    // The order of the keys is their priority: for notes then condition, a record with both shows
    // only its notes. Presence alone decides, so a field with an empty value still counts as
    // found.
    for (const std::string_view key : keys) {
        const auto found = record.fields.find(std::string(key));
        if (found != record.fields.end()) {
            return conflictField(key, found->second, names);
        }
    }
    return std::string(conflictMissingValue);
}

// The fields a collector recognises, in the order they are named.
constexpr std::string_view namedFields[] = {"quantity", "conditionID",        "grade", "purchasePrice", "locationID",
                                            "notes",    "certificationNumber"};

// What the live copy holds that the deleted one did not, each named field that differs; the live copy's own named
// fields where the deletion carries no content.
std::string changedAgainstDeletion(const PersonalSyncRecord& live, const PersonalSyncRecord& deleted,
                                   const SyncConflictValueNames& names)
{
    // A deletion without fields leaves nothing to compare with, so each named field of the live
    // copy is then listed.
    const bool deletionKnown = !deleted.fields.empty();
    std::string shown;
    for (const auto key : namedFields) {
        const auto value = live.fields.find(std::string(key));
        const auto before = deleted.fields.find(std::string(key));
        // A field differs if just one copy has it or the values are unequal. With quantity 1 and
        // grade 9 deleted against quantity 2 and grade 9 live, only quantity 2 is listed.
        const bool differs = value == live.fields.end()
                                 ? before != deleted.fields.end()
                                 : before == deleted.fields.end() || before->second != value->second;
        // A field the live copy lacks is skipped even if the deleted one had it, as there is no
        // live value to show.
        if (value == live.fields.end() || (deletionKnown && !differs)) {
            continue;
        }
        shown += (shown.empty() ? "" : " \u00B7 ") + conflictField(key, value->second, names);
    }
    if (!shown.empty()) {
        return shown;
    }
    // No named field could be listed, yet the copies may still differ, in an unnamed field or in
    // one the live copy lacks. That gets the general text; equal copies, or a deletion without
    // content, get the dash.
    return deletionKnown && live.fields != deleted.fields ? L10n::text("cloud.conflict_other_changes")
                                                          : std::string(conflictMissingValue);
}

} // namespace

// Looks only at this device's payload for the card's name and falls back to the entity's id.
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
        // From copySummaries() this is reached when the copies agree on being deleted or one of
        // them does not decode.
        return record->deleted ? L10n::text("cloud.deleted")
                               : conflictFirstField(*record, {"notes", "conditionID"}, names);
    case SyncConflictType::field:
    case SyncConflictType::quantity:
    case SyncConflictType::image:
        return conflictFirstField(*record, {"conditionID", "notes"}, names);
    }
    return std::string(conflictMissingValue);
}

CopySummaries copySummaries(const SyncConflictRecord& conflict, const SyncConflictValueNames& names)
{
    const auto local = SyncJSON::decodeRecord(conflict.localPayloadJSON);
    const auto remote = SyncJSON::decodeRecord(conflict.remotePayloadJSON);
    if (local && remote && local->deleted != remote->deleted) {
        const auto deleted = L10n::text("cloud.deleted");
        // Both branches keep the order local, remote. If this device deleted the card and the
        // other raised the quantity from 1 to 2, local reads as deleted and remote shows quantity
        // 2.
        return local->deleted ? CopySummaries{deleted, changedAgainstDeletion(*remote, *local, names)}
                              : CopySummaries{changedAgainstDeletion(*local, *remote, names), deleted};
    }
    return {copySummary(conflict.conflictType, conflict.localPayloadJSON, names),
            copySummary(conflict.conflictType, conflict.remotePayloadJSON, names)};
}

std::string explanationKey(const SyncConflictRecord& conflict)
{
    const auto local = SyncJSON::decodeRecord(conflict.localPayloadJSON);
    const auto remote = SyncJSON::decodeRecord(conflict.remotePayloadJSON);
    // The same test as in copySummaries(). Change them together, or the explanation may speak of a
    // deletion that the rows below it do not show.
    if (local && remote && local->deleted != remote->deleted) {
        return local->deleted ? "cloud.deleted_here_changed_elsewhere" : "cloud.deleted_elsewhere_changed_here";
    }
    return "cloud.changed_on_two_devices";
}

} // namespace tessavane::SyncConflictTexts
