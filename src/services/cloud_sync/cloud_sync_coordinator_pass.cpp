/*
 * Runs one sync pass between the local collection and the cloud and records how it ended. syncNow
 * lets a single pass through, checks the account, then runPass prepares the zone, restores the
 * collection first when the bootstrap policy asks for it, and goes on to the exchange: upload,
 * then download. A Pass object carries the settings, counters and run record through these stages,
 * while status, report and last error sit in members guarded by m_mutex. Stages signal trouble by
 * throwing; syncNow catches it, and handleFailure turns it into a status, a run result and a
 * stored error.
 */
#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/pricing/pricing_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/personal_sync_applier.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/network/network_path_monitor.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/cloud_sync/cloud_sync_transport.h"

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

using Kind = CollectionCloudSyncStatus::Kind;

constexpr std::string_view explicitDeleteKey = "collection_sync_explicit_delete_everywhere";

std::string logFlag(bool value)
{
    return value ? "true" : "false";
}

constexpr std::size_t failureLogLength = 500;

// A message on one log line of bounded length.
std::string logLine(std::string text)
{
    // The limit counts bytes, not characters. If a two-byte character fills bytes 499 and 500,
    // text[500] is a continuation byte, so end steps back to 499 and the whole character is
    // dropped. Reading text[end] is in range because the text is longer than the limit here.
    if (text.size() > failureLogLength) {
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
    // The class is optional, so it is tested before the comparisons dereference it. An error of
    // another kind, or one without a class, is no refusal, and runExchange then ends the pass
    // without downloading.
    const auto failureClass = error.failureClass();
    return error.kind() == PersonalSyncError::Kind::classified && failureClass &&
           *failureClass != CloudSyncFailureClass::network &&
           *failureClass != CloudSyncFailureClass::notAuthenticated &&
           *failureClass != CloudSyncFailureClass::zoneNotFound;
}

} // namespace

// Working state of one pass. It lives on syncNow's stack and is handed by reference from stage to
// stage, so it needs no lock, unlike the members that other threads can read.
struct CloudSyncCoordinator::Pass {
    AppSettings settings;
    CloudSyncRun run = CloudSyncRun::started();
    // Decided once in runPass, so the uploads and downloads of a pass follow the same answer even
    // if the network path changes meanwhile.
    bool transferAssets = false;
    CollectionBootstrapDecision decision;
    // Kept apart from the totals below because a pass that bootstraps downloads twice: runExchange
    // adds these to the counts of its own download.
    std::int64_t bootstrapDownloaded = 0;
    std::int64_t bootstrapConflicts = 0;
    // Outbox count of market observations before the upload; the count after it is subtracted to
    // get marketSent.
    std::int64_t marketQueued = 0;
    std::int64_t marketSent = 0;
    // The pass's totals of records downloaded and conflicts found.
    std::int64_t downloaded = 0;
    std::int64_t conflicts = 0;
};

