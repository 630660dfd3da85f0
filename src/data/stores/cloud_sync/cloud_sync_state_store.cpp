/*
 * Stores the local side of cloud sync: the state of each scope, the history of runs, the
 * conflicts, and a few settings kept as metadata. Reads replace null or unknown text with
 * defaults, and writes turn times into ISO 8601 text. A conflict is open while its resolution is
 * 'unresolved', a text that several queries here compare directly. The reset clears state, queue
 * and open conflicts together, and the report at the end gathers all of it with the outbox figures
 * into plain text.
 */
#include "data/stores/cloud_sync/cloud_sync_state_store.h"

#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "models/cloud_sync/cloud_configuration.h"
#include "tessavane/build_config.h"

#include <algorithm>

namespace tessavane {

namespace {

// An absent time is bound as NULL and not as empty text, so it reads back as absent.
std::optional<std::string> syncStateTimeText(const std::optional<Timestamp>& time)
{
    return time ? std::optional(ISO8601::string(*time)) : std::nullopt;
}

// Reads by position, so the order here has to match the SELECT in latestSyncRuns.
CloudSyncRun mapSyncRun(SQLiteStatement& row)
{
    CloudSyncRun run;
    run.id = SyncRunID(row.text(0).value_or(""));
    // The start time is required in the record, so unreadable text becomes the current time. The
    // finish time may stay empty.
    run.startedAt = ISO8601::date(row.text(1)).value_or(SyncRecordValues::now());
    run.finishedAt = ISO8601::date(row.text(2));
    run.direction = row.text(3).value_or("");
    run.uploaded = row.optionalInt64(4).value_or(0);
    run.downloaded = row.optionalInt64(5).value_or(0);
    run.conflicts = row.optionalInt64(6).value_or(0);
    run.errors = row.optionalInt64(7).value_or(0);
    run.result = row.text(8).value_or("");
    run.errorClass = row.text(9);
    return run;
}

// Reads by position in the column order of openConflicts. A name this build does not know does not
// fail the row: it falls back to a default, so the conflict still shows up.
SyncConflictRecord mapSyncConflict(SQLiteStatement& row)
{
    SyncConflictRecord conflict;
    conflict.id = SyncConflictID(row.text(0).value_or(""));
    conflict.entityType = syncEntityTypeFromString(row.text(1).value_or("")).value_or(SyncEntityType::collectionItem);
    conflict.entityID = row.text(2).value_or("");
    conflict.conflictType = syncConflictTypeFromString(row.text(3).value_or("")).value_or(SyncConflictType::field);
    // A missing payload becomes an empty JSON object, which still parses, as empty text would not.
    conflict.localPayloadJSON = row.text(4).value_or("{}");
    conflict.remotePayloadJSON = row.text(5).value_or("{}");
    conflict.detectedAt = ISO8601::date(row.text(6)).value_or(SyncRecordValues::now());
    // An unknown resolution counts as unresolved, so the conflict is not taken for settled.
    conflict.resolution =
        syncConflictResolutionFromString(row.text(7).value_or("")).value_or(SyncConflictResolution::unresolved);
    conflict.resolvedAt = ISO8601::date(row.text(8));
    return conflict;
}

// Gives one space for each line break, so a stored error with several lines cannot break the
// line-based report apart.
std::string diagnosticsOneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

// A scope without a row yields a fresh record, which is not saved; the row comes into being with
// saveSyncState.
SyncStateRecord CloudSyncStateStore::syncState(std::string_view scope)
{
    auto state = m_db.queryOne(
        "SELECT scope, zone_identifier, server_change_token, last_successful_sync, last_error, cloud_account_id, "
        "last_error_class, zone_state, cloud_schema_version FROM sync_state WHERE scope = ?;",
        bindValues(std::string(scope)), [&](SQLiteStatement& row) {
            // The positions follow the SELECT above, and the lambda may use scope by reference
            // because the query runs it before returning.
            SyncStateRecord record;
            record.scope = row.text(0).value_or(std::string(scope));
            record.zoneIdentifier = row.text(1).value_or(std::string(CloudConfiguration::zoneName));
            record.serverChangeToken = row.data(2);
            record.lastSuccessfulSync = ISO8601::date(row.text(3));
            record.lastError = row.text(4);
            record.cloudAccountID = row.text(5);
            record.lastErrorClass = row.text(6);
            record.zoneState = row.text(7);
            // A row with no stored version is read as version 1.
            record.cloudSchemaVersion = row.optionalInt64(8).value_or(1);
            return record;
        });
    return state ? *state : SyncStateRecord::fresh(std::string(scope));
}

// Writes the whole record, not a change to it: an empty field in state clears the stored one. To
// change one field, load the record with syncState, alter it and save it.
void CloudSyncStateStore::saveSyncState(const SyncStateRecord& state)
{
    m_db.run(
        "INSERT INTO sync_state (scope, zone_identifier, server_change_token, last_successful_sync, last_error, "
        "cloud_account_id, last_error_class, zone_state, cloud_schema_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)\n"
        "ON CONFLICT(scope) DO UPDATE SET zone_identifier = excluded.zone_identifier, "
        "server_change_token = excluded.server_change_token, last_successful_sync = excluded.last_successful_sync, "
        "last_error = excluded.last_error, cloud_account_id = excluded.cloud_account_id, "
        "last_error_class = excluded.last_error_class, zone_state = excluded.zone_state, "
        "cloud_schema_version = excluded.cloud_schema_version;",
        [&](SQLiteStatement& s) {
            bindAll(s, state.scope, state.zoneIdentifier, state.serverChangeToken,
                    syncStateTimeText(state.lastSuccessfulSync), state.lastError, state.cloudAccountID,
                    state.lastErrorClass, state.zoneState, state.cloudSchemaVersion);
        });
}

void CloudSyncStateStore::setSyncPauseReason(SyncPauseReason reason)
{
    SyncRecordValues::setMetadataValue(m_db, "sync_pause_reason", toString(reason));
}

// A missing entry and an unknown text both read as no pause.
SyncPauseReason CloudSyncStateStore::syncPauseReason()
{
    return syncPauseReasonFromString(SyncRecordValues::metadataValue(m_db, "sync_pause_reason").value_or(""))
        .value_or(SyncPauseReason::none);
}

// Absent or unknown text means uninitialized, the same value the reset writes.
CollectionSyncLifecycle CloudSyncStateStore::collectionSyncLifecycle()
{
    return collectionSyncLifecycleFromString(
               SyncRecordValues::metadataValue(m_db, "collection_sync_lifecycle").value_or(""))
        .value_or(CollectionSyncLifecycle::uninitialized);
}

void CloudSyncStateStore::setCollectionSyncLifecycle(CollectionSyncLifecycle lifecycle)
{
    SyncRecordValues::setMetadataValue(m_db, "collection_sync_lifecycle", toString(lifecycle));
}

// Of the outbox, at most one deletion per entity survives. With deletions at rows 4 and 9 and
// another operation at row 6, rows 4 and 6 go and row 9 stays while the entity is marked deleted.
// If the entity lives again, or has no metadata row, row 9 goes too.
void CloudSyncStateStore::resetSyncState()
{
    const auto lock = m_db.exclusiveAccess();
    // One write: a reset cut short would leave a server's acknowledgements beside another's outbox.
    m_db.transaction([&] {
        // What lives is queued again from the tables. A deletion has nothing left there but its row: the newest row
        // of each entity still deleted goes to the next server too, or a copy it still holds alive would come back.
        m_db.execute("DELETE FROM sync_outbox WHERE operation <> 'delete' OR rowid NOT IN (SELECT MAX(rowid) FROM "
                     "sync_outbox WHERE operation = 'delete' GROUP BY entity_type, entity_id) OR NOT EXISTS (SELECT 1 "
                     "FROM sync_entity_metadata AS entity WHERE entity.entity_type = sync_outbox.entity_type AND "
                     "entity.entity_id = sync_outbox.entity_id AND entity.deleted_at IS NOT NULL);");
        // By now only the kept deletions are left. Those already acknowledged or failed become
        // pending as well, with their attempts counted from zero.
        m_db.execute("UPDATE sync_outbox SET status = 'pending', attempt_count = 0, last_attempt_at = NULL, "
                     "last_error = NULL;");
        // The account is forgotten with what it acknowledged: the next pass takes the signed-in account as its own
        // and sends it everything, as to a server moved to.
        m_db.execute("UPDATE sync_state SET server_change_token = NULL, last_error = NULL, cloud_account_id = NULL;");
        // Belongs to the same step as clearing the token and the account: remembered versions
        // describe what the former server holds.
        m_outbox.forgetSyncedVersions();
        // Settled conflicts stay as history; only the open ones are dropped, as their remote side
        // came from the state being forgotten.
        m_db.execute("DELETE FROM sync_conflicts WHERE resolution = 'unresolved';");
        m_db.execute("DELETE FROM sync_set_aside_records;");
        // The setters write through the same connection, so these values commit or roll back with
        // the rest.
        setSyncPauseReason(SyncPauseReason::none);
        setCollectionSyncLifecycle(CollectionSyncLifecycle::uninitialized);
        SyncRecordValues::setMetadataValue(m_db, "collection_sync_explicit_delete_everywhere", "0");
    });
}

// No method here updates a run afterwards, so what is passed in is what the history keeps. An
// empty finish time or error class is stored as NULL.
void CloudSyncStateStore::insertSyncRun(const CloudSyncRun& run)
{
    m_db.run("INSERT INTO sync_runs (id, started_at, finished_at, direction, uploaded, downloaded, conflicts, errors, "
             "result, error_class) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& s) {
                 bindAll(s, run.id, ISO8601::string(run.startedAt), syncStateTimeText(run.finishedAt), run.direction,
                         run.uploaded, run.downloaded, run.conflicts, run.errors, run.result, run.errorClass);
             });
}

// Newest first. The start times are ISO 8601 text, which sorts in time order when written in one
// format. SQLite takes a negative limit as no limit.
std::vector<CloudSyncRun> CloudSyncStateStore::latestSyncRuns(std::int64_t limit)
{
    return m_db.query("SELECT id, started_at, finished_at, direction, uploaded, downloaded, conflicts, errors, result, "
                      "error_class FROM sync_runs ORDER BY started_at DESC LIMIT ?;",
                      bindValues(limit), mapSyncRun);
}

// Types and resolution are stored as the names toString gives, the same names mapSyncConflict
// parses back. An open conflict has a NULL resolution time.
void CloudSyncStateStore::insertConflict(const SyncConflictRecord& conflict)
{
    m_db.run("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
             "remote_payload_json, detected_at, resolution, resolved_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
             [&](SQLiteStatement& s) {
                 bindAll(s, conflict.id, toString(conflict.entityType), conflict.entityID,
                         toString(conflict.conflictType), conflict.localPayloadJSON, conflict.remotePayloadJSON,
                         ISO8601::string(conflict.detectedAt), toString(conflict.resolution),
                         syncStateTimeText(conflict.resolvedAt));
             });
}

// Oldest first, so conflicts come up in the order they were found.
std::vector<SyncConflictRecord> CloudSyncStateStore::openConflicts()
{
    return m_db.query("SELECT id, entity_type, entity_id, conflict_type, local_payload_json, remote_payload_json, "
                      "detected_at, resolution, resolved_at FROM sync_conflicts WHERE resolution = 'unresolved' "
                      "ORDER BY detected_at;",
                      {}, mapSyncConflict);
}

// Stamps the current time with the resolution. An unknown ID changes nothing and raises no error,
// and a conflict that was already settled is overwritten.
void CloudSyncStateStore::resolveConflict(const SyncConflictID& id, SyncConflictResolution resolution)
{
    m_db.run("UPDATE sync_conflicts SET resolution = ?, resolved_at = ? WHERE id = ?;",
             bindValues(std::string(toString(resolution)), ISO8601::nowString(), id));
}

// Closes each open conflict of an entity in one statement. Those settled earlier keep their
// resolution and time, and the closed rows stay in the table with both payloads. The literal has
// to match the name the resolution parser knows, or the row would read back as unresolved.
void CloudSyncStateStore::supersedeOpenConflicts(SyncEntityType type, std::string_view entityID)
{
    m_db.run("UPDATE sync_conflicts SET resolution = 'supersededByDeletion', resolved_at = ? WHERE entity_type = ? AND "
             "entity_id = ? AND resolution = 'unresolved';",
             [&](SQLiteStatement& s) { bindAll(s, ISO8601::nowString(), toString(type), entityID); });
}

// An entity may have several conflict rows; settled ones do not count.
bool CloudSyncStateStore::hasOpenConflict(SyncEntityType type, std::string_view entityID)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_conflicts WHERE entity_type = ? AND entity_id = ? AND "
                          "resolution = 'unresolved';",
                          [&](SQLiteStatement& s) { bindAll(s, toString(type), entityID); }) > 0;
}

