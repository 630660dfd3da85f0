/*
 * Brings together the two halves of an incoming transfer, its announcement and its file, which may
 * arrive in either order over the link. Both are kept under the transfer id, and whichever comes
 * second completes the pair; an image then goes to the waiter for its checksum or is parked until
 * one asks. A wait that gets no file in time is failed. beginNewTransfer clears what the last sync
 * left and raises the generation by which late results are told apart.
 */
#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "foundation/checksum/checksum.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

void logResource(std::string_view event, const UUID& transferID, std::int64_t bytes, std::string_view checksum)
{
    CollectionSyncLog::logger().info("[collection.sync.resource] event=" + std::string(event) +
                                     " transfer=" + transferID.uuidString() + " bytes=" + std::to_string(bytes) +
                                     " checksum=" + std::string(checksum));
}

bool namesRecordBatch(const std::filesystem::path& file, const UUID& transferID)
{
    // A name that yields no id gives an empty optional, which does not equal a set one, so such a
    // file is handled as an image.
    return LocalCollectionSyncProtocol::recordTransferID(file.filename().string()) == std::optional<UUID>(transferID);
}

} // namespace

void LocalCollectionPeerSession::handleCollectionFile(const UUID& transferID, const std::filesystem::path& fileURL)
{
    if (!isActive() && !m_batchWaiter && m_imageWaitersByChecksum.empty()) {
        logResource("ignore-stale-file", transferID, 0, "");
        // Nothing can claim it: a stray or replayed file is removed unread.
        std::error_code ignored;
        std::filesystem::remove(fileURL, ignored);
        return;
    }
    // Registered before it is sorted into batch or image, because readyBatchURL and
    // deliverPendingImageFile both look it up by transfer id.
    m_incomingFilesByTransferID[transferID] = fileURL;
    markChanged();
    // This checksum is for the log alone: a file that cannot be hashed is logged as unread and
    // still goes on, and the check against the announced values comes later.
    std::string checksum = "unread";
    try {
        checksum = CollectionSyncLines::prefix(Checksum::sha256File(fileURL), 16);
    } catch (const std::exception&) {
    }
    logResource("received", transferID, CatalogArtifactLifecycle::fileSize(fileURL), checksum);
    if (namesRecordBatch(fileURL, transferID)) {
        assign(m_incomingBatchURL, std::optional<std::filesystem::path>(fileURL));
        resumeBatchWaiterIfReady();
    } else {
        deliverPendingImageFile(transferID);
    }
    publishChanges();
}

void LocalCollectionPeerSession::acceptIncomingImageBegin(const LocalCollectionImageBeginPayload& begin)
{
    m_incomingImageBegins[begin.transferID] = begin;
    markChanged();
    logResource("image-begin", begin.transferID, begin.byteCount, CollectionSyncLines::prefix(begin.checksum, 16));
    deliverPendingImageFile(begin.transferID);
}

// Does nothing until both halves are there, so it can be called after either arrives.
void LocalCollectionPeerSession::deliverPendingImageFile(const UUID& transferID)
{
    const auto announced = m_incomingImageBegins.find(transferID);
    if (announced == m_incomingImageBegins.end()) {
        return;
    }
    const auto received = m_incomingFilesByTransferID.find(transferID);
    if (received == m_incomingFilesByTransferID.end()) {
        return;
    }
    // Both values are copied out first, as erasing the entries ends the life of what the iterators
    // point to.
    const auto file = received->second;
    const auto checksum = announced->second.checksum;
    m_incomingFilesByTransferID.erase(received);
    m_incomingImageBegins.erase(announced);
    markChanged();
    if (checksum.empty()) {
        return;
    }
    const auto waiting = m_imageWaitersByChecksum.find(checksum);
    if (waiting == m_imageWaitersByChecksum.end()) {
        m_incomingImagesByChecksum[checksum] = file;
        return;
    }
    // Taken out of the map before it is called, since the resumed code may at once wait for
    // another image and change the map.
    auto waiter = std::move(waiting->second);
    m_imageWaitersByChecksum.erase(waiting);
    waiter(file, nullptr);
}