// Runs the pass on the calling thread and returns its final status. A call made while another pass
// runs returns the current status at once and starts nothing. Errors of the stages are turned into
// a status by handleFailure.
CollectionCloudSyncStatus CloudSyncCoordinator::syncNow()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_running) {
            return m_status;
        }
    }
    Pass pass;
    pass.settings = readSettings().value_or(AppSettings{});
    if (!pass.settings.cloudSyncEnabled) {
        setStatus(CollectionCloudSyncStatus::of(Kind::disabled));
        return CollectionCloudSyncStatus::of(Kind::disabled);
    }
    SyncPauseReason pause = SyncPauseReason::none;
    // A pause reason that cannot be read counts as none, so the pass goes on.
    try {
        pause = m_cloudState.syncPauseReason();
    } catch (const std::exception&) {
    }
    if (pause != SyncPauseReason::none) {
        const auto paused = CollectionCloudSyncStatus::of(
            pause == SyncPauseReason::restored ? Kind::pausedRestore : Kind::pausedAccountChange);
        setStatus(paused);
        return paused;
    }
    {
        // The lock was released while settings and pause reason were read, so another thread may
        // have started a pass since the first check. Testing and setting m_running under one lock
        // is what keeps two passes from running together.
        std::lock_guard lock(m_mutex);
        if (m_running) {
            return m_status;
        }
        m_running = true;
        m_cancelled = false;
        // Each pass gets a new token; a cancelled one left from the pass before would stop this
        // one at its first check. The report, last error and pull counts are cleared for the same
        // reason: they describe a single pass.
        m_passCancellation = CancellationToken();
        m_status = CollectionCloudSyncStatus::of(Kind::syncing);
        m_lastError.reset();
        m_lastReport = CloudSyncPassReport{};
        m_marketObservationPull = MarketObservationSyncStats{};
    }
    publishStatus();
    pass.run = CloudSyncRun::started();
    m_log.info("sync_started");
    // Quitting cancels the pass, also when it already has.
    const CancellationLink quitting(m_options.quit, [cancellation = passCancellation()] { cancellation.cancel(); });

    bool runWritten = false;
    try {
        // False from passAccountStage means it stopped the pass and already wrote the run record.
        // If it throws, the assignment does not happen, runWritten stays false and the record is
        // written further down.
        runWritten = !passAccountStage(pass);
        if (!runWritten) {
            runPass(pass);
        }
    } catch (...) {
        handleFailure(pass, std::current_exception());
    }
    // What the upload's answers applied left, and a page cut short by an error.
    try {
        // Runs after good and failed passes alike. Its own failure is only logged, so that the run
        // record is still written and m_running is still cleared.
        removeLeftPhotoFiles();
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

    CollectionCloudSyncStatus status;
    std::int64_t priceChanges = 0;
    {
        // m_running falls only after the run record is dealt with, so a following pass cannot
        // overlap with that write. Status and price counts are copied under the same lock, before
        // a new pass could reset them.
        std::lock_guard lock(m_mutex);
        m_running = false;
        status = m_status;
        priceChanges = m_marketObservationPull.inserted + m_marketObservationPull.updated;
    }
    // Posted with the lock released, so an observer that calls back into the coordinator does not
    // meet a held mutex. Rows inserted before a failure count too, as they are already in the pull
    // totals.
    if (priceChanges > 0) {
        m_notifications.post(NotificationName::pricingDidChange);
    }
    publishStatus();
    return status;
}

// Returns true when the pass may go on. Each false return has set a status and written the run
// record, which syncNow relies on to avoid writing it twice. It comes before any upload or
// download, so the collection is not exchanged with another account.
bool CloudSyncCoordinator::passAccountStage(Pass& pass)
{
    // Besides ending this pass, it records the pause reason, so later calls of syncNow return at
    // their pause check until that reason is cleared.
    const auto stopForAccountChange = [&] {
        m_cloudState.setSyncPauseReason(SyncPauseReason::accountChanged);
        setStatus(CollectionCloudSyncStatus::of(Kind::pausedAccountChange));
        m_accountLog.notice("account_changed");
        pass.run.result = "account_changed";
        finish(pass.run);
        return false;
    };
    passCancellation().throwIfCancelled();
    const auto account = m_options.provider->accountState(passCancellation());
    {
        std::lock_guard lock(m_mutex);
        m_lastAccountState = account;
    }
    switch (account) {
    case CloudAccountState::noAccount:
        setStatus(CollectionCloudSyncStatus::of(Kind::needsAccount));
        pass.run.result = "needs_account";
        finish(pass.run);
        return false;
    case CloudAccountState::restricted:
    case CloudAccountState::temporarilyUnavailable: {
        // Worked out before the lock is taken, since restoreStatusIfUnhydrated locks m_mutex
        // itself.
        const auto status = restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(Kind::error));
        {
            std::lock_guard lock(m_mutex);
            m_status = status;
            m_lastError = "account";
        }
        pass.run.result = "account_unavailable";
        finish(pass.run);
        return false;
    }
    case CloudAccountState::accountChanged:
        return stopForAccountChange();
    case CloudAccountState::available:
        break;
    }
    // With no account ID stored yet, the current one is adopted; a stored ID that differs pauses
    // sync instead. When the provider gives no ID, the comparison is skipped and the pass
    // continues.
    if (const auto accountID = m_options.provider->currentAccountID(passCancellation())) {
        auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
        if (state.cloudAccountID && *state.cloudAccountID != *accountID) {
            return stopForAccountChange();
        }
        state.cloudAccountID = *accountID;
        m_cloudState.saveSyncState(state);
    }
    return true;
}

