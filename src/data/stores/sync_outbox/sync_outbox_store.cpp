#include "data/stores/sync_outbox/sync_outbox_store.h"

#include "data/database/statement_values.h"
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "data/stores/sync_outbox/sync_record_values.h"
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "models/cloud_sync/sync_json.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string_view>
#include <tuple>
#include <vector>

namespace tessavane {

namespace {

// The rows an upload or a settlement deletes. A deletion's row stays: it holds the tombstone the phone link hands on.
// So does an activity's: its payload tells whether the entry's time was sent. Every other row is kept for nothing.
constexpr std::string_view outboxRowNotKept = "operation <> 'delete' AND entity_type <> 'activity'";

constexpr std::string_view outboxColumns = "id, entity_type, entity_id, operation, local_version, payload_json, "
                                           "payload_hash, created_at, attempt_count, last_attempt_at, last_error, "
                                           "status";
constexpr std::string_view outboxOutstandingStatuses = "('pending', 'failed', 'inFlight')";
// The hold markers as SQL LIKE patterns; the partial index over last errors serves them.
constexpr std::string_view outboxHeldForSchema =
    "(last_error IS NOT NULL AND last_error LIKE 'permanent-configuration:%')";
constexpr std::string_view outboxHeldForRetry = "(last_error IS NOT NULL AND last_error LIKE 'retry-after:%')";

SyncOutboxEntry mapOutbox(SQLiteStatement& row)
{
    SyncOutboxEntry entry;
    entry.id = SyncOutboxID(row.text(0).value_or(""));
    entry.entityType = syncEntityTypeFromString(row.text(1).value_or("")).value_or(SyncEntityType::collectionItem);
    entry.entityID = row.text(2).value_or("");
    const auto operation = row.text(3).value_or("");
    entry.operation = operation == "create"   ? SyncOperation::create
                      : operation == "delete" ? SyncOperation::remove
                                              : SyncOperation::update;
    entry.localVersion = row.optionalInt64(4).value_or(1);
    entry.payloadJSON = row.text(5).value_or("{}");
    entry.payloadHash = row.text(6).value_or("");
    entry.createdAt = ISO8601::date(row.text(7)).value_or(SyncRecordValues::now());
    entry.attemptCount = row.optionalInt64(8).value_or(0);
    entry.lastAttemptAt = ISO8601::date(row.text(9));
    entry.lastError = row.text(10);
    entry.status = syncOutboxStatusFromString(row.text(11).value_or("")).value_or(SyncOutboxStatus::pending);
    return entry;
}

// SQL's LIKE 'prefix%' for an ASCII prefix: letters compare without case.
bool outboxLikePrefix(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t index = 0; index < prefix.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(text[index])) !=
            std::tolower(static_cast<unsigned char>(prefix[index]))) {
            return false;
        }
    }
    return true;
}

SQLiteInList outboxIDList(const std::vector<SyncOutboxID>& ids)
{
    SQLiteInList list;
    for (const auto& id : ids) {
        list.add(id);
    }
    return list;
}

// One outstanding status's rows in created_at order, stepped as the batch walk needs them.
class OutboxStatusCursor {
public:
    OutboxStatusCursor(SQLiteDatabase& database, std::string_view status)
        : m_statement(database.prepare("SELECT created_at, entity_id, last_error FROM sync_outbox WHERE status = '" +
                                       std::string(status) + "' ORDER BY created_at;"))
    {
        advance();
    }

    bool atEnd() const { return m_atEnd; }
    const std::string& createdAt() const { return m_createdAt; }
    const std::string& entityID() const { return m_entityID; }
    const std::string& lastError() const { return m_lastError; }

    void advance()
    {
        m_atEnd = !m_statement.step();
        if (!m_atEnd) {
            m_createdAt = m_statement.text(0).value_or("");
            m_entityID = m_statement.text(1).value_or("");
            m_lastError = m_statement.text(2).value_or("");
        }
    }

private:
    SQLiteStatement m_statement;
    bool m_atEnd = false;
    std::string m_createdAt;
    std::string m_entityID;
    std::string m_lastError;
};

SyncOutboxCensus::Group& censusGroup(SyncOutboxCensus& census, const std::string& type, const std::string& operation,
                                     const std::string& status)
{
    for (auto& group : census.groups) {
        if (group.entityType == type && group.operation == operation && group.status == status) {
            return group;
        }
    }
    return census.groups.emplace_back(
        SyncOutboxCensus::Group{.entityType = type, .operation = operation, .status = status});
}

