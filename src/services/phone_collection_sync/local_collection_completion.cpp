#include "services/phone_collection_sync/local_collection_completion.h"

#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "services/phone_collection_sync/local_collection_incoming_files.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_session_state.h"
#include "services/phone_collection_sync/local_collection_status_exchange.h"

#include <algorithm>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

std::string devicePrefix(const std::optional<std::string>& deviceID)
{
    return deviceID && !deviceID->empty() ? deviceID->substr(0, 8) : "-";
}

std::string idText(const std::optional<UUID>& id)
{
    return id ? id->uuidString() : "-";
}

void logCompletion(std::string_view event, const UUID& transfer, const std::optional<UUID>& batch,
                   const std::optional<std::string>& sender, const std::optional<std::string>& receiver)
{
    CollectionSyncLog::logger().info("[collection.sync.complete] " + std::string(event) +
                                     " transfer=" + transfer.uuidString() + " batch=" + idText(batch) +
                                     " sender=" + devicePrefix(sender) + " receiver=" + devicePrefix(receiver));
}

void logSummary(std::int64_t uploaded, std::int64_t downloaded, std::int64_t images, std::int64_t skipped,
                std::int64_t conflicts)
{
    CollectionSyncLog::logger().info("[collection.sync.complete] uploaded=" + std::to_string(uploaded) +
                                     " downloaded=" + std::to_string(downloaded) + " images=" + std::to_string(images) +
                                     " skippedImages=" + std::to_string(skipped) +
                                     " conflicts=" + std::to_string(conflicts));
}

// What the peer did not apply of this side's batch, as it told.
void logPeerIssues(const LocalCollectionCompletePayload& payload)
{
    if (payload.recordIssueCount <= 0 && payload.recordIssues.empty()) {
        return;
    }
    CollectionSyncLog::logger().notice("[collection.sync.complete] peer-issues count=" +
                                       std::to_string(payload.recordIssueCount));
    for (const auto& issue : payload.recordIssues) {
        CollectionSyncLog::recordIssue("[collection.sync.complete] peer-issue", issue.outcome, issue.recordType,
                                       issue.recordName, issue.field.value_or("-"), issue.reason);
    }
}

} // namespace

LocalCollectionCompletion::LocalCollectionCompletion(Parts parts, SQLiteDatabase& database,
                                                     std::chrono::milliseconds completeTimeout)
    : m_parts(parts)
    , m_database(database)
    , m_completeTimeout(completeTimeout)
{
}

LocalCollectionCompletion::~LocalCollectionCompletion() = default;

std::optional<UUID> LocalCollectionCompletion::exchangedBatchID() const
{
    const auto& facts = m_parts.facts;
    return facts.inboundBatchTransferID ? facts.inboundBatchTransferID : facts.outboundBatchTransferID;
}

void LocalCollectionCompletion::rememberCompleted(const UUID& id)
{
    m_completedTransferIDs.insert(id);
    m_parts.state.markChanged();
}

CollectionSyncWait<bool> LocalCollectionCompletion::sendComplete(std::int64_t uploaded, std::int64_t downloaded,
                                                                 std::int64_t conflicts, std::string syncToken,
                                                                 std::int64_t collectionRevision)
{
    return CollectionSyncWait<bool>([=, this](CollectionSyncWaiter<bool> resume) {
        UUID transfer;
        try {
            transfer = m_parts.state.requireActiveTransferID();
        } catch (...) {
            resume(std::nullopt, std::current_exception());
            return;
        }
        m_parts.state.setRecordsSent(uploaded);
        LocalCollectionCompletePayload payload;
        payload.transferID = transfer;
        payload.collectionRevision = collectionRevision;
        payload.uploaded = uploaded;
        payload.downloaded = downloaded;
        payload.conflicts = conflicts;
        payload.syncToken = syncToken;
        m_parts.scheduler.offExecutor<std::string>(
            [&database = m_database] { return SyncOutboxStore(database).ensureInstallationIdentity(false); },
            [this, payload, resume = std::move(resume)](const std::string& deviceID,
                                                        std::exception_ptr failure) mutable {
                if (failure) {
                    resume(std::nullopt, failure);
                    return;
                }
                sendCompleteAs(deviceID, std::move(payload), std::move(resume));
            });
    });
}

void LocalCollectionCompletion::sendCompleteAs(const std::string& deviceID, LocalCollectionCompletePayload payload,
                                               CollectionSyncWaiter<bool> resume)
{
    auto& state = m_parts.state;
    const auto transfer = payload.transferID;
    m_parts.facts.deviceID = deviceID;
    logCompletion("sending complete", transfer, exchangedBatchID(), deviceID,
                  m_parts.exchange.peerDeviceID().value_or(""));
    payload.deviceID = deviceID;
    payload.imagesTransferred = state.lastImagesTransferred();
    if (state.lastApplyResult()) {
        const auto& issues = state.lastApplyResult()->issues;
        payload.recordIssueCount = std::int64_t(issues.size());
        payload.recordIssues.assign(
            issues.begin(), issues.begin() + std::min(issues.size(), LocalCollectionCompletePayload::maxListedIssues));
    }
    try {
        m_parts.channel.send(LocalCollectionSyncEnvelope::completeMessage(payload));
    } catch (...) {
        // The peer that sent its completion has applied both batches: it needs nothing more.
        if (!m_parts.facts.bothSidesApplied) {
            resume(std::nullopt, std::current_exception());
            return;
        }
        CollectionSyncLog::session(transfer, "COMPLETE NOT DELIVERED", "peer-already-complete");
    }
    if (state.sessionRole() == "responder") {
        m_parts.facts.bothSidesApplied = true;
    }
    resume(true, nullptr);
}