void CloudSyncCoordinator::runPass(Pass& pass)
{
    // The zone comes first: if this throws, the state is not marked "ready".
    m_options.provider->ensureZone(passCancellation());
    auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
    state.zoneState = "ready";
    state.cloudSchemaVersion = 1;
    m_cloudState.saveSyncState(state);
    pass.transferAssets = shouldTransferAssets(pass.settings.syncOnCellular);

    pass.decision = CollectionBootstrapPolicy::decide(m_store.collectionBootstrapSnapshot());
    const auto localRows = CollectionStore(*m_options.database).collectionItemCount();
    updateReport([&](CloudSyncPassReport& report) {
        report.bootstrapMode = pass.decision.bootstrap ? "bootstrap" : "incremental";
        report.localCollectionRows = localRows;
    });
    // Has to happen before any download, because the change feed is read from the stored token.
    // The state is read anew so the save does not put back an older copy.
    if (pass.decision.invalidateToken) {
        auto current = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
        current.serverChangeToken.reset();
        m_cloudState.saveSyncState(current);
        m_log.info("bootstrap_token_invalidated reason=" + pass.decision.reason);
    }
    // When the restore is not complete, runExchange is skipped, and with it the uploads, so a
    // half-restored collection sends nothing to the server.
    if (pass.decision.bootstrap && runBootstrap(pass) != BootstrapOutcome::hydrated) {
        completePass(pass, false);
        return;
    }
    runExchange(pass);
    completePass(pass, true);
}

// Downloads the remote collection, compares it with the local one and judges whether the local
// copy is now complete. Only hydrated lets runPass go on to the exchange; the other two outcomes
// leave a status and result that completePass keeps.
CloudSyncCoordinator::BootstrapOutcome CloudSyncCoordinator::runBootstrap(Pass& pass)
{
    {
        std::lock_guard lock(m_mutex);
        // Stays true if an exception leaves this method. restoreStatusIfUnhydrated reads it to
        // tell that a restore was broken off midway.
        m_bootstrapOpen = true;
        m_status = CollectionCloudSyncStatus::of(Kind::restoring);
    }
    m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::bootstrapping);
    const auto device = m_outbox.ensureInstallationIdentity(false);
    const auto server = m_options.provider->server();
    m_log.info("sync_lifecycle state=bootstrapping reason=" + pass.decision.reason +
               " local=" + std::to_string(currentReport().localCollectionRows) + " device=" + device +
               " server=" + server.address + " database=" + server.database + " destructive_blocked=1");
    const auto [downloaded, conflicts] = downloadRemote(pass.settings, pass.transferAssets);
    pass.bootstrapDownloaded = downloaded;
    pass.bootstrapConflicts = conflicts;
    const auto reconciled = reconcileCollectionSnapshot();
    // Done before the verdict, which also takes pending links into account.
    PersonalSyncApplier(*m_options.database).reassociatePendingCatalogLinks();
    // A copy this computer deleted needs no restoring: its deletion goes up with the exchange.
    const auto verdict =
        m_store.collectionHydrationVerdict(currentReport().remoteCollectionRows - reconciled.deletedHere);
    m_log.info("bootstrap_verdict local=" + std::to_string(verdict.localRows) +
               " remote=" + std::to_string(verdict.remoteRows) + " pending=" + std::to_string(verdict.pendingLinks) +
               " satisfied=" + logFlag(verdict.satisfied) + " catalog_wait=" + logFlag(verdict.catalogWait));
    if (verdict.satisfied) {
        m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::hydrated);
        std::lock_guard lock(m_mutex);
        m_bootstrapOpen = false;
        return BootstrapOutcome::hydrated;
    }
    // The download may have moved the token on. Dropping it makes the next pass start over rather
    // than continue behind records that are not fully restored here.
    auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
    state.serverChangeToken.reset();
    m_cloudState.saveSyncState(state);
    const bool waiting = verdict.catalogWait;
    // Waiting for the catalog keeps the lifecycle at bootstrapping, with status restoring. Any
    // other shortfall is marked failed, with status restoreWaiting.
    m_cloudState.setCollectionSyncLifecycle(waiting ? CollectionSyncLifecycle::bootstrapping
                                                    : CollectionSyncLifecycle::failed);
    const std::string result = waiting ? "restore_pending_catalog" : "restore_incomplete";
    pass.run.result = result;
    pass.run.downloaded = downloaded;
    pass.run.conflicts = conflicts;
    // runExchange normally fills these totals, but it does not run after this outcome, and
    // completePass reports from them.
    pass.downloaded = downloaded;
    pass.conflicts = conflicts;
    {
        std::lock_guard lock(m_mutex);
        m_status = CollectionCloudSyncStatus::of(waiting ? Kind::restoring : Kind::restoreWaiting);
        m_lastReport.finalState = result;
        m_lastReport.destructiveBlocked += 1;
        m_bootstrapOpen = false;
    }
    m_log.info("destructive_outbound_blocked reason=" + pass.decision.reason);
    return waiting ? BootstrapOutcome::waitingForCatalog : BootstrapOutcome::incomplete;
}

