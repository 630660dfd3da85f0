/*
 * Runs one sync pass from the account check to the stored run record. run() hands a Facts through
 * the stages: account, zone and bootstrap decision, a bootstrap where one is due, then an exchange
 * that uploads before it downloads. Stages report trouble by throwing, and handleFailure turns
 * that into a status, a run result and a stored error. The live state carries what is shown during
 * the pass, while the state store keeps the token, lifecycle and last error. Each save of the sync
 * state starts from a fresh read, so that fields written by another step are not put back to old
 * values.
 */
#include "services/cloud_sync/cloud_sync_pass.h"

#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/network/network_path_monitor.h"
#include "services/cloud_sync/cloud_sync_download.h"
#include "services/cloud_sync/cloud_sync_live_state.h"
#include "services/cloud_sync/cloud_sync_record_applier.h"
#include "services/cloud_sync/cloud_sync_transport.h"
#include "services/cloud_sync/cloud_sync_upload.h"
#include "services/cloud_sync/collection_bootstrap_policy.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

using Kind = CollectionCloudSyncStatus::Kind;

// Metadata key that runExchange sets to "0" once an armed delete everywhere has no deletion left
// in the outbox.
constexpr std::string_view explicitDeleteKey = "collection_sync_explicit_delete_everywhere";

std::string logFlag(bool value)
{
    return value ? "true" : "false";
}

constexpr std::size_t failureLogLength = 500;

