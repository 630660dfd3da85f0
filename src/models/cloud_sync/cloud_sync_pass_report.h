#pragma once

#include "foundation/time/iso8601.h"
#include "models/cloud_sync/collection_cloud_sync_status.h"
#include "models/cloud_sync/collection_sync_lifecycle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// The counters of one sync pass; every pass starts from the default value.
struct CloudSyncPassReport {
    // Outbox rows waiting (pending or failed) when the upload began.
    std::int64_t localCandidates = 0;
    std::int64_t uploadsAttempted = 0;
    std::int64_t uploadsSucceeded = 0;
    std::int64_t uploadsFailed = 0;
    std::int64_t downloadsReceived = 0;
    std::int64_t rowsInserted = 0;
    std::int64_t rowsUpdated = 0;
    std::int64_t quantityUpdates = 0;
    std::int64_t conflicts = 0;
    // Outbox rows still pending or failed at the end.
    std::int64_t pendingRetry = 0;
    // "complete", "pending", "restore_pending_catalog", "restore_incomplete", or "failed" for a pass that stopped.
    std::string finalState = "failed";
    // "bootstrap" when the pass restored the collection from the cloud.
    std::string bootstrapMode = "incremental";
    std::int64_t localCollectionRows = 0;
    std::int64_t remoteCollectionRows = 0;
    std::int64_t explicitDeletesSent = 0;
    std::int64_t explicitDeletesReceived = 0;
    // Destructive uploads held back by the pass's safety rules.
    std::int64_t destructiveBlocked = 0;

    friend bool operator==(const CloudSyncPassReport&, const CloudSyncPassReport&) = default;
};

// The cloud account as the sync engine sees it.
enum class CloudAccountState {
    available,
    noAccount,
    restricted,
    temporarilyUnavailable,
    // The signed-in account is not the one sync was using.
    accountChanged,
};

// Everything the screens show about cloud sync, built on request.
struct SyncDiagnostics {
    CollectionCloudSyncStatus status;
    // noAccount while sync is switched off (the account is then not asked).
    CloudAccountState account = CloudAccountState::noAccount;
    std::int64_t pendingUploads = 0;
    std::int64_t pendingConflicts = 0;
    std::optional<Timestamp> lastSuccessfulSync;
    std::optional<std::string> lastError;
    std::optional<std::string> lastErrorClass;
    std::optional<std::string> zoneState;
    bool changeTokenPresent = false;
    std::int64_t cloudSchemaVersion = 1;
    // The cloud server's address and the database on it; "none" without a usable account.
    std::string serverAddress = "none";
    std::string database = "none";
    CollectionSyncLifecycle lifecycle = CollectionSyncLifecycle::uninitialized;
    std::int64_t schemaBlockedUploads = 0;
    std::optional<std::string> schemaBlockReason;
    // Records of the server that could not be read, kept out of the collection and listed in the sync issues.
    std::int64_t setAsideRecords = 0;
    // Received copies waiting for their card in the local catalog.
    std::int64_t waitingForCatalog = 0;
    bool syncInProgress = false;

    friend bool operator==(const SyncDiagnostics&, const SyncDiagnostics&) = default;
};

} // namespace tessavane