// One tally row (kind, operation, status, attempts, rows) into the census. Pending and failed rows count as
// actionable here; the schema-held ones are moved apart once counted.
void addToCensus(SyncOutboxCensus& census, SQLiteStatement& tally)
{
    const auto status = tally.text(2).value_or("");
    const auto attempts = tally.optionalInt64(3).value_or(0);
    const auto rows = tally.optionalInt64(4).value_or(0);
    auto& group = censusGroup(census, tally.text(0).value_or(""), tally.text(1).value_or(""), status);
    group.count += rows;
    group.attempted += attempts > 0 ? rows : 0;
    group.maxAttempts = std::max(group.maxAttempts, attempts);
    if (status == "acknowledged") {
        census.acknowledgedRetained += rows;
        return;
    }
    if (status != "pending" && status != "failed" && status != "inFlight") {
        return;
    }
    census.maxAttempts = std::max(census.maxAttempts, attempts);
    if (status == "inFlight") {
        census.inFlight += rows;
    } else {
        census.actionablePending += rows;
    }
}

// The groups largest first, then by their texts.
void sortCensusGroups(SyncOutboxCensus& census)
{
    std::sort(census.groups.begin(), census.groups.end(), [](const auto& lhs, const auto& rhs) {
        return std::tie(rhs.count, lhs.entityType, lhs.operation, lhs.status) <
               std::tie(lhs.count, rhs.entityType, rhs.operation, rhs.status);
    });
}

} // namespace

std::optional<std::string> SyncOutboxStore::newestRewritableOutboxRow(const std::string& type,
                                                                      const std::string& entityID)
{
    const auto row = m_db.queryOne(
        "SELECT EXISTS (SELECT 1 FROM sync_outbox WHERE entity_id = ?2 AND entity_type = ?1 AND status = "
        "'inFlight'),\n"
        "    (SELECT created_at || char(9) || id FROM sync_outbox WHERE entity_id = ?2 AND entity_type = ?1 "
        "AND status = 'pending' ORDER BY created_at DESC LIMIT 1),\n"
        "    (SELECT created_at || char(9) || id FROM sync_outbox WHERE entity_id = ?2 AND entity_type = ?1 "
        "AND status = 'failed' ORDER BY created_at DESC LIMIT 1);",
        [&](SQLiteStatement& s) { bindAll(s, type, entityID); },
        [](SQLiteStatement& r) { return std::make_tuple(r.optionalInt64(0).value_or(0) != 0, r.text(1), r.text(2)); });
    if (!row || std::get<0>(*row)) {
        return std::nullopt;
    }
    // Each candidate reads "created_at<TAB>id": the tab sorts below every character of a timestamp, so the texts
    // order as their times do.
    const auto& pending = std::get<1>(*row);
    const auto& failed = std::get<2>(*row);
    const auto& newest = pending && (!failed || *pending >= *failed) ? pending : failed;
    if (!newest) {
        return std::nullopt;
    }
    return newest->substr(newest->find('\t') + 1);
}

std::unordered_map<std::string, bool>
SyncOutboxStore::outstandingOutboxEntities(SyncEntityType type, const std::vector<std::string>& entityIDs)
{
    if (entityIDs.empty()) {
        return {};
    }
    auto rows = m_db.query(
        "SELECT entity_id, MAX(status = 'inFlight') FROM sync_outbox INDEXED BY idx_sync_outbox_entity_rows WHERE "
        "entity_id IN " +
            std::string(SQLiteInList::sql) + " AND entity_type = ? AND status IN " +
            std::string(outboxOutstandingStatuses) + " GROUP BY entity_id;",
        bindValues(SQLiteInList(entityIDs), std::string(toString(type))),
        [](SQLiteStatement& row) { return std::pair(row.string(0), row.optionalInt64(1).value_or(0) != 0); });
    return {std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end())};
}

void SyncOutboxStore::enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision)
{
    enqueueOutbox(record, operation, bumpRevision, OutboxHistory::possible);
}