// A message on one log line of bounded length.
std::string logLine(std::string text)
{
    if (text.size() > failureLogLength) {
        // The byte at the cut is tested, not the one before it: a three-byte character starting at
        // 499 has a continuation byte at 500, so the end moves back to 499 and the whole character
        // is dropped. Text of exactly 500 bytes is kept whole.
        auto end = failureLogLength;
        // Never inside a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

// An upload the server answered with a refusal: it leaves the server's changes readable, unlike a server out of
// reach, a login it no longer takes or a zone gone.
bool isRefusedUpload(const PersonalSyncError& error)
{
    // A true answer also promises that the failure class is present, which runExchange relies on
    // when it logs the class. An error of kind transient is not a refusal, so it leaves the
    // exchange before the download.
    const auto failureClass = error.failureClass();
    return error.kind() == PersonalSyncError::Kind::classified && failureClass &&
           *failureClass != CloudSyncFailureClass::network &&
           *failureClass != CloudSyncFailureClass::notAuthenticated &&
           *failureClass != CloudSyncFailureClass::zoneNotFound;
}

} // namespace

// What one pass learns as it goes.
struct CloudSyncPass::Facts {
    AppSettings settings;
    CloudSyncRun run = CloudSyncRun::started();
    bool transferAssets = false;
    CollectionBootstrapDecision decision;
    // Kept apart from the totals because the exchange downloads again after a bootstrap and adds
    // these: 300 records restored and 4 more received make a total of 304.
    std::int64_t bootstrapDownloaded = 0;
    std::int64_t bootstrapConflicts = 0;
    // Market observations waiting before the upload, and by how many that number fell after it.
    std::int64_t marketQueued = 0;
    std::int64_t marketSent = 0;
    // The pass's totals of records downloaded and conflicts found.
    std::int64_t downloaded = 0;
    std::int64_t conflicts = 0;
};

CloudSyncPass::CloudSyncPass(Parts parts)
    : m_parts(std::move(parts))
    , m_store(m_parts.database)
    , m_outbox(m_parts.database)
    , m_cloudState(m_parts.database)
{
}

void CloudSyncPass::run(const AppSettings& settings)
{
    Facts pass;
    pass.settings = settings;
    pass.run = CloudSyncRun::started();
    bool runWritten = false;
    try {
        // When the account stage answers false it has already stored the run, so the stages and
        // the insert at the end are both skipped. When it throws, the flag is still false and the
        // run is stored below with the result handleFailure gave it.
        runWritten = !passAccountStage(pass);
        if (!runWritten) {
            runStages(pass);
        }
    } catch (...) {
        handleFailure(pass, std::current_exception());
    }
    // What the upload's answers applied left, and a page cut short by an error.
    try {
        // Runs whatever the outcome of the pass, and a failure here is only logged so that the run
        // record is still written.
        m_parts.applier.removeLeftPhotoFiles();
    } catch (const std::exception& error) {
        m_assetLog.error("photo_files_not_removed", error);
    }
    if (!runWritten) {
        try {
            finish(pass.run);
        } catch (const std::exception& error) {
            m_log.error("sync_run_not_written", error);
        }
    }
}

// True lets the pass go on. Each path that returns false has set the live status and the run's
// result and has called finish(), so the caller must not store the run a second time.
bool CloudSyncPass::passAccountStage(Facts& pass)
{
    const auto stopForAccountChange = [&] {
        // The reason is stored as well as shown, because the live status lasts no longer than the
        // process.
        m_cloudState.setSyncPauseReason(SyncPauseReason::accountChanged);
        m_parts.live.setStatus(CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
        m_accountLog.notice("account_changed");
        pass.run.result = "account_changed";
        finish(pass.run);
        return false;
    };
    m_parts.live.passCancellation().throwIfCancelled();
    const auto account = m_parts.provider.accountState(m_parts.live.passCancellation());
    // Published before the switch, so the answer can be read even when the pass stops on it.
    m_parts.live.change([&](CloudSyncLiveState::Values& values) { values.lastAccountState = account; });
    switch (account) {
    case CloudAccountState::noAccount:
        m_parts.live.setStatus(CollectionCloudSyncStatus::of(Kind::needsAccount));
        pass.run.result = "needs_account";
        finish(pass.run);
        return false;
    case CloudAccountState::restricted:
    case CloudAccountState::temporarilyUnavailable: {
        const auto status = restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(Kind::error));
        m_parts.live.change([&](CloudSyncLiveState::Values& values) {
            values.status = status;
            values.lastError = "account";
        });
        pass.run.result = "account_unavailable";
        finish(pass.run);
        return false;
    }
    case CloudAccountState::accountChanged:
        return stopForAccountChange();
    case CloudAccountState::available:
        break;
    }
    // The first pass that learns an account ID binds the collection to it, and later passes must
    // meet the same one. On a mismatch the stored ID is left as it was, so another account cannot
    // take its place simply by running a pass. Without an ID from the provider there is nothing to
    // compare and the pass goes on.
    if (const auto accountID = m_parts.provider.currentAccountID(m_parts.live.passCancellation())) {
        auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
        if (state.cloudAccountID && *state.cloudAccountID != *accountID) {
            return stopForAccountChange();
        }
        state.cloudAccountID = *accountID;
        m_cloudState.saveSyncState(state);
    }
    return true;
}

void CloudSyncPass::runStages(Facts& pass)
{
    m_parts.provider.ensureZone(m_parts.live.passCancellation());
    auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
    // Set after ensureZone has returned: if that call throws, the former zone state stays stored.
    state.zoneState = "ready";
    state.cloudSchemaVersion = 1;
    m_cloudState.saveSyncState(state);
    pass.transferAssets = shouldTransferAssets(pass.settings.syncOnCellular);

    // Decided from the stored state before anything is downloaded, and kept in the Facts because
    // the exchange still needs the answer to hold back deletions and to choose its repairs.
    pass.decision = CollectionBootstrapPolicy::decide(m_store.collectionBootstrapSnapshot());
    const auto localRows = CollectionStore(m_parts.database).collectionItemCount();
    m_parts.live.updateReport([&](CloudSyncPassReport& report) {
        report.bootstrapMode = pass.decision.bootstrap ? "bootstrap" : "incremental";
        report.localCollectionRows = localRows;
    });
    if (pass.decision.invalidateToken) {
        // The token has to go before the bootstrap downloads, or the feed would resume from the
        // old place and bring just the later changes.
        auto current = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
        current.serverChangeToken.reset();
        m_cloudState.saveSyncState(current);
        m_log.info("bootstrap_token_invalidated reason=" + pass.decision.reason);
    }
    // A bootstrap that did not hydrate ends the pass without an exchange, so nothing from the
    // outbox is uploaded. The false argument makes completePass keep the status and result that
    // runBootstrap chose.
    if (pass.decision.bootstrap && runBootstrap(pass) != BootstrapOutcome::hydrated) {
        completePass(pass, false);
        return;
    }
    runExchange(pass);
    completePass(pass, true);
}

CloudSyncPass::BootstrapOutcome CloudSyncPass::runBootstrap(Facts& pass)
{
    // The open flag and the status change under one lock. If the download throws, the flag stays
    // set and tells restoreStatusIfUnhydrated that the restore was cut short.
    m_parts.live.change([&](CloudSyncLiveState::Values& values) {
        values.bootstrapOpen = true;
        values.status = CollectionCloudSyncStatus::of(Kind::restoring);
    });
    m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::bootstrapping);
    const auto device = m_outbox.ensureInstallationIdentity(false);
    const auto server = m_parts.provider.server();
    m_log.info("sync_lifecycle state=bootstrapping reason=" + pass.decision.reason +
               " local=" + std::to_string(m_parts.live.report().localCollectionRows) + " device=" + device +
               " server=" + server.address + " database=" + server.database + " destructive_blocked=1");
    const auto [downloaded, conflicts] = m_parts.download.downloadRemote(pass.settings, pass.transferAssets);
    pass.bootstrapDownloaded = downloaded;
    pass.bootstrapConflicts = conflicts;
    const auto reconciled = m_parts.download.reconcileCollectionSnapshot();
    // Links are retried before the verdict because the verdict counts those still pending and may
    // answer that it waits for the catalog. With 10 remote rows in the report and 2 of them
    // deleted here, the verdict is asked about 8.
    PersonalSyncApplier(m_parts.database).reassociatePendingCatalogLinks();
    // A copy this computer deleted needs no restoring: its deletion goes up with the exchange.
    const auto verdict =
        m_store.collectionHydrationVerdict(m_parts.live.report().remoteCollectionRows - reconciled.deletedHere);
    m_log.info("bootstrap_verdict local=" + std::to_string(verdict.localRows) +
               " remote=" + std::to_string(verdict.remoteRows) + " pending=" + std::to_string(verdict.pendingLinks) +
               " satisfied=" + logFlag(verdict.satisfied) + " catalog_wait=" + logFlag(verdict.catalogWait));
    if (verdict.satisfied) {
        m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::hydrated);
        m_parts.live.change([](CloudSyncLiveState::Values& values) { values.bootstrapOpen = false; });
        return BootstrapOutcome::hydrated;
    }
    // The download works from the stored token, so it is cleared to make the next download start
    // from the beginning of the feed instead of after records this restore may still lack.
    auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
    state.serverChangeToken.reset();
    m_cloudState.saveSyncState(state);
    const bool waiting = verdict.catalogWait;
    // Waiting for the catalog leaves the bootstrap under way, while a shortfall of rows marks it
    // failed. restoreStatusIfUnhydrated reads failed together with an empty collection as a
    // restore still owed.
    m_cloudState.setCollectionSyncLifecycle(waiting ? CollectionSyncLifecycle::bootstrapping
                                                    : CollectionSyncLifecycle::failed);
    const std::string result = waiting ? "restore_pending_catalog" : "restore_incomplete";
    pass.run.result = result;
    pass.run.downloaded = downloaded;
    pass.run.conflicts = conflicts;
    pass.downloaded = downloaded;
    pass.conflicts = conflicts;
    m_parts.live.change([&](CloudSyncLiveState::Values& values) {
        values.status = CollectionCloudSyncStatus::of(waiting ? Kind::restoring : Kind::restoreWaiting);
        values.report.finalState = result;
        values.report.destructiveBlocked += 1;
        values.bootstrapOpen = false;
    });
    m_log.info("destructive_outbound_blocked reason=" + pass.decision.reason);
    return waiting ? BootstrapOutcome::waitingForCatalog : BootstrapOutcome::incomplete;
}