CollectionSyncWait<bool> LocalCollectionCompletion::waitForPeerComplete(UUID transfer)
{
    return CollectionSyncWait<bool>([this, transfer](CollectionSyncWaiter<bool> resume) {
        if (m_completedTransferIDs.erase(transfer) > 0) {
            m_parts.state.markChanged();
            m_parts.scheduler.offExecutor<std::string>(
                [&database = m_database] { return SyncOutboxStore(database).ensureInstallationIdentity(false); },
                [this, transfer, resume = std::move(resume)](const std::string& deviceID, std::exception_ptr) {
                    logCompletion("waiter resumed", transfer, m_parts.facts.outboundBatchTransferID,
                                  m_parts.exchange.peerDeviceID().value_or(""), deviceID);
                    resume(true, nullptr);
                });
            return;
        }
        awaitPeerComplete(transfer, std::move(resume));
    });
}

void LocalCollectionCompletion::awaitPeerComplete(const UUID& transfer, CollectionSyncWaiter<bool> resume)
{
    const auto generation = ++m_completeWaitGeneration;
    const auto owner = m_parts.scheduler.owner();
    auto finish = [this, owner, resume = std::move(resume)](std::optional<bool> value, std::exception_ptr failure) {
        if (const auto alive = owner.lock()) {
            ++m_completeWaitGeneration;
        }
        resume(value, failure);
    };
    m_completeWaiter = CompleteWaiter{transfer, std::move(finish)};
    m_parts.state.markChanged();
    m_completeTimer = m_parts.scheduler.schedule(m_completeTimeout, [this, owner, generation, transfer] {
        const auto alive = owner.lock();
        if (!alive || m_completeWaitGeneration != generation || !m_completeWaiter || m_completeWaiter->id != transfer) {
            return;
        }
        auto waiter = std::move(m_completeWaiter->continuation);
        m_completeWaiter.reset();
        m_parts.state.markChanged();
        waiter(std::nullopt, std::make_exception_ptr(LocalCollectionSyncError(SyncErrorKind::transferInterrupted)));
        m_parts.state.publishChanges();
    });
}

void LocalCollectionCompletion::acceptComplete(const std::optional<LocalCollectionCompletePayload>& payload)
{
    auto& state = m_parts.state;
    const auto& active = state.activeSyncTransferID();
    const UUID transfer = payload ? payload->transferID : active.value_or(UUID::random());
    logCompletion("received complete", transfer, exchangedBatchID(),
                  payload ? std::optional<std::string>(payload->deviceID) : std::nullopt, m_parts.facts.deviceID);
    if (payload) {
        // A responder is done before the initiator's completion comes, which still tells what it set aside.
        logPeerIssues(*payload);
        const bool repeated = !m_peerCompletedTransferIDs.insert(transfer).second;
        if (m_completedTransferIDs.contains(transfer) && m_parts.facts.didFinishCurrentSession &&
            active == std::optional<UUID>(transfer)) {
            // The initiator's own completion reaches a responder already done; only a second one is a repeat.
            CollectionSyncLog::session(transfer, repeated ? "IGNORE DUPLICATE ACK" : "ACKNOWLEDGED", "");
            return;
        }
        rememberCompleted(transfer);
        if (active == std::optional<UUID>(transfer) && state.isActive() && state.sessionRole() == "initiator") {
            // The responder completes only once it has applied this side's batch, and this side applied its batch
            // before sending it.
            m_parts.facts.bothSidesApplied = true;
        }
        if (active == std::optional<UUID>(transfer) && state.isActive()) {
            state.setLastError(std::nullopt);
            state.setPhase(SyncPhase::acknowledging);
        } else if (state.sessionPhase() == SyncPhase::completed || state.sessionPhase() == SyncPhase::idle) {
            CollectionSyncLog::session(transfer, "IGNORE STALE ACK", "");
            if (state.sessionPhase() == SyncPhase::completed) {
                return;
            }
            LocalCollectionSyncProgress progress;
            progress.sessionID = transfer;
            progress.stage = "complete";
            progress.recordsCompleted = payload->downloaded;
            progress.recordsTotal = std::max<std::int64_t>(payload->downloaded, 0);
            progress.imagesCompleted = payload->imagesTransferred;
            progress.imagesTotal = payload->imagesTransferred;
            state.setProgress(std::move(progress));
        }
        if (m_completeWaiter && m_completeWaiter->id == transfer) {
            auto waiter = std::move(m_completeWaiter->continuation);
            m_completeWaiter.reset();
            logCompletion("waiter resumed", transfer, std::nullopt, std::nullopt, std::nullopt);
            waiter(true, nullptr);
        }
    }
    logSummary(payload ? payload->uploaded : 0, payload ? payload->downloaded : 0,
               payload ? payload->imagesTransferred : 0, state.lastImagesSkipped(), payload ? payload->conflicts : 0);
}