// Sends the outbox, then reads the server's changes. The enqueue steps come first so that what
// they add is part of the counts and of the upload. A refused upload is held back and rethrown at
// the end; any other error leaves at once.
void CloudSyncCoordinator::runExchange(Pass& pass)
{
    m_store.enqueueExistingPersonalEntitiesIfNeeded();
    CollectionActivityRecorder(*m_options.database).enqueueActivityCreatedAtBackfill();
    const auto candidates = m_outbox.pendingOutboxCount();
    updateReport([&](CloudSyncPassReport& report) { report.localCandidates = candidates; });
    pass.marketQueued = m_outbox.pendingOutboxCount(SyncEntityType::marketObservation);
    // Both conditions must hold: the bootstrap decision asks for the block and the report shows no
    // local rows. An empty collection may be one that was lost, not one the user cleared.
    const bool blockDeletes = pass.decision.blockDestructive && currentReport().localCollectionRows == 0;
    // A server that refuses what it is sent still gives what it holds: the refusal ends the pass after the download.
    std::exception_ptr refusal;
    try {
        pass.run.uploaded = uploadPending(pass.settings, pass.transferAssets, blockDeletes);
    } catch (const PersonalSyncError& error) {
        if (!isRefusedUpload(error)) {
            throw;
        }
        refusal = std::current_exception();
        m_log.notice("upload_refused class=" + std::string(CloudSyncFailureClasses::rawValue(*error.failureClass())));
    }
    // With 12 queued before and 5 left after, 7 were sent. If new observations arrive during the
    // upload and 14 are left, the result is 0 instead of -2.
    pass.marketSent =
        std::max<std::int64_t>(0, pass.marketQueued - m_outbox.pendingOutboxCount(SyncEntityType::marketObservation));

    // The change feed since the stored token brings what changed. The whole zone is compared by the bootstrap (a first
    // pass, a pass after a reset or a restore) and when the server no longer knows the token (its zone was made anew).
    bool feedRestarted = false;
    const auto [downloaded, conflicts] = downloadRemote(pass.settings, pass.transferAssets, &feedRestarted);
    pass.downloaded = downloaded + pass.bootstrapDownloaded;
    pass.conflicts = conflicts + pass.bootstrapConflicts;
    pass.run.downloaded = pass.downloaded;
    pass.run.conflicts = pass.conflicts;
    // The order of the conditions matters: after a restarted feed the snapshot is reconciled even
    // when the upload was refused. The second upload follows only if reconciling queued something
    // and the server had refused nothing.
    if (feedRestarted && reconcileCollectionSnapshot().queued >= 1 && !refusal) {
        pass.run.uploaded += uploadPending(pass.settings, pass.transferAssets, blockDeletes);
    }
    if (!pass.decision.bootstrap) {
        rehydrateOrphanActivities();
        CollectionActivityRecorder(*m_options.database).repairImportedAdditionHistory();
    }
    PersonalSyncApplier(*m_options.database).reassociatePendingCatalogLinks();
    // The user's delete-everywhere request stays armed until no deletion is pending, so deletions
    // left over by a refused upload still find it armed in the next pass.
    if (m_outbox.explicitDeleteEverywhereArmed() && m_outbox.pendingDeleteOutboxCount() == 0) {
        SettingsStore(*m_options.database).setMetadata(explicitDeleteKey, "0");
    }
    // Set before the refusal is rethrown: the download is through, so the collection counts as
    // settled and restoreStatusIfUnhydrated gives the plain error status instead of a restore
    // status.
    m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::ready);
    // Thrown before the time of the last successful sync is stored, so a refused pass does not
    // count as a success. It also skips completePass and ends up in handleFailure.
    if (refusal) {
        std::rethrow_exception(refusal);
    }
    // Read again because the steps above save this state too; saving a copy taken earlier would
    // undo their changes.
    auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
    state.lastSuccessfulSync = std::chrono::system_clock::now();
    m_cloudState.saveSyncState(state);
}