void CloudSyncPass::runExchange(Facts& pass)
{
    // Both enqueue steps come before the counts, so that the rows they add are part of the
    // candidates and of the upload.
    m_store.enqueueExistingPersonalEntitiesIfNeeded();
    CollectionActivityRecorder(m_parts.database).enqueueActivityCreatedAtBackfill();
    const auto candidates = m_outbox.pendingOutboxCount();
    m_parts.live.updateReport([&](CloudSyncPassReport& report) { report.localCandidates = candidates; });
    pass.marketQueued = m_outbox.pendingOutboxCount(SyncEntityType::marketObservation);
    // Both conditions are needed: the decision asks for the block and the report shows no local
    // copies. An empty collection alone does not hold deletions back.
    const bool blockDeletes = pass.decision.blockDestructive && m_parts.live.report().localCollectionRows == 0;
    // A server that refuses what it is sent still gives what it holds: the refusal ends the pass after the download.
    std::exception_ptr refusal;
    try {
        pass.run.uploaded = m_parts.upload.uploadPending(pass.settings, pass.transferAssets, blockDeletes);
    } catch (const PersonalSyncError& error) {
        if (!isRefusedUpload(error)) {
            throw;
        }
        // The exception is kept, not handled, so the download, the repairs and the lifecycle
        // change below still happen before it is thrown again.
        refusal = std::current_exception();
        m_log.notice("upload_refused class=" + std::string(CloudSyncFailureClasses::rawValue(*error.failureClass())));
    }
    // With 12 waiting before the upload and 5 after it, 7 were sent. If more were queued meanwhile
    // than left, the difference would be negative and counts as 0. It is taken before the
    // download, which could queue rows of its own.
    pass.marketSent =
        std::max<std::int64_t>(0, pass.marketQueued - m_outbox.pendingOutboxCount(SyncEntityType::marketObservation));

    // The change feed since the stored token brings what changed. The whole zone is compared by the bootstrap (a first
    // pass, a pass after a reset or a restore) and when the server no longer knows the token (its zone was made anew).
    bool feedRestarted = false;
    const auto [downloaded, conflicts] =
        m_parts.download.downloadRemote(pass.settings, pass.transferAssets, &feedRestarted);
    pass.downloaded = downloaded + pass.bootstrapDownloaded;
    pass.conflicts = conflicts + pass.bootstrapConflicts;
    pass.run.downloaded = pass.downloaded;
    pass.run.conflicts = pass.conflicts;
    // The order of the tests matters: after a restarted feed the reconcile runs even when the
    // upload was refused, and just the second upload is skipped. That upload sends what the
    // reconcile queued, which would otherwise wait for the next pass.
    if (feedRestarted && m_parts.download.reconcileCollectionSnapshot().queued >= 1 && !refusal) {
        pass.run.uploaded += m_parts.upload.uploadPending(pass.settings, pass.transferAssets, blockDeletes);
    }
    if (!pass.decision.bootstrap) {
        m_parts.download.rehydrateOrphanActivities();
        CollectionActivityRecorder(m_parts.database).repairImportedAdditionHistory();
    }
    PersonalSyncApplier(m_parts.database).reassociatePendingCatalogLinks();
    // The flag stays armed while a deletion is pending, so a pass that sent only part of them
    // leaves the request in force for the next one.
    if (m_outbox.explicitDeleteEverywhereArmed() && m_outbox.pendingDeleteOutboxCount() == 0) {
        SettingsStore(m_parts.database).setMetadata(explicitDeleteKey, "0");
    }
    m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::ready);
    // Thrown after the download's results are stored but before the time of the last successful
    // sync, so a refused pass keeps what it received without counting as a success. completePass
    // is then skipped and handleFailure sets the result.
    if (refusal) {
        std::rethrow_exception(refusal);
    }
    auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
    state.lastSuccessfulSync = std::chrono::system_clock::now();
    m_cloudState.saveSyncState(state);
}

