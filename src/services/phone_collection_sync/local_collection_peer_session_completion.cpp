/*
 * Closes a transfer between two peers: the completion message goes out and comes in, success is
 * stored, and the session is marked finished. The responder sends its completion after applying
 * the initiator's batch; the initiator waits for that message and answers with its own, and each
 * side then runs persistDurableSuccess followed by finishSuccess. acceptComplete and
 * waitForPeerComplete meet through m_completedTransferIDs and m_completeWaiter, so either may come
 * first. m_bothSidesApplied decides whether a failed send still matters, and
 * m_didFinishCurrentSession keeps the closing step from running twice.
 */
#include "data/stores/sync/phone_sync_state_store.h"
#include "data/stores/sync/sync_outbox_store.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"

#include <algorithm>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

// An absent or empty ID gives "-", so callers may pass "" for an unknown peer. substr stops at the
// end of the text: "a1b2c3d4e5" becomes "a1b2c3d4", while "abc" stays whole.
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
    // Count and list are tested separately because they can differ: sendComplete caps the list at
    // maxListedIssues but reports the full count.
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

// The status wins over the manifest whenever there is one, even if its ID is empty.
// waitForFreshManifest clears the manifest, so during a run without a status this can return
// nothing.
std::optional<std::string> LocalCollectionPeerSession::peerDeviceID() const
{
    if (m_remoteStatus) {
        return m_remoteStatus->deviceID;
    }
    if (m_remoteManifest) {
        return m_remoteManifest->deviceID;
    }
    return std::nullopt;
}

// Prefers the batch that came in over the one sent out; empty until one of them has an ID. It is
// used here to tag log lines.
std::optional<UUID> LocalCollectionPeerSession::exchangedBatchID() const
{
    return m_inboundBatchTransferID ? m_inboundBatchTransferID : m_outboundBatchTransferID;
}

// Resolves to true once the completion is handed to the transport, or to an exception. The
// caller's numbers are captured by value because the message is built later, after the
// installation identity has been looked up. The transfer ID is likewise fixed at the start, so the
// message names the transfer that was active when the call began.
CollectionSyncWait<bool> LocalCollectionPeerSession::sendComplete(std::int64_t uploaded, std::int64_t downloaded,
                                                                  std::int64_t conflicts, std::string syncToken,
                                                                  std::int64_t collectionRevision)
{
    return CollectionSyncWait<bool>([=, this](CollectionSyncWaiter<bool> resume) {
        UUID transfer;
        // The error goes to the waiter, so it surfaces at the caller's co_await and reaches the
        // catch block that ends the run.
        try {
            transfer = requireActiveTransferID();
        } catch (...) {
            resume(std::nullopt, std::current_exception());
            return;
        }
        // finishSuccess later logs this as the uploaded count, so sendComplete has to run before
        // it.
        m_lastRecordsSent = uploaded;
        offExecutor<std::string>(
            [&database = m_database] { return SyncOutboxStore(database).ensureInstallationIdentity(false); },
            [=, this, resume = std::move(resume)](const std::string& deviceID, std::exception_ptr failure) {
                if (failure) {
                    resume(std::nullopt, failure);
                    return;
                }
                m_deviceID = deviceID;
                logCompletion("sending complete", transfer, exchangedBatchID(), deviceID, peerDeviceID().value_or(""));
                LocalCollectionCompletePayload payload;
                payload.transferID = transfer;
                payload.deviceID = deviceID;
                payload.collectionRevision = collectionRevision;
                payload.uploaded = uploaded;
                payload.downloaded = downloaded;
                payload.imagesTransferred = m_lastImagesTransferred;
                payload.conflicts = conflicts;
                payload.syncToken = syncToken;
                // Tells the peer which of its records this side did not apply. The count covers
                // them all while the list is cut to maxListedIssues: with five issues over that
                // limit, the count still includes the five that are not listed.
                if (m_lastApplyResult) {
                    const auto& issues = m_lastApplyResult->issues;
                    payload.recordIssueCount = std::int64_t(issues.size());
                    payload.recordIssues.assign(
                        issues.begin(),
                        issues.begin() + std::min(issues.size(), LocalCollectionCompletePayload::maxListedIssues));
                }
                try {
                    m_session.transport().sendCollection(LocalCollectionSyncEnvelope::completeMessage(payload));
                } catch (...) {
                    // The peer that sent its completion has applied both batches: it needs nothing more.
                    if (!m_bothSidesApplied) {
                        resume(std::nullopt, std::current_exception());
                        return;
                    }
                    CollectionSyncLog::session(transfer, "COMPLETE NOT DELIVERED", "peer-already-complete");
                }
                // The responder gets here after applying the initiator's batch, and the initiator
                // applied the responder's batch before sending its own, so both are in place. The
                // initiator learns the same from acceptComplete.
                if (m_sessionRole == "responder") {
                    m_bothSidesApplied = true;
                }
                resume(true, nullptr);
            });
    });
}