// Closes a pass that ended without an exception. With exchanged false it leaves the status, result
// and final state set by runBootstrap untouched and only fills in the report and the logs.
void CloudSyncCoordinator::completePass(Pass& pass, bool exchanged)
{
    const auto openConflicts = static_cast<std::int64_t>(m_cloudState.openConflicts().size());
    const auto pending = m_outbox.pendingOutboxCount();
    updateReport([&](CloudSyncPassReport& report) {
        report.conflicts = pass.conflicts + openConflicts;
        report.pendingRetry = pending;
        report.downloadsReceived = pass.downloaded;
    });
    if (exchanged) {
        const auto census = m_outbox.syncOutboxCensus();
        auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
        CollectionCloudSyncStatus status;
        std::string finalState = "pending";
        // Clears the error of an earlier pass; the schema-blocked branch below sets it again.
        state.lastError.reset();
        state.lastErrorClass.reset();
        // The first match wins. With 2 open conflicts and an empty outbox the status is
        // conflict(2), and finalState remains "pending". With 3 entries pending, all blocked by
        // the schema and none actionable, it is schemaBlocked. Only an empty outbox without open
        // conflicts gives idle and "complete".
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
        {
            std::lock_guard lock(m_mutex);
            m_status = status;
            m_lastReport.finalState = finalState;
        }
        m_cloudState.saveSyncState(state);
    }
    std::int64_t owned = 0;
    // The count only helps decide whether the market lines are logged, so a failed read counts as
    // zero and does not fail the pass.
    try {
        owned = PricingStore(*m_options.database).ownedMarketObservationCount();
    } catch (const std::exception&) {
    }
    MarketObservationSyncStats pull;
    {
        std::lock_guard lock(m_mutex);
        pull = m_marketObservationPull;
    }
    const auto queued = exchanged ? pass.marketQueued : 0;
    const auto sent = exchanged ? pass.marketSent : 0;
    if (queued > 0 || sent != 0 || pull.received >= 1 || owned >= 1) {
        MarketObservationSyncLog::push(queued, sent);
        MarketObservationSyncLog::pull(pull);
        MarketObservationSyncLog::complete(pull.inserted + pull.updated);
    }
    logPassSummary(pass);
}

// Reads the shared report, not the pass, so it has to run after completePass has filled in the
// final counts.
void CloudSyncCoordinator::logPassSummary(const Pass&)
{
    const auto report = currentReport();
    const auto n = [](std::int64_t value) { return std::to_string(value); };
    m_log.info("sync_pass state=" + report.finalState + " mode=" + report.bootstrapMode +
               " local=" + n(report.localCollectionRows) + " remote=" + n(report.remoteCollectionRows) +
               " uploaded=" + n(report.uploadsSucceeded) + " failed=" + n(report.uploadsFailed) +
               " downloaded=" + n(report.downloadsReceived) + " inserted=" + n(report.rowsInserted) +
               " updated=" + n(report.rowsUpdated) + " deletes_sent=" + n(report.explicitDeletesSent) +
               " deletes_received=" + n(report.explicitDeletesReceived) + " blocked=" + n(report.destructiveBlocked) +
               " pending=" + n(report.pendingRetry));
}

