#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The books cloud sync keeps in the database, as the stores hand them to the sync engine. Stored enumeration
// values are the case names, parsed exactly.

enum class SyncOutboxStatus {
    // Queued and not tried since its last write.
    pending,
    // Handed to an upload.
    inFlight,
    // The last upload failed, or the row is held (a retry-after time or a schema refusal in last_error).
    failed,
    // Uploaded; the row stays as a record of what was sent.
    acknowledged,
};

// What made a downloaded record need the user's review.
enum class SyncConflictType {
    field,
    quantity,
    location,
    notes,
    certification,
    image,
    deleteVersusEdit,
};

enum class SyncConflictResolution {
    // The conflict is open exactly while it has this value.
    unresolved,
    keepLocal,
    useRemote,
    merged,
    // Closed because the entity was deleted here afterwards.
    supersededByDeletion,
};

// Why sync is paused ("sync_pause_reason" in database_metadata).
enum class SyncPauseReason {
    none,
    // The local data was restored from a backup.
    restored,
    // The signed-in cloud account is not the one sync was using.
    accountChanged,
};

std::string_view toString(SyncOutboxStatus status);
std::optional<SyncOutboxStatus> syncOutboxStatusFromString(std::string_view text);
std::string_view toString(SyncConflictType type);
std::optional<SyncConflictType> syncConflictTypeFromString(std::string_view text);
std::string_view toString(SyncConflictResolution resolution);
std::optional<SyncConflictResolution> syncConflictResolutionFromString(std::string_view text);
std::string_view toString(SyncPauseReason reason);
std::optional<SyncPauseReason> syncPauseReasonFromString(std::string_view text);

// One row of sync_outbox.
struct SyncOutboxEntry {
    SyncOutboxID id;
    SyncEntityType entityType = SyncEntityType::collectionItem;
    // The entity's record name.
    std::string entityID;
    SyncOperation operation = SyncOperation::update;
    std::int64_t localVersion = 1;
    std::string payloadJSON;
    std::string payloadHash;
    // When the payload was last written; uploads follow it.
    Timestamp createdAt;
    std::int64_t attemptCount = 0;
    std::optional<Timestamp> lastAttemptAt;
    std::optional<std::string> lastError;
    SyncOutboxStatus status = SyncOutboxStatus::pending;

    friend bool operator==(const SyncOutboxEntry&, const SyncOutboxEntry&) = default;
};

// The sync state of one scope; the engine uses the one scope "collection".
struct SyncStateRecord {
    std::string scope;
    std::string zoneIdentifier;
    // The archived change-feed position; none starts the next download from the beginning.
    std::optional<std::vector<std::uint8_t>> serverChangeToken;
    std::optional<Timestamp> lastSuccessfulSync;
    std::optional<std::string> lastError;
    std::optional<std::string> cloudAccountID;
    std::optional<std::string> lastErrorClass;
    std::optional<std::string> zoneState;
    std::int64_t cloudSchemaVersion = 1;

    // The state of a scope that has no row.
    static SyncStateRecord fresh(std::string scope);

    friend bool operator==(const SyncStateRecord&, const SyncStateRecord&) = default;
};

struct SyncConflictRecord {
    SyncConflictID id;
    SyncEntityType entityType = SyncEntityType::collectionItem;
    std::string entityID;
    SyncConflictType conflictType = SyncConflictType::field;
    std::string localPayloadJSON;
    std::string remotePayloadJSON;
    Timestamp detectedAt;
    SyncConflictResolution resolution = SyncConflictResolution::unresolved;
    std::optional<Timestamp> resolvedAt;

    // An open conflict detected now, both sides written as payloads.
    static SyncConflictRecord detected(SyncConflictType type, const PersonalSyncRecord& local,
                                       const PersonalSyncRecord& remote);

    friend bool operator==(const SyncConflictRecord&, const SyncConflictRecord&) = default;
};

// The record of one sync pass, stored once it has finished.
struct CloudSyncRun {
    SyncRunID id;
    Timestamp startedAt;
    std::optional<Timestamp> finishedAt;
    std::string direction;
    std::int64_t uploaded = 0;
    std::int64_t downloaded = 0;
    std::int64_t conflicts = 0;
    // 1 when the pass ended in a failure.
    std::int64_t errors = 0;
    std::string result;
    std::optional<std::string> errorClass;

    // A pass starting now: "bidirectional", result "running".
    static CloudSyncRun started();

    friend bool operator==(const CloudSyncRun&, const CloudSyncRun&) = default;
};

// A pulled record waiting until its card resolves to exactly one catalog card.
struct PendingCatalogLink {
    PendingCatalogLinkID id;
    std::string entityID;
    // Its cardID is not stored and reads back as none.
    PortableCatalogIdentity catalog;
    std::string payloadJSON;
    Timestamp createdAt;

    friend bool operator==(const PendingCatalogLink&, const PendingCatalogLink&) = default;
};

// A summary of the outbox; "outstanding" rows are pending, failed or in flight.
struct SyncOutboxCensus {
    struct Group {
        // The stored texts as they are.
        std::string entityType;
        std::string operation;
        std::string status;
        std::int64_t count = 0;
        std::int64_t attempted = 0;
        std::int64_t maxAttempts = 0;
        friend bool operator==(const Group&, const Group&) = default;
    };

    // One per (kind, operation, status) present, largest first.
    std::vector<Group> groups;
    // Pending or failed rows not held by a schema refusal.
    std::int64_t actionablePending = 0;
    // Pending or failed rows held by a schema refusal.
    std::int64_t schemaBlocked = 0;
    std::int64_t inFlight = 0;
    std::int64_t acknowledgedRetained = 0;
    // Entities with more than one outstanding row.
    std::int64_t duplicateOutstandingGroups = 0;
    std::optional<std::string> oldestOutstanding;
    std::optional<std::string> newestOutstanding;
    std::int64_t maxAttempts = 0;
    std::optional<std::string> schemaBlockReason;

    friend bool operator==(const SyncOutboxCensus&, const SyncOutboxCensus&) = default;
};

// The outcome of resolving one downloaded record against its local twin.
struct SyncResolution {
    enum class Kind {
        // Write the downloaded record as it is.
        applyRemote,
        // Nothing to apply (both sides carry the same content, for instance).
        keepLocal,
        // Write the record combining both sides field by field.
        merged,
        // The user decides; a conflict of the type is recorded with both records.
        needsReview,
    };

    Kind kind = Kind::keepLocal;
    // The record to write, for applyRemote and merged.
    std::optional<PersonalSyncRecord> record;
    SyncConflictType conflictType = SyncConflictType::field;
    std::optional<PersonalSyncRecord> local;
    std::optional<PersonalSyncRecord> remote;

    static SyncResolution applyRemote(PersonalSyncRecord record);
    static SyncResolution keepLocal() { return {}; }
    static SyncResolution merged(PersonalSyncRecord record);
    static SyncResolution needsReview(SyncConflictType type, PersonalSyncRecord local, PersonalSyncRecord remote);

    friend bool operator==(const SyncResolution&, const SyncResolution&) = default;
};

} // namespace tessavane