// Resolves when the peer's completion for this transfer arrives, or fails with transferInterrupted
// after completeTimeout. There is one waiter slot, so a second wait would replace the first.
CollectionSyncWait<bool> LocalCollectionPeerSession::waitForPeerComplete(UUID transfer)
{
    return CollectionSyncWait<bool>([this, transfer](CollectionSyncWaiter<bool> resume) {
        // The completion may have arrived before anyone waited for it. acceptComplete remembered
        // its ID, and erasing it here uses it up, so the wait ends at once without a timer.
        if (m_completedTransferIDs.erase(transfer) > 0) {
            markChanged();
            offExecutor<std::string>(
                [&database = m_database] { return SyncOutboxStore(database).ensureInstallationIdentity(false); },
                [this, transfer, resume = std::move(resume)](const std::string& deviceID, std::exception_ptr) {
                    logCompletion("waiter resumed", transfer, m_outboundBatchTransferID, peerDeviceID().value_or(""),
                                  deviceID);
                    resume(true, nullptr);
                });
            return;
        }
        // Ties the timer to this wait. If this wait takes number 5, finishing it raises the
        // counter to 6, and a timer still holding 5 then does nothing.
        const auto generation = ++m_completeWaitGeneration;
        std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
        // The callback is stored in the session itself, so a strong pointer would make the session
        // keep itself alive. The waiter is resumed even if the session is gone; only the counter
        // update is skipped.
        auto finish = [weak, resume = std::move(resume)](std::optional<bool> value, std::exception_ptr failure) {
            if (const auto self = weak.lock()) {
                ++self->m_completeWaitGeneration;
            }
            resume(value, failure);
        };
        m_completeWaiter = CompleteWaiter{transfer, std::move(finish)};
        markChanged();
        m_completeTimer = m_environment.timers.schedule(completeTimeout, [weak, generation, transfer] {
            const auto self = weak.lock();
            // The timer acts only if the same wait is still open: the number, the presence of a
            // waiter and the transfer ID must all match.
            if (!self || self->m_completeWaitGeneration != generation || !self->m_completeWaiter ||
                self->m_completeWaiter->id != transfer) {
                return;
            }
            // The waiter is taken out and the slot cleared before the call, so code resumed by it
            // finds no stale waiter and may install a new one.
            auto waiter = std::move(self->m_completeWaiter->continuation);
            self->m_completeWaiter.reset();
            self->markChanged();
            waiter(std::nullopt, std::make_exception_ptr(LocalCollectionSyncError(SyncErrorKind::transferInterrupted)));
            self->publishChanges();
        });
    });
}

// Handles the peer's completion in whatever state this side is in: still running, already
// finished, or idle. Without a payload it only logs, and nobody is resumed.
void LocalCollectionPeerSession::acceptComplete(const std::optional<LocalCollectionCompletePayload>& payload)
{
    // The random ID is a last resort for the log line when there is neither a payload nor an
    // active transfer.
    const UUID transfer = payload ? payload->transferID : m_activeSyncTransferID.value_or(UUID::random());
    logCompletion("received complete", transfer, exchangedBatchID(),
                  payload ? std::optional<std::string>(payload->deviceID) : std::nullopt, m_deviceID);
    if (payload) {
        // A responder is done before the initiator's completion comes, which still tells what it set aside.
        logPeerIssues(*payload);
        // All three conditions are needed: the ID is remembered, this session has finished, and
        // the transfer is still the active one. This is the usual path for the initiator's
        // completion reaching a responder that is already done.
        if (m_completedTransferIDs.contains(transfer) && m_didFinishCurrentSession &&
            m_activeSyncTransferID == std::optional<UUID>(transfer)) {
            CollectionSyncLog::session(transfer, "IGNORE DUPLICATE ACK", "");
            return;
        }
        // Must happen even when no waiter is set, since waitForPeerComplete looks for the ID
        // first.
        rememberCompleted(transfer);
        if (m_activeSyncTransferID == std::optional<UUID>(transfer) && isActive() && m_sessionRole == "initiator") {
            // The responder completes only once it has applied this side's batch, and this side applied its batch
            // before sending it.
            m_bothSidesApplied = true;
        }
        // A completion for the running transfer clears an earlier error and moves the phase on.
        // The run itself calls finishSuccess later, after its remaining steps.
        if (m_activeSyncTransferID == std::optional<UUID>(transfer) && isActive()) {
            assign(m_lastError, std::optional<LocalCollectionSyncError>());
            setPhase(SyncPhase::acknowledging);
        } else if (m_sessionPhase == SyncPhase::completed || m_sessionPhase == SyncPhase::idle) {
            // No matching transfer is running here. A completed session keeps its own progress and
            // returns, while an idle one takes its progress from the peer's numbers.
            CollectionSyncLog::session(transfer, "IGNORE STALE ACK", "");
            if (m_sessionPhase == SyncPhase::completed) {
                return;
            }
            LocalCollectionSyncProgress progress;
            progress.sessionID = transfer;
            progress.stage = "complete";
            progress.recordsCompleted = payload->downloaded;
            progress.recordsTotal = std::max<std::int64_t>(payload->downloaded, 0);
            progress.imagesCompleted = payload->imagesTransferred;
            progress.imagesTotal = payload->imagesTransferred;
            assign(m_progress, std::move(progress));
        }
        // Only a waiter for this very transfer is resumed; a completion for another one leaves it
        // waiting. It is moved out and the slot emptied before the call, as in the timeout.
        if (m_completeWaiter && m_completeWaiter->id == transfer) {
            auto waiter = std::move(m_completeWaiter->continuation);
            m_completeWaiter.reset();
            logCompletion("waiter resumed", transfer, std::nullopt, std::nullopt, std::nullopt);
            waiter(true, nullptr);
        }
    }
    logSummary(payload ? payload->uploaded : 0, payload ? payload->downloaded : 0,
               payload ? payload->imagesTransferred : 0, m_lastImagesSkipped, payload ? payload->conflicts : 0);
}