// Gathers counts from the local database alone. The lock spans all the queries, so the figures
// describe one state and no write falls between them.
SyncEnablementPreview CloudSyncStateStore::syncEnablementPreview()
{
    const auto lock = m_db.exclusiveAccess();
    return SyncEnablementPreview{
        .localItems = CollectionStore(m_db).collectionItemCount(),
        .localCards = CollectionStore(m_db).collectionCardCount(),
        .localWishlist = m_db.scalarInt("SELECT COUNT(*) FROM wishlist_items;"),
        .localGoals = m_db.scalarInt("SELECT COUNT(*) FROM set_goals;"),
        .pendingUploads = m_outbox.pendingOutboxCount(),
        .pendingConflicts = m_db.scalarInt("SELECT COUNT(*) FROM sync_conflicts WHERE resolution = 'unresolved';"),
    };
}

// Builds the report as plain lines: fixed key=value pairs first, then one line per outbox group,
// then the latest runs. The server address and database name are printed as passed in.
std::string CloudSyncStateStore::exportSyncDiagnostics(std::string_view serverAddress, std::string_view database)
{
    // Taken for the whole report, so the totals, the groups and the runs agree with each other.
    const auto lock = m_db.exclusiveAccess();
    // The report covers the "collection" scope alone. If it was never saved, the defaults of a
    // fresh record are printed.
    const auto state = syncState("collection");
    const auto runs = latestSyncRuns(10);
    const auto census = m_outbox.syncOutboxCensus();
    const auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
    const auto pendingConflicts =
        m_db.scalarInt("SELECT COUNT(*) FROM sync_conflicts WHERE resolution = 'unresolved';");
    // A list of pairs and not a map, so the lines come out in the order written here. Pending
    // uploads is a sum: 5 actionable and 2 blocked by the schema give 7. For the change token only
    // its presence is shown, not its content.
    const std::vector<std::pair<std::string_view, std::string>> fixed{
        {"platform", "Linux"},
        {"appVersion", text(SyncRecordValues::metadataValue(m_db, "application_version"))},
        {"bundleShortVersion", build::applicationVersion},
        {"bundleVersion", build::applicationVersion},
        {"schemaVersion", std::to_string(m_db.schemaVersion())},
        {"cloudSchemaVersion", std::to_string(state.cloudSchemaVersion)},
        {"server", std::string(serverAddress)},
        {"database", std::string(database)},
        {"zone", std::string(CloudConfiguration::zoneName)},
        {"pendingUploads", std::to_string(census.actionablePending + census.schemaBlocked)},
        {"actionablePending", std::to_string(census.actionablePending)},
        {"schemaBlocked", std::to_string(census.schemaBlocked)},
        {"inFlight", std::to_string(census.inFlight)},
        {"acknowledgedRetained", std::to_string(census.acknowledgedRetained)},
        {"duplicateOutstandingGroups", std::to_string(census.duplicateOutstandingGroups)},
        {"oldestOutstanding", text(census.oldestOutstanding)},
        {"newestOutstanding", text(census.newestOutstanding)},
        {"maxAttempts", std::to_string(census.maxAttempts)},
        {"schemaReason", text(census.schemaBlockReason)},
        {"pendingConflicts", std::to_string(pendingConflicts)},
        {"changeTokenPresent", state.serverChangeToken ? "true" : "false"},
        {"lastSuccessfulSync", text(syncStateTimeText(state.lastSuccessfulSync))},
        {"lastErrorClass", text(state.lastErrorClass)},
        {"lastError", diagnosticsOneLine(text(state.lastError))},
        {"zoneState", text(state.zoneState)},
    };
    std::vector<std::string> lines;
    for (const auto& [key, value] : fixed) {
        lines.push_back(std::string(key) + "=" + value);
    }
    for (const auto& group : census.groups) {
        // Acknowledged groups need no more work and get no line of their own; their number is
        // already in acknowledgedRetained.
        if (group.status == "acknowledged") {
            continue;
        }
        lines.push_back("outbox entity=" + group.entityType + " operation=" + group.operation +
                        " status=" + group.status + " count=" + std::to_string(group.count) + " attempted=" +
                        std::to_string(group.attempted) + " maxAttempts=" + std::to_string(group.maxAttempts));
    }
    // At most the ten newest runs, as limited above, newest first.
    for (const auto& run : runs) {
        lines.push_back("run " + run.id.rawValue() + " uploaded=" + std::to_string(run.uploaded) + " downloaded=" +
                        std::to_string(run.downloaded) + " conflicts=" + std::to_string(run.conflicts) +
                        " result=" + run.result + " errorClass=" + text(run.errorClass));
    }
    std::string report;
    // The break goes before each line but the first, so the report has no trailing newline.
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            report += '\n';
        }
        report += lines[index];
    }
    return report;
}

} // namespace tessavane