// The file registered under the announced id is preferred to the last record file seen, and its
// name must carry that id. With batch A announced and only a file named for batch B there, the
// name test fails and the result stays empty until A arrives.
std::optional<std::filesystem::path> LocalCollectionPeerSession::readyBatchURL() const
{
    if (!m_incomingBatchBegin) {
        return std::nullopt;
    }
    const auto& transferID = m_incomingBatchBegin->transferID;
    std::optional<std::filesystem::path> candidate = m_incomingBatchURL;
    if (const auto registered = m_incomingFilesByTransferID.find(transferID);
        registered != m_incomingFilesByTransferID.end()) {
        candidate = registered->second;
    }
    if (!candidate || !namesRecordBatch(*candidate, transferID)) {
        return std::nullopt;
    }
    return candidate;
}

void LocalCollectionPeerSession::resumeBatchWaiterIfReady()
{
    const auto ready = readyBatchURL();
    if (!ready || !m_batchWaiter) {
        return;
    }
    auto waiter = std::move(m_batchWaiter);
    // Cleared before the call, so a wait that the callback starts is not wiped out afterwards.
    m_batchWaiter = nullptr;
    markChanged();
    waiter(*ready, nullptr);
}

void LocalCollectionPeerSession::acceptIncomingBatchBegin(const LocalCollectionBatchBeginPayload& begin)
{
    assign(m_incomingBatchBegin, std::optional<LocalCollectionBatchBeginPayload>(begin));
    assign(m_inboundBatchTransferID, std::optional<UUID>(begin.transferID));
    assign(m_isReceiving, true);
    assign(m_hasStartedBatchExchange, true);
    setPhase(SyncPhase::transferring);
    publishProgress("receiving", 0, begin.recordCount, m_progress.imagesCompleted, m_progress.imagesTotal);
    logResource("begin", begin.transferID, begin.byteCount, CollectionSyncLines::prefix(begin.checksum, 16));
    CollectionSyncLog::session(m_activeSyncTransferID, "TRANSFERRING",
                               "batch=" + CollectionSyncLines::prefix(begin.transferID.uuidString(), 8));
    CollectionSyncLog::logger().info(
        "[collection.sync.metadata] direction=receive-begin records=" + std::to_string(begin.recordCount) +
        " bytes=" + std::to_string(begin.byteCount) + " checksum=" + CollectionSyncLines::prefix(begin.checksum, 8));
    // The file may have come before its announcement; with the announcement stored above,
    // readyBatchURL can now match it.
    resumeBatchWaiterIfReady();
}

void LocalCollectionPeerSession::handleCollectionFileFailed(const UUID& transferID)
{
    m_incomingFilesByTransferID.erase(transferID);
    m_incomingImageBegins.erase(transferID);
    markChanged();
    // A failure is not matched to a waiter: while one waits, a failed transfer ends the receive.
    // With nobody waiting, its halves are forgotten and the session goes on.
    if (m_batchWaiter || !m_imageWaitersByChecksum.empty()) {
        const LocalCollectionSyncError interrupted(SyncErrorKind::transferInterrupted);
        failFileWaiters(interrupted);
        failReceive(interrupted, true);
    }
    publishChanges();
}

void LocalCollectionPeerSession::waitForImageFile(const std::string& checksum, FileWaiter resume)
{
    if (const auto parked = m_incomingImagesByChecksum.find(checksum); parked != m_incomingImagesByChecksum.end()) {
        const auto file = parked->second;
        m_incomingImagesByChecksum.erase(parked);
        markChanged();
        resume(file, nullptr);
        return;
    }
    std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
    waitWithTimeout(
        fileTimeout,
        [weak, checksum](FileWaiter waiter) {
            if (const auto self = weak.lock()) {
                // One waiter is held per checksum, so the same image must not be waited for twice
                // at a time.
                self->m_imageWaitersByChecksum[checksum] = std::move(waiter);
                self->markChanged();
            }
        },
        std::move(resume));
}