// Stores the outcome as the starting point for the next sync: runInitiatorSync reads back the
// token, the received revision and the time of this success.
CollectionSyncWait<bool> LocalCollectionPeerSession::persistDurableSuccess(std::int64_t downloaded, std::int64_t images)
{
    // These values are copied out of the session first, so the background work uses the database
    // and its own copies and never reads session members.
    auto pairedDeviceID = peerDeviceID();
    const auto pairedName = connectedPeerName();
    const auto receivedRevision =
        m_remoteManifest ? std::optional<std::int64_t>(m_remoteManifest->collectionRevision) : std::nullopt;
    const auto applied = m_lastApplyResult;
    return onBackground<bool>(
        [&database = m_database, pairedDeviceID, pairedName, receivedRevision, applied, downloaded, images] {
            PhoneSyncStateStore store(database);
            // Starts from an idle state if loading throws. Otherwise the loaded values survive
            // wherever this session has nothing newer, such as the paired name.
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
            // Built after the device ID and revision are set, because it is made from them. With a
            // stored revision of 7 and a manifest at 9 the token uses 9; without a manifest it
            // uses 7.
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
            // Both sides have applied their batches by now, so a failed save is logged and does
            // not turn the session into a failure.
            try {
                store.saveLocalCollectionSyncState(state);
            } catch (const std::exception&) {
                CollectionSyncLog::failure("reconciliationFailed", "persist-success");
            }
            return true;
        });
}

// Marks the session finished and publishes final progress. It runs after persistDurableSuccess,
// and a second call in the same session changes nothing.
void LocalCollectionPeerSession::finishSuccess(std::int64_t downloaded, std::int64_t images)
{
    if (m_didFinishCurrentSession) {
        CollectionSyncLog::session(m_activeSyncTransferID, "IGNORE DUPLICATE COMPLETE", "");
        return;
    }
    assign(m_didFinishCurrentSession, true);
    if (m_activeSyncTransferID) {
        // Together with the finished flag, this lets acceptComplete recognise a late completion
        // for the same transfer as a duplicate.
        rememberCompleted(*m_activeSyncTransferID);
    }
    assign(m_isSending, false);
    assign(m_isReceiving, false);
    setPhase(SyncPhase::completed);
    LocalCollectionSyncProgress progress;
    progress.sessionID = m_activeSyncTransferID;
    progress.stage = "complete";
    // Takes the larger of the final count and the total announced earlier, then uses it for both
    // fields so progress ends full. With 12 downloaded and an earlier total of 20, it shows 20 of
    // 20.
    progress.recordsCompleted = progress.recordsTotal = std::max(downloaded, m_progress.recordsTotal);
    progress.imagesCompleted = progress.imagesTotal = std::max(images, m_progress.imagesTotal);
    assign(m_progress, std::move(progress));
    assign(m_sessionCompletionCount, m_sessionCompletionCount + 1);
    cleanupStagedCollectionFiles();
    CollectionSyncLog::session(m_activeSyncTransferID, "SESSION COMPLETE", "");
    // Uploaded counts what this side sent, as its completion message told the peer; downloaded what it took in.
    logSummary(m_lastRecordsSent, downloaded, m_lastImagesTransferred, m_lastImagesSkipped,
               m_lastApplyResult ? m_lastApplyResult->conflicts : 0);
}

} // namespace tessavane