void SyncOutboxStore::enqueueOutbox(const PersonalSyncRecord& record, SyncOperation operation, bool bumpRevision,
                                    OutboxHistory history)
{
    if (!isCloudRecordType(record.recordType)) {
        return;
    }
    m_db.transaction([&] {
        writeOutboxRow(record, operation, history);
        // Kept inside the transaction, so the row, its metadata and the revision change together.
        upsertEntityMetadata(record, operation == SyncOperation::remove);
        if (bumpRevision) {
            bumpLocalCollectionRevision();
        }
    });
}

void SyncOutboxStore::writeOutboxRow(const PersonalSyncRecord& record, SyncOperation operation, OutboxHistory history)
{
    const auto payload = SyncJSON::encode(record);
    const auto hash = Checksum::sha256(payload);
    const auto type = std::string(toString(record.recordType));
    const auto operationText = std::string(toString(operation));
    const auto now = ISO8601::nowString();
    // The entity's newest row that may be rewritten, unless one of its rows is being uploaded. One index seek
    // per status: an IN list or a sort over the statuses would build a temporary table on every call.
    const auto newest =
        history == OutboxHistory::possible ? newestRewritableOutboxRow(type, record.recordName) : std::nullopt;
    if (newest) {
        m_db.run(
            "UPDATE sync_outbox SET operation = ?, local_version = ?, payload_json = ?, payload_hash = ?, "
            "created_at = ?\nWHERE id = ? AND status IN ('pending', 'failed');",
            [&](SQLiteStatement& s) { bindAll(s, operationText, record.syncVersion, payload, hash, now, *newest); });
        if (m_db.lastChangeCount() != 0) {
            return;
        }
    }
    m_db.run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
             "payload_hash, created_at, attempt_count, status)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 'pending');",
             [&](SQLiteStatement& s) {
                 bindAll(s, UUID::timeOrdered().lowercasedString(), type, record.recordName, operationText,
                         record.syncVersion, payload, hash, now);
             });
}

std::int64_t SyncOutboxStore::pendingOutboxCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status IN ('pending', 'failed');");
}

std::int64_t SyncOutboxStore::pendingOutboxCount(SyncEntityType type)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status IN ('pending', 'failed') AND entity_type = ?;",
                          bindValues(std::string(toString(type))));
}

std::int64_t SyncOutboxStore::pendingDeleteOutboxCount()
{
    // The entity index holds the operation: no row is read.
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox INDEXED BY idx_sync_outbox_entity_rows WHERE operation = "
                          "'delete' AND status IN " +
                          std::string(outboxOutstandingStatuses) + ";");
}

std::int64_t SyncOutboxStore::outstandingOutboxCount(SyncEntityType type, std::string_view id,
                                                     const std::vector<std::string>& statuses)
{
    return m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND status IN " +
                              std::string(SQLiteInList::sql) + ";",
                          [&](SQLiteStatement& s) { bindAll(s, toString(type), id, SQLiteInList(statuses)); });
}

