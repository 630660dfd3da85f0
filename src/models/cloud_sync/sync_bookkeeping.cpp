/*
 * Maps the enumerations of the sync books to and from their stored texts, and builds the starting
 * values of sync states, conflicts, runs and resolutions. Each factory sets only what differs from
 * the defaults in the struct, so a changed default there changes what these return. Conflicts and
 * runs get a random id and the current time, while a resolution carries only the records its kind
 * needs.
 */
#include "models/cloud_sync/sync_bookkeeping.h"

#include "foundation/ids/uuid.h"
#include "foundation/json/enum_names.h"
#include "models/cloud_sync/sync_json.h"

#include <chrono>

namespace tessavane {
namespace {

// The texts in this and the following tables are what database rows hold; changing one leaves
// existing rows with a text that no longer matches.
constexpr auto syncOutboxStatusNames =
    enumNames<SyncOutboxStatus>({"SyncOutboxStatus"}, {
                                                          {SyncOutboxStatus::pending, "pending"},
                                                          {SyncOutboxStatus::inFlight, "inFlight"},
                                                          {SyncOutboxStatus::failed, "failed"},
                                                          {SyncOutboxStatus::acknowledged, "acknowledged"},
                                                      });

constexpr auto syncConflictTypeNames =
    enumNames<SyncConflictType>({"SyncConflictType"}, {
                                                          {SyncConflictType::field, "field"},
                                                          {SyncConflictType::quantity, "quantity"},
                                                          {SyncConflictType::location, "location"},
                                                          {SyncConflictType::notes, "notes"},
                                                          {SyncConflictType::certification, "certification"},
                                                          {SyncConflictType::image, "image"},
                                                          {SyncConflictType::deleteVersusEdit, "deleteVersusEdit"},
                                                      });

constexpr auto syncConflictResolutionNames = enumNames<SyncConflictResolution>(
    {"SyncConflictResolution"}, {
                                    {SyncConflictResolution::unresolved, "unresolved"},
                                    {SyncConflictResolution::keepLocal, "keepLocal"},
                                    {SyncConflictResolution::useRemote, "useRemote"},
                                    {SyncConflictResolution::merged, "merged"},
                                    {SyncConflictResolution::supersededByDeletion, "supersededByDeletion"},
                                });

constexpr auto syncPauseReasonNames =
    enumNames<SyncPauseReason>({"SyncPauseReason"}, {
                                                        {SyncPauseReason::none, "none"},
                                                        {SyncPauseReason::restored, "restored"},
                                                        {SyncPauseReason::accountChanged, "accountChanged"},
                                                    });

// The system clock may tick finer than Timestamp, and chrono does not convert to a coarser
// whole-number tick implicitly, hence the cast, which drops the remainder. It is wall-clock time,
// so a later call can return an earlier value if the clock is set back.
Timestamp bookkeepingNow()
{
    return std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
}

} // namespace

std::string_view toString(SyncOutboxStatus status)
{
    return syncOutboxStatusNames.toString(status, "pending");
}

std::optional<SyncOutboxStatus> syncOutboxStatusFromString(std::string_view text)
{
    return syncOutboxStatusNames.fromString(text);
}

std::string_view toString(SyncConflictType type)
{
    return syncConflictTypeNames.toString(type, "field");
}

std::optional<SyncConflictType> syncConflictTypeFromString(std::string_view text)
{
    return syncConflictTypeNames.fromString(text);
}

std::string_view toString(SyncConflictResolution resolution)
{
    return syncConflictResolutionNames.toString(resolution, "unresolved");
}

std::optional<SyncConflictResolution> syncConflictResolutionFromString(std::string_view text)
{
    return syncConflictResolutionNames.fromString(text);
}

std::string_view toString(SyncPauseReason reason)
{
    return syncPauseReasonNames.toString(reason, "none");
}

std::optional<SyncPauseReason> syncPauseReasonFromString(std::string_view text)
{
    return syncPauseReasonNames.fromString(text);
}

// The change token stays empty, so the first download of this scope reads the feed from its
// beginning; the schema version starts at 1.
SyncStateRecord SyncStateRecord::fresh(std::string scope)
{
    SyncStateRecord state;
    state.scope = std::move(scope);
    state.zoneIdentifier = "TessavaneCollection";
    return state;
}

// Kind and entity name are taken from the remote record; that the local one is the same entity is
// the caller's to ensure. Both payloads are written out in full here, so later edits to either
// record leave the conflict as it was detected.
SyncConflictRecord SyncConflictRecord::detected(SyncConflictType type, const PersonalSyncRecord& local,
                                                const PersonalSyncRecord& remote)
{
    SyncConflictRecord conflict;
    // Each call makes a new id, so detecting the same pair twice gives two separate conflicts.
    conflict.id = SyncConflictID(UUID::random().lowercasedString());
    conflict.entityType = remote.recordType;
    conflict.entityID = remote.recordName;
    conflict.conflictType = type;
    conflict.localPayloadJSON = SyncJSON::encode(local);
    conflict.remotePayloadJSON = SyncJSON::encode(remote);
    conflict.detectedAt = bookkeepingNow();
    return conflict;
}

// The counters start at 0 and finishedAt is empty; the caller fills them in and replaces "running"
// as the pass ends.
CloudSyncRun CloudSyncRun::started()
{
    CloudSyncRun run;
    run.id = SyncRunID(UUID::random().lowercasedString());
    run.startedAt = bookkeepingNow();
    run.direction = "bidirectional";
    run.result = "running";
    return run;
}

// Only the record is set. conflictType keeps its default, field, which means nothing here, so
// readers have to look at kind first.
SyncResolution SyncResolution::applyRemote(PersonalSyncRecord record)
{
    SyncResolution resolution;
    resolution.kind = Kind::applyRemote;
    resolution.record = std::move(record);
    return resolution;
}

// Filled the same way as applyRemote; kind alone tells a combined record from one taken over as
// downloaded.
SyncResolution SyncResolution::merged(PersonalSyncRecord record)
{
    SyncResolution resolution;
    resolution.kind = Kind::merged;
    resolution.record = std::move(record);
    return resolution;
}

// Leaves record empty, so there is nothing to write until the user decides. The two sides share a
// type, so swapped arguments would compile and present each side as the other; the order matches
// SyncConflictRecord::detected, which takes the same three values.
SyncResolution SyncResolution::needsReview(SyncConflictType type, PersonalSyncRecord local, PersonalSyncRecord remote)
{
    SyncResolution resolution;
    resolution.kind = Kind::needsReview;
    resolution.conflictType = type;
    resolution.local = std::move(local);
    resolution.remote = std::move(remote);
    return resolution;
}

} // namespace tessavane