// Rethrows the stored exception to sort it by type. It sets status and result but leaves writing
// the run record to syncNow, which does that after this returns.
void CloudSyncCoordinator::handleFailure(Pass& pass, std::exception_ptr failure)
{
    // Cancelling is not an error. The count and class are cleared because classifiedFailure may
    // have set them before its wait was cancelled.
    const auto cancelled = [&] {
        setStatus(CollectionCloudSyncStatus::of(Kind::idle));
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
        setStatus(status);
        pass.run.errors = 1;
        pass.run.result = "classified";
        pass.run.errorClass = className;
        const auto retryAfter = error.retryAfter();
        // A server's wish to wait is honoured only when it is above zero and within the maximum;
        // otherwise there is no wait. The wait takes place inside the pass, so m_running stays
        // true and calls of syncNow during it return the status set above.
        if (retryAfter && *retryAfter > 0 && *retryAfter <= maximumRetryWaitSeconds) {
            const auto longest = std::chrono::milliseconds(static_cast<std::int64_t>(maximumRetryWaitSeconds * 1000));
            m_options.wait->wait(CancellableWait::fromSeconds(*retryAfter, longest), passCancellation());
            // A pass stopped while it waits out the server's advice was cancelled, whatever it waited for.
            if (isCancelled()) {
                cancelled();
                return;
            }
        }
        m_log.info("retry");
        persistFailure(error.text().empty() ? className : error.text(), className);
    };
    // The pointer is null for something thrown that is not a std::exception, which has no message
    // to summarise.
    const auto otherFailure = [&](const std::exception* error) {
        setStatus(restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(Kind::error)));
        pass.run.errors = 1;
        pass.run.result = "error";
        persistFailure(error ? CloudSyncFailureMapping::diagnosticSummary(*error) : std::string("unknown error"),
                       "unknown");
    };
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        cancelled();
    } catch (const PersonalSyncError& error) {
        switch (error.kind()) {
        case PersonalSyncError::Kind::transient:
            setStatus(restoreStatusIfUnhydrated(CollectionCloudSyncStatus::of(Kind::offline)));
            pass.run.errors = 1;
            pass.run.result = "retry";
            pass.run.errorClass = "network";
            m_log.info("retry");
            persistFailure(error.text(), "network");
            break;
        case PersonalSyncError::Kind::accountUnavailable:
            setStatus(CollectionCloudSyncStatus::of(Kind::needsAccount));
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

// Stamps the end time and inserts the record, so result and counts must be final before the call.
void CloudSyncCoordinator::finish(CloudSyncRun& run)
{
    run.finishedAt = std::chrono::system_clock::now();
    m_cloudState.insertSyncRun(run);
}

// The log gets the message shortened and on one line; m_lastError and the stored state keep it in
// full. A failed store is only logged, so it cannot stop syncNow from finishing the pass.
void CloudSyncCoordinator::persistFailure(const std::string& summary, const std::string& errorClass)
{
    m_log.error("sync_pass_failed class=" + errorClass + " message=" + logLine(summary));
    {
        std::lock_guard lock(m_mutex);
        m_lastError = summary;
    }
    try {
        auto state = m_cloudState.syncState(CloudSyncCoordinator::collectionScope);
        state.lastError = summary;
        state.lastErrorClass = errorClass;
        m_cloudState.saveSyncState(state);
    } catch (const std::exception& error) {
        m_log.error("sync_failure_not_stored", error);
    }
}

// Picks restoreWaiting over the given fallback when the collection is empty and its restore did
// not succeed. For example, ready with no open bootstrap gives the fallback, failed with 0 rows
// gives restoreWaiting, and bootstrapping with 12 rows gives the fallback. Call it without holding
// m_mutex, which it locks itself.
CollectionCloudSyncStatus CloudSyncCoordinator::restoreStatusIfUnhydrated(CollectionCloudSyncStatus fallback)
{
    // The starting values are the cautious ones: if neither read succeeds, the collection counts
    // as uninitialized and empty, and the answer is restoreWaiting.
    auto lifecycle = CollectionSyncLifecycle::uninitialized;
    try {
        lifecycle = m_cloudState.collectionSyncLifecycle();
    } catch (const std::exception&) {
    }
    bool empty = true;
    try {
        empty = CollectionStore(*m_options.database).collectionItemCount() == 0;
    } catch (const std::exception&) {
    }
    bool bootstrapOpen = false;
    {
        std::lock_guard lock(m_mutex);
        bootstrapOpen = m_bootstrapOpen;
    }
    const bool settled = lifecycle == CollectionSyncLifecycle::hydrated ||
                         lifecycle == CollectionSyncLifecycle::reconciling ||
                         lifecycle == CollectionSyncLifecycle::ready || lifecycle == CollectionSyncLifecycle::failed;
    const auto waitForRestore = [&] {
        std::lock_guard lock(m_mutex);
        m_bootstrapOpen = false;
        return CollectionCloudSyncStatus::of(Kind::restoreWaiting);
    };
    // An open bootstrap overrides a settled lifecycle, since the restore was broken off. Failed
    // counts as settled too, but with an empty collection it still means waiting for the restore.
    if (!bootstrapOpen && settled) {
        return empty && lifecycle == CollectionSyncLifecycle::failed ? waitForRestore() : fallback;
    }
    if (!empty) {
        return fallback;
    }
    // Storing failed lets later calls reach the same answer through the settled branch. If it
    // cannot be stored, the status is returned all the same.
    try {
        m_cloudState.setCollectionSyncLifecycle(CollectionSyncLifecycle::failed);
    } catch (const std::exception&) {
    }
    return waitForRestore();
}

// Without a monitor factory, or when the factory returns no monitor, nothing is known about the
// path and assets are transferred. Otherwise the path and the cellular setting decide.
bool CloudSyncCoordinator::shouldTransferAssets(bool syncOnCellular) const
{
    if (!m_options.pathMonitors) {
        return true;
    }
    auto monitor = m_options.pathMonitors();
    return monitor ? CloudSyncTransport::shouldTransferAssets(*monitor, syncOnCellular) : true;
}

} // namespace tessavane