CollectionSyncWait<bool> LocalCollectionCompletion::persistDurableSuccess(std::int64_t downloaded, std::int64_t images)
{
    const auto& remoteManifest = m_parts.exchange.remoteManifest();
    auto pairedDeviceID = m_parts.exchange.peerDeviceID();
    const auto pairedName = m_parts.channel.connectedPeerName();
    const auto receivedRevision =
        remoteManifest ? std::optional<std::int64_t>(remoteManifest->collectionRevision) : std::nullopt;
    const auto applied = m_parts.state.lastApplyResult();
    return m_parts.scheduler.onStateWrites<bool>(
        [&database = m_database, pairedDeviceID, pairedName, receivedRevision, applied, downloaded, images] {
            PhoneSyncStateStore store(database);
            auto state = LocalCollectionSyncPersistentState::idle();
            try {
                state = store.loadLocalCollectionSyncState();
            } catch (const std::exception&) {
            }
            if (pairedDeviceID) {
                state.pairedDeviceID = pairedDeviceID;
            }
            if (pairedName) {
                state.pairedDeviceName = pairedName;
            }
            try {
                state.lastSentRevision = store.localCollectionRevision();
            } catch (const std::exception&) {
            }
            const auto now = std::chrono::time_point_cast<Timestamp::duration>(std::chrono::system_clock::now());
            state.lastSuccessfulSync = now;
            if (receivedRevision) {
                state.lastReceivedRevision = *receivedRevision;
            }
            state.lastSyncToken =
                LocalCollectionSyncToken::make(state.pairedDeviceID.value_or(""), state.lastReceivedRevision, now);
            state.lastError.reset();
            state.protocolVersion = 1;
            state.currentSyncState = LocalCollectionSyncRuntimeState::completed;
            if (applied) {
                state.lastUploadedCount = applied->applied;
                state.lastConflicts = applied->conflicts;
            }
            state.lastDownloadedCount = downloaded;
            state.lastImagesTransferred = images;
            try {
                store.saveLocalCollectionSyncState(state);
            } catch (const std::exception&) {
                CollectionSyncLog::failure("reconciliationFailed", "persist-success");
            }
            return true;
        });
}

CollectionSyncWait<bool> LocalCollectionCompletion::persistDurableAttempt()
{
    return m_parts.scheduler.onStateWrites<bool>([&database = m_database] {
        PhoneSyncStateStore store(database);
        try {
            auto state = store.loadLocalCollectionSyncState();
            state.currentSyncState = LocalCollectionSyncRuntimeState::exchangingManifests;
            // A relaunch that finds the attempt unfinished says it was interrupted, not why an older one failed.
            state.lastError.reset();
            store.saveLocalCollectionSyncState(state);
        } catch (const std::exception&) {
            CollectionSyncLog::failure("reconciliationFailed", "persist-attempt");
        }
        return true;
    });
}

void LocalCollectionCompletion::finishSuccess(std::int64_t downloaded, std::int64_t images)
{
    auto& state = m_parts.state;
    auto& facts = m_parts.facts;
    if (facts.didFinishCurrentSession) {
        CollectionSyncLog::session(state.activeSyncTransferID(), "IGNORE DUPLICATE COMPLETE", "");
        return;
    }
    state.assign(facts.didFinishCurrentSession, true);
    if (state.activeSyncTransferID()) {
        rememberCompleted(*state.activeSyncTransferID());
    }
    state.setSending(false);
    state.setReceiving(false);
    state.setPhase(SyncPhase::completed);
    LocalCollectionSyncProgress progress;
    progress.sessionID = state.activeSyncTransferID();
    progress.stage = "complete";
    progress.recordsCompleted = progress.recordsTotal = std::max(downloaded, state.progress().recordsTotal);
    progress.imagesCompleted = progress.imagesTotal = std::max(images, state.progress().imagesTotal);
    state.setProgress(std::move(progress));
    state.countCompletion();
    m_parts.files.removeStagedFiles();
    CollectionSyncLog::session(state.activeSyncTransferID(), "SESSION COMPLETE", "");
    // Uploaded counts what this side sent, as its completion message told the peer; downloaded what it took in.
    logSummary(state.lastRecordsSent(), downloaded, state.lastImagesTransferred(), state.lastImagesSkipped(),
               state.lastApplyResult() ? state.lastApplyResult()->conflicts : 0);
}

void LocalCollectionCompletion::failWaiter(const LocalCollectionSyncError& error)
{
    if (m_completeWaiter) {
        auto waiter = std::move(m_completeWaiter->continuation);
        m_completeWaiter.reset();
        m_parts.scheduler.resumeLaterWithError(std::move(waiter), std::make_exception_ptr(error));
    }
}

} // namespace tessavane