std::optional<PersonalSyncRecord> SyncOutboxStore::outstandingDeletion(SyncEntityType type, std::string_view id)
{
    const auto payload =
        m_db.queryOne(
                "SELECT payload_json FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND operation = "
                "'delete' AND status IN " +
                    std::string(outboxOutstandingStatuses) + " ORDER BY rowid DESC LIMIT 1;",
                [&](SQLiteStatement& s) { bindAll(s, toString(type), id); },
                [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    if (!payload) {
        return std::nullopt;
    }
    auto tombstone = SyncJSON::decodeRecord(*payload);
    if (!tombstone || !tombstone->deleted || tombstone->recordType != type || tombstone->recordName != id) {
        return std::nullopt;
    }
    return tombstone;
}

bool SyncOutboxStore::holdsUnchangedRecord(SyncEntityType type, std::string_view id, const SyncEntityMetadata& metadata,
                                           const std::string& hashField, std::string_view hash)
{
    const auto stored = fieldModifiedMap(type, id);
    const auto storedHash = stored.find(hashField);
    if (storedHash == stored.end() || storedHash->second != hash) {
        return false;
    }
    return metadata.lastSynced || outstandingOutboxCount(type, id, {"pending", "failed", "inFlight"}) > 0;
}

std::vector<SyncOutboxEntry> SyncOutboxStore::pendingOutboxEntityBatch(std::int64_t entityLimit,
                                                                       const std::set<std::string>& excluding,
                                                                       bool includePermanentConfiguration,
                                                                       const std::optional<std::string>& onlyEntityID)
{
    const auto lock = m_db.exclusiveAccess();
    const auto eligible = [&](std::string_view entityID, std::string_view lastError) {
        if (excluding.contains(std::string(entityID))) {
            return false;
        }
        if (!includePermanentConfiguration &&
            outboxLikePrefix(lastError, CloudSyncFailureMapping::permanentConfigurationMarker)) {
            return false;
        }
        return !outboxLikePrefix(lastError, CloudSyncFailureMapping::retryAfterMarker);
    };
    std::vector<std::string> chosen;
    if (entityLimit <= 0) {
        return {};
    }
    if (onlyEntityID) {
        const auto errors =
            m_db.query("SELECT COALESCE(last_error, '') FROM sync_outbox WHERE entity_id = ? AND status IN " +
                           std::string(outboxOutstandingStatuses) + ";",
                       bindValues(*onlyEntityID), [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        if (std::any_of(errors.begin(), errors.end(),
                        [&](const std::string& error) { return eligible(*onlyEntityID, error); })) {
            chosen.push_back(*onlyEntityID);
        }
    } else {
        // The entities in the order of their oldest eligible row: the three statuses' rows merged by time, each
        // walked in its index, stopping at the limit instead of grouping the whole outbox.
        std::array<OutboxStatusCursor, 3> cursors{OutboxStatusCursor(m_db, "pending"),
                                                  OutboxStatusCursor(m_db, "failed"),
                                                  OutboxStatusCursor(m_db, "inFlight")};
        std::set<std::string> seen;
        while (static_cast<std::int64_t>(chosen.size()) < entityLimit) {
            OutboxStatusCursor* next = nullptr;
            for (auto& cursor : cursors) {
                if (!cursor.atEnd() && (!next || cursor.createdAt() < next->createdAt())) {
                    next = &cursor;
                }
            }
            if (!next) {
                break;
            }
            if (!seen.contains(next->entityID()) && eligible(next->entityID(), next->lastError())) {
                seen.insert(next->entityID());
                chosen.push_back(next->entityID());
            }
            next->advance();
        }
    }
    if (chosen.empty()) {
        return {};
    }
    // The entity index, not the status one: only the chosen entities' rows are read.
    return m_db.query("SELECT " + std::string(outboxColumns) +
                          " FROM sync_outbox INDEXED BY idx_sync_outbox_entity_rows WHERE entity_id IN " +
                          std::string(SQLiteInList::sql) + " AND status IN " + std::string(outboxOutstandingStatuses) +
                          " ORDER BY created_at;",
                      bindValues(SQLiteInList(chosen)), mapOutbox);
}

void SyncOutboxStore::markOutboxInFlight(const std::vector<SyncOutboxID>& ids)
{
    if (ids.empty()) {
        return;
    }
    // Found by id: "+status" keeps SQLite from walking the status index, which holds every outstanding row.
    m_db.run("UPDATE sync_outbox SET status = 'inFlight', last_attempt_at = ? WHERE id IN " +
                 std::string(SQLiteInList::sql) + " AND +status IN ('pending', 'failed');",
             bindValues(ISO8601::nowString(), outboxIDList(ids)));
}

bool SyncOutboxStore::claimUnchangedOutboxRows(const std::vector<SyncOutboxEntry>& inFlight,
                                               const std::vector<SyncOutboxEntry>& rejected)
{
    const auto asRead = [](const std::vector<SyncOutboxEntry>& entries) {
        SQLiteInList rows;
        for (const auto& entry : entries) {
            rows.addRow(entry.id, std::string(toString(entry.status)), std::string(toString(entry.operation)),
                        entry.payloadHash);
        }
        return rows;
    };
    // A row rewritten, settled or taken by another upload since it was read is not claimed: its batch is read again.
    const std::string unchanged = "sync_outbox.id = row.value ->> 0 AND +status = row.value ->> 1 AND "
                                  "operation = row.value ->> 2 AND payload_hash = row.value ->> 3";
    const auto all = static_cast<std::int64_t>(inFlight.size() + rejected.size());
    return m_db.transaction([&] {
        const auto matching =
            m_db.scalarInt("SELECT (SELECT COUNT(*) FROM sync_outbox, json_each(?1) AS row WHERE " + unchanged +
                               ") + (SELECT COUNT(*) FROM sync_outbox, json_each(?2) AS row WHERE " + unchanged + ");",
                           bindValues(asRead(inFlight), asRead(rejected)));
        if (matching != all) {
            return false;
        }
        std::vector<SyncOutboxID> ids;
        for (const auto& entry : inFlight) {
            ids.push_back(entry.id);
        }
        markOutboxInFlight(ids);
        ids.clear();
        for (const auto& entry : rejected) {
            ids.push_back(entry.id);
        }
        acknowledgeOutbox(ids);
        return true;
    });
}

void SyncOutboxStore::releaseClaimedOutboxRows(const std::vector<SyncOutboxEntry>& claimed)
{
    if (claimed.empty()) {
        return;
    }
    SQLiteInList rows;
    for (const auto& entry : claimed) {
        rows.addRow(entry.id, std::string(toString(entry.status)),
                    entry.lastAttemptAt ? std::optional(ISO8601::string(*entry.lastAttemptAt)) : std::nullopt);
    }
    m_db.run("UPDATE sync_outbox SET status = row.value ->> 1, last_attempt_at = row.value ->> 2 FROM json_each(?) AS "
             "row\nWHERE sync_outbox.id = row.value ->> 0 AND +status = 'inFlight';",
             bindValues(rows));
}

std::int64_t SyncOutboxStore::waitingOutboxRowCount(const std::vector<std::string>& entityIDs)
{
    if (entityIDs.empty()) {
        return 0;
    }
    return m_db.scalarInt(
        "SELECT COUNT(*) FROM sync_outbox INDEXED BY idx_sync_outbox_entity_rows WHERE entity_id IN " +
            std::string(SQLiteInList::sql) + " AND status IN ('pending', 'failed');",
        bindValues(SQLiteInList(entityIDs)));
}

void SyncOutboxStore::acknowledgeOutbox(const std::vector<SyncOutboxID>& ids)
{
    if (ids.empty()) {
        return;
    }
    m_db.transaction([&] {
        m_db.run("DELETE FROM sync_outbox WHERE " + std::string(outboxRowNotKept) + " AND id IN " +
                     std::string(SQLiteInList::sql) + ";",
                 bindValues(outboxIDList(ids)));
        m_db.run("UPDATE sync_outbox SET status = 'acknowledged' WHERE id IN " + std::string(SQLiteInList::sql) + ";",
                 bindValues(outboxIDList(ids)));
    });
}

void SyncOutboxStore::settleOutstandingOutbox(SyncEntityType type, std::string_view id)
{
    m_db.transaction([&] {
        m_db.run("DELETE FROM sync_outbox WHERE entity_type = ? AND entity_id = ? AND status IN ('pending', 'failed') "
                 "AND " +
                     std::string(outboxRowNotKept) + ";",
                 [&](SQLiteStatement& s) { bindAll(s, toString(type), id); });
        m_db.run("UPDATE sync_outbox SET status = 'acknowledged' WHERE entity_type = ? AND entity_id = ? AND status IN "
                 "('pending', 'failed');",
                 [&](SQLiteStatement& s) { bindAll(s, toString(type), id); });
    });
}

void SyncOutboxStore::recordOutboxFailure(const std::vector<SyncOutboxID>& ids, std::string_view error)
{
    if (ids.empty()) {
        return;
    }
    m_db.run("UPDATE sync_outbox SET attempt_count = attempt_count + 1, last_attempt_at = ?, last_error = ?, "
             "status = 'failed' WHERE id IN " +
                 std::string(SQLiteInList::sql) + ";",
             bindValues(ISO8601::nowString(), std::string(error), outboxIDList(ids)));
}

void SyncOutboxStore::releaseDueRetryAfterOutbox(Timestamp now)
{
    const auto lock = m_db.exclusiveAccess();
    const auto held = m_db.query(
        "SELECT id, last_error FROM sync_outbox WHERE status = 'failed' AND " + std::string(outboxHeldForRetry) + ";",
        {}, [](SQLiteStatement& row) { return std::pair(row.string(0), row.text(1).value_or("")); });
    SQLiteInList due;
    for (const auto& [id, lastError] : held) {
        const auto marker = CloudSyncFailureMapping::retryAfterMarker;
        // A marker in another case, an empty or unreadable time: nothing holds the row any longer.
        std::optional<Timestamp> until;
        if (lastError.starts_with(marker)) {
            const auto rest = std::string_view(lastError).substr(marker.size());
            const auto time = rest.substr(0, rest.find('\n'));
            if (!time.empty()) {
                until = ISO8601::date(time);
            }
        }
        if (!until || *until <= now) {
            due.add(id);
        }
    }
    if (due.empty()) {
        return;
    }
    m_db.run("UPDATE sync_outbox SET last_error = NULL WHERE id IN " + std::string(SQLiteInList::sql) + ";",
             bindValues(due));
}

std::optional<std::string> SyncOutboxStore::nextPermanentConfigurationEntityID()
{
    return m_db.queryOne("SELECT entity_id FROM sync_outbox WHERE status = 'failed' AND " +
                             std::string(outboxHeldForSchema) +
                             "\nORDER BY COALESCE(last_attempt_at, created_at) LIMIT 1;",
                         {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

void SyncOutboxStore::holdPermanentConfigurationOutbox(SyncEntityType type, std::string_view diagnostic)
{
    m_db.run(
        "UPDATE sync_outbox SET status = 'failed', last_error = ?, last_attempt_at = COALESCE(last_attempt_at, ?)\n"
        "WHERE entity_type = ? AND status IN " +
            std::string(outboxOutstandingStatuses) +
            " AND COALESCE(last_error, '') NOT LIKE 'permanent-configuration:%';",
        bindValues(std::string(diagnostic), ISO8601::nowString(), std::string(toString(type))));
}

SyncOutboxCensus SyncOutboxStore::syncOutboxCensus()
{
    const auto lock = m_db.exclusiveAccess();
    // The counts come from the tallies the connection keeps, a few rows however many the outbox keeps; the times and
    // the schema holds are read from the outstanding statuses' ranges of their indexes.
    keepOutboxTalliesCurrent();
    SyncOutboxCensus census;
    {
        auto tallies =
            m_db.prepare("SELECT entity_type, operation, status, attempt_count, rows FROM temp.sync_outbox_tally;");
        while (tallies.step()) {
            addToCensus(census, tallies);
        }
    }
    sortCensusGroups(census);
    census.duplicateOutstandingGroups =
        m_db.scalarInt("SELECT COALESCE((SELECT duplicate_entities FROM temp.sync_outbox_tally_state), 0);");
    // The outstanding rows' first and last times, each the end of a status's range of the status index.
    const auto bounds = m_db.queryOne(
        "SELECT (SELECT MIN(m) FROM (SELECT MIN(created_at) AS m FROM sync_outbox WHERE status = 'pending'\n"
        "        UNION ALL SELECT MIN(created_at) FROM sync_outbox WHERE status = 'failed'\n"
        "        UNION ALL SELECT MIN(created_at) FROM sync_outbox WHERE status = 'inFlight')),\n"
        "    (SELECT MAX(m) FROM (SELECT MAX(created_at) AS m FROM sync_outbox WHERE status = 'pending'\n"
        "        UNION ALL SELECT MAX(created_at) FROM sync_outbox WHERE status = 'failed'\n"
        "        UNION ALL SELECT MAX(created_at) FROM sync_outbox WHERE status = 'inFlight'));",
        {}, [](SQLiteStatement& row) { return std::pair(row.text(0), row.text(1)); });
    if (bounds) {
        census.oldestOutstanding = bounds->first;
        census.newestOutstanding = bounds->second;
    }
    const auto schemaError = m_db.queryOne("SELECT last_error FROM sync_outbox WHERE status IN ('pending', 'failed') "
                                           "AND " +
                                               std::string(outboxHeldForSchema) +
                                               "\nORDER BY COALESCE(last_attempt_at, created_at) DESC LIMIT 1;",
                                           {}, [](SQLiteStatement& row) { return row.text(0); })
                                 .value_or(std::nullopt);
    census.schemaBlocked =
        m_db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status IN ('pending', 'failed') AND " +
                       std::string(outboxHeldForSchema) + ";");
    census.actionablePending -= census.schemaBlocked;
    census.schemaBlockReason = CloudSyncFailureMapping::schemaBlockReason(schemaError);
    return census;
}

bool SyncOutboxStore::explicitDeleteEverywhereArmed()
{
    return SyncRecordValues::metadataValue(m_db, "collection_sync_explicit_delete_everywhere") ==
           std::optional<std::string>("1");
}

} // namespace tessavane