// Fills the report for every pass that did not throw. The status, the run's result and the stored
// error are decided here only after an exchange.
void CloudSyncPass::completePass(Facts& pass, bool exchanged)
{
    const auto openConflicts = static_cast<std::int64_t>(m_cloudState.openConflicts().size());
    const auto pending = m_outbox.pendingOutboxCount();
    m_parts.live.updateReport([&](CloudSyncPassReport& report) {
        report.conflicts = pass.conflicts + openConflicts;
        report.pendingRetry = pending;
        report.downloadsReceived = pass.downloaded;
    });
    if (exchanged) {
        const auto census = m_outbox.syncOutboxCensus();
        auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
        CollectionCloudSyncStatus status;
        std::string finalState = "pending";
        // Errors of earlier passes are cleared first, and the schema block below is the one
        // outcome that writes a new one.
        state.lastError.reset();
        state.lastErrorClass.reset();
        // The first match wins. With 2 open conflicts and nothing pending the status is conflict,
        // not idle, and the final state stays "pending". Blocked rows decide the outcome only when
        // no actionable row is left: 3 blocked and 1 actionable fall through to the tests on the
        // pending count.
        if (openConflicts >= 1) {
            status = CollectionCloudSyncStatus::conflict(openConflicts);
            pass.run.result = "conflicts";
        } else if (census.schemaBlocked >= 1 && census.actionablePending == 0) {
            status = CollectionCloudSyncStatus::of(Kind::schemaBlocked);
            pass.run.result = "schema_blocked";
            state.lastError = census.schemaBlockReason;
            state.lastErrorClass = "serverRejectedRequest";
        } else if (pending <= 0) {
            status = CollectionCloudSyncStatus::of(Kind::idle);
            pass.run.result = "ok";
            finalState = "complete";
        } else {
            status = CollectionCloudSyncStatus::of(Kind::waiting);
            pass.run.result = "pending";
        }
        m_parts.live.change([&](CloudSyncLiveState::Values& values) {
            values.status = status;
            values.report.finalState = finalState;
        });
        m_cloudState.saveSyncState(state);
    }
    std::int64_t owned = 0;
    try {
        // The count serves only to decide whether the market lines are logged, so a failed read
        // leaves it at 0 and does not fail the pass.
        owned = PricingStore(m_parts.database).ownedMarketObservationCount();
    } catch (const std::exception&) {
    }
    const auto pull =
        m_parts.live.read([](const CloudSyncLiveState::Values& values) { return values.marketObservationPull; });
    const auto queued = exchanged ? pass.marketQueued : 0;
    const auto sent = exchanged ? pass.marketSent : 0;
    if (queued > 0 || sent != 0 || pull.received >= 1 || owned >= 1) {
        MarketObservationSyncLog::push(queued, sent);
        MarketObservationSyncLog::pull(pull);
        MarketObservationSyncLog::complete(pull.inserted + pull.updated);
    }
    logPassSummary();
}