void LocalCollectionPeerSession::waitForBatchFile(FileWaiter resume)
{
    std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
    waitWithTimeout(
        fileTimeout,
        [weak](FileWaiter waiter) {
            if (const auto self = weak.lock()) {
                self->m_batchWaiter = std::move(waiter);
                self->markChanged();
                // Both halves may have arrived before the wait began, and no later event would
                // then resume it.
                self->resumeBatchWaiterIfReady();
            }
        },
        std::move(resume));
}

void LocalCollectionPeerSession::waitWithTimeout(std::chrono::milliseconds timeout,
                                                 const std::function<void(FileWaiter)>& registerWaiter,
                                                 FileWaiter resume)
{
    // The generation tells a live timer from a stale one. A wait numbered 5 has its timer act only
    // while the counter is 5; resuming the wait makes it 6, so a timer 5 that still fires does
    // nothing. A newer wait also raises the counter, so only the latest wait's timer acts.
    const auto generation = ++m_waitGeneration;
    std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
    // Scheduled before the waiter is registered, since registering may resume it at once.
    m_fileWaitTimers[generation] = m_environment.timers.schedule(timeout, [weak, generation] {
        if (const auto self = weak.lock(); self && self->m_waitGeneration == generation) {
            self->resumeStaleWaiters();
            self->publishChanges();
        }
    });
    registerWaiter([weak, generation, resume = std::move(resume)](std::optional<std::filesystem::path> file,
                                                                  std::exception_ptr failure) {
        if (const auto self = weak.lock()) {
            // Timer and counter are settled before resume runs, because the resumed code may start
            // the next wait. If the session is gone, resume is still called.
            ++self->m_waitGeneration;
            self->m_fileWaitTimers.erase(generation);
        }
        resume(std::move(file), failure);
    });
}

void LocalCollectionPeerSession::resumeStaleWaiters()
{
    if (!m_batchWaiter && m_imageWaitersByChecksum.empty()) {
        return;
    }
    failFileWaiters(LocalCollectionSyncError(SyncErrorKind::transferInterrupted));
}

std::int64_t LocalCollectionPeerSession::beginNewTransfer(const UUID& id, const std::string& role)
{
    m_cancelled = false;
    assign(m_lastError, std::optional<LocalCollectionSyncError>());
    assign(m_lastImagesSent, std::int64_t{0});
    assign(m_lastImagesTransferred, std::int64_t{0});
    assign(m_lastImagesSkipped, std::int64_t{0});
    m_lastRecordsSent = 0;
    assign(m_inboundBatchTransferID, std::optional<UUID>());
    assign(m_outboundBatchTransferID, std::optional<UUID>());
    assign(m_hasStartedBatchExchange, false);
    assign(m_didFinishCurrentSession, false);
    m_bothSidesApplied = false;
    assign(m_applyingRemoteMutation, false);
    assign(m_sessionRole, role);
    assign(m_activeSyncTransferID, std::optional<UUID>(id));
    resetIncomingTransferState();
    // Work that outlives a sync compares this number with the one it started under, as
    // runSendImage and storeReceivedImages do, and leaves the new sync's counts alone when they
    // differ.
    ++m_transferGeneration;
    ++m_sessionStartCount;
    markChanged();
    setPhase(SyncPhase::negotiating);
    LocalCollectionSyncProgress progress;
    progress.sessionID = id;
    progress.stage = "sending";
    assign(m_progress, std::move(progress));
    CollectionSyncLog::session(id, "SESSION CREATED", "role=" + role);
    return m_transferGeneration;
}

UUID LocalCollectionPeerSession::requireActiveTransferID() const
{
    // For steps that cannot go on without a sync: it throws instead of returning an empty id.
    if (!m_activeSyncTransferID) {
        CollectionSyncLog::failure("malformedMessage", "missing-sync-transfer");
        throw LocalCollectionSyncError(SyncErrorKind::malformedMessage);
    }
    return *m_activeSyncTransferID;
}

void LocalCollectionPeerSession::rememberCompleted(const UUID& id)
{
    m_completedTransferIDs.insert(id);
    markChanged();
}

} // namespace tessavane