void CloudSyncPass::logPassSummary()
{
    // One copy of the report is taken, so the figures on the line belong to the same moment.
    const auto report = m_parts.live.report();
    const auto n = [](std::int64_t value) { return std::to_string(value); };
    m_log.info("sync_pass state=" + report.finalState + " mode=" + report.bootstrapMode +
               " local=" + n(report.localCollectionRows) + " remote=" + n(report.remoteCollectionRows) +
               " uploaded=" + n(report.uploadsSucceeded) + " failed=" + n(report.uploadsFailed) +
               " downloaded=" + n(report.downloadsReceived) + " inserted=" + n(report.rowsInserted) +
               " updated=" + n(report.rowsUpdated) + " deletes_sent=" + n(report.explicitDeletesSent) +
               " deletes_received=" + n(report.explicitDeletesReceived) + " blocked=" + n(report.destructiveBlocked) +
               " pending=" + n(report.pendingRetry));
}

// Sets the live status and the run's result for a failure of any type. It does not store the run,
// which run() does afterwards.
void CloudSyncPass::handleFailure(Facts& pass, std::exception_ptr failure)
{
    // A cancelled pass is no failure: it goes back to idle, counts no error and stores no message.
    // The error fields are reset because classifiedFailure may have filled them before its wait
    // was stopped.
    const auto cancelled = [&] {
        m_parts.live.setStatus(CollectionCloudSyncStatus::of(Kind::idle));
        pass.run.errors = 0;
        pass.run.errorClass.reset();
        pass.run.result = "cancelled";
    };
    const auto classifiedFailure = [&](const PersonalSyncError& error) {
        const auto failureClass = *error.failureClass();
        const std::string className(CloudSyncFailureClasses::rawValue(failureClass));
        CollectionCloudSyncStatus status;
        if (failureClass == CloudSyncFailureClass::notAuthenticated) {
            status = CollectionCloudSyncStatus::of(Kind::needsAccount);
        } else {
            status = restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(
                failureClass == CloudSyncFailureClass::network ? Kind::offline : Kind::error));
        }
        // Set before the wait, so the failure shows while the pass is still holding for the
        // server's advice.
        m_parts.live.setStatus(status);
        pass.run.errors = 1;
        pass.run.result = "classified";
        pass.run.errorClass = className;
        const auto retryAfter = error.retryAfter();
        // Advice of zero, below zero or above the limit is not waited for, and the failure is then
        // stored at once. The wait delays the end of this pass and does not repeat any stage.
        if (retryAfter && *retryAfter > 0 && *retryAfter <= maximumRetryWaitSeconds) {
            const auto longest = std::chrono::milliseconds(static_cast<std::int64_t>(maximumRetryWaitSeconds * 1000));
            m_parts.wait.wait(CancellableWait::fromSeconds(*retryAfter, longest), m_parts.live.passCancellation());
            // A pass stopped while it waits out the server's advice was cancelled, whatever it waited for.
            if (m_parts.live.isCancelled()) {
                cancelled();
                return;
            }
        }
        m_log.info("retry");
        // An error without text is stored under its class name, so the message is not empty.
        persistFailure(error.text().empty() ? className : error.text(), className);
    };
    const auto otherFailure = [&](const std::exception* error) {
        m_parts.live.setStatus(restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(Kind::error)));
        pass.run.errors = 1;
        pass.run.result = "error";
        persistFailure(error ? CloudSyncFailureMapping::diagnosticSummary(*error) : std::string("unknown error"),
                       "unknown");
    };
    try {
        // Thrown again to recover its type. Cancellation has its own handler ahead of the general
        // ones, which keeps a stopped pass from being recorded as an error.
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        cancelled();
    } catch (const PersonalSyncError& error) {
        switch (error.kind()) {
        case PersonalSyncError::Kind::transient:
            m_parts.live.setStatus(restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(Kind::offline)));
            pass.run.errors = 1;
            pass.run.result = "retry";
            pass.run.errorClass = "network";
            m_log.info("retry");
            persistFailure(error.text(), "network");
            break;
        case PersonalSyncError::Kind::accountUnavailable:
            m_parts.live.setStatus(CollectionCloudSyncStatus::of(Kind::needsAccount));
            pass.run.result = "needs_account";
            persistFailure("account_unavailable", "notAuthenticated");
            break;
        case PersonalSyncError::Kind::classified:
            classifiedFailure(error);
            break;
        default:
            otherFailure(&error);
        }
    } catch (const std::exception& error) {
        otherFailure(&error);
    } catch (...) {
        otherFailure(nullptr);
    }
}

// Inserts a row on each call, so a pass must reach it successfully once. The result and counts
// have to be in the run by then.
void CloudSyncPass::finish(CloudSyncRun& run)
{
    run.finishedAt = std::chrono::system_clock::now();
    m_cloudState.insertSyncRun(run);
}

// The log gets the shortened single line, while the live state and the store keep the full
// summary. The live value is set first and a failed save is only logged, so the message can still
// be shown when the database itself is the trouble.
void CloudSyncPass::persistFailure(const std::string& summary, const std::string& errorClass)
{
    m_log.error("sync_pass_failed class=" + errorClass + " message=" + logLine(summary));
    m_parts.live.change([&](CloudSyncLiveState::Values& values) { values.lastError = summary; });
    try {
        auto state = m_cloudState.syncState(CloudSyncStateStore::collectionScope);
        state.lastError = summary;
        state.lastErrorClass = errorClass;
        m_cloudState.saveSyncState(state);
    } catch (const std::exception& error) {
        m_log.error("sync_failure_not_stored", error);
    }
}

// Keeps a failure from looking like an ordinary error when the collection is empty because its
// restore has not finished. A network loss during a first restore gives restoreWaiting while no
// copy is here, and offline once some are.
CollectionCloudSyncStatus CloudSyncPass::restoreStatusIfUnhydrated(CollectionCloudSyncStatus fallback)
{
    // The starting values stand when a read fails: an unknown lifecycle and an empty collection
    // lead to restoreWaiting, not to a claim that the collection is in order.
    auto lifecycle = CollectionSyncLifecycle::uninitialized;
    try {
        lifecycle = m_cloudState.collectionSyncLifecycle();
    } catch (const std::exception&) {
    }
    bool empty = true;
    try {
        empty = CollectionStore(m_parts.database).collectionItemCount() == 0;
    } catch (const std::exception&) {
    }
    const bool bootstrapOpen =
        m_parts.live.read([](const CloudSyncLiveState::Values& values) { return values.bootstrapOpen; });
    const bool settled = lifecycle == CollectionSyncLifecycle::hydrated ||
                         lifecycle == CollectionSyncLifecycle::reconciling ||
                         lifecycle == CollectionSyncLifecycle::ready || lifecycle == CollectionSyncLifecycle::failed;
    const auto waitForRestore = [&] {
        m_parts.live.change([](CloudSyncLiveState::Values& values) { values.bootstrapOpen = false; });
        return CollectionCloudSyncStatus::of(Kind::restoreWaiting);
    };
    // With no bootstrap open and a settled lifecycle, an empty collection is taken as really empty
    // and the fallback holds. The exception is failed, which means the rows are still owed.
    if (!bootstrapOpen && settled) {
        return empty && lifecycle == CollectionSyncLifecycle::failed ? waitForRestore() : fallback;
    }
    if (!empty) {
        return fallback;
    }
    try {
        // Storing failed makes the answer last: the next call finds a settled lifecycle and, while
        // the collection is still empty, answers restoreWaiting again. If the save fails, the
        // status is returned all the same.
        m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::failed);
    } catch (const std::exception&) {
    }
    return waitForRestore();
}

// Without a monitor source, or when it yields no monitor, the connection cannot be judged and
// assets are transferred. The cellular setting matters only when a monitor exists.
bool CloudSyncPass::shouldTransferAssets(bool syncOnCellular) const
{
    if (!m_parts.pathMonitors) {
        return true;
    }
    auto monitor = m_parts.pathMonitors();
    return monitor ? CloudSyncTransport::shouldTransferAssets(*monitor, syncOnCellular) : true;
}

} // namespace tessavane
