#include "services/phone_collection_sync/local_collection_incoming_files.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "foundation/checksum/checksum.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_session_state.h"

#include <system_error>
#include <vector>

namespace tessavane {
namespace {

using SyncErrorKind = LocalCollectionSyncError::Kind;

bool namesRecordBatch(const std::filesystem::path& file, const UUID& transferID)
{
    return LocalCollectionSyncProtocol::recordTransferID(file.filename().string()) == std::optional<UUID>(transferID);
}

} // namespace

LocalCollectionIncomingFiles::LocalCollectionIncomingFiles(LocalCollectionSessionState& state,
                                                           LocalCollectionSessionScheduler& scheduler, Folders folders,
                                                           std::chrono::milliseconds fileTimeout)
    : m_state(state)
    , m_scheduler(scheduler)
    , m_folders(std::move(folders))
    , m_fileTimeout(fileTimeout)
{
}

void LocalCollectionIncomingFiles::acceptFile(const UUID& transferID, const std::filesystem::path& file)
{
    if (!m_state.isActive() && !isWaiting()) {
        CollectionSyncLines::resource("ignore-stale-file", transferID, 0, "");
        // Nothing can claim it: a stray or replayed file is removed unread.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return;
    }
    m_incomingFilesByTransferID[transferID] = file;
    m_state.markChanged();
    std::string checksum = "unread";
    try {
        checksum = CollectionSyncLines::prefix(Checksum::sha256File(file), 16);
    } catch (const std::exception&) {
    }
    CollectionSyncLines::resource("received", transferID, CatalogArtifactLifecycle::fileSize(file), checksum);
    if (namesRecordBatch(file, transferID)) {
        m_state.assign(m_incomingBatchURL, std::optional<std::filesystem::path>(file));
        resumeBatchWaiterIfReady();
    } else {
        deliverPendingImageFile(transferID);
    }
}

void LocalCollectionIncomingFiles::forgetFile(const UUID& transferID)
{
    m_incomingFilesByTransferID.erase(transferID);
    m_incomingImageBegins.erase(transferID);
    m_state.markChanged();
}

void LocalCollectionIncomingFiles::acceptImageBegin(const LocalCollectionImageBeginPayload& begin)
{
    m_incomingImageBegins[begin.transferID] = begin;
    m_state.markChanged();
    CollectionSyncLines::resource("image-begin", begin.transferID, begin.byteCount,
                                  CollectionSyncLines::prefix(begin.checksum, 16));
    deliverPendingImageFile(begin.transferID);
}

void LocalCollectionIncomingFiles::announceBatch(const LocalCollectionBatchBeginPayload& begin)
{
    m_state.assign(m_incomingBatchBegin, std::optional<LocalCollectionBatchBeginPayload>(begin));
}

void LocalCollectionIncomingFiles::deliverPendingImageFile(const UUID& transferID)
{
    const auto announced = m_incomingImageBegins.find(transferID);
    if (announced == m_incomingImageBegins.end()) {
        return;
    }
    const auto received = m_incomingFilesByTransferID.find(transferID);
    if (received == m_incomingFilesByTransferID.end()) {
        return;
    }
    const auto file = received->second;
    const auto checksum = announced->second.checksum;
    m_incomingFilesByTransferID.erase(received);
    m_incomingImageBegins.erase(announced);
    m_state.markChanged();
    if (checksum.empty()) {
        return;
    }
    const auto waiting = m_imageWaitersByChecksum.find(checksum);
    if (waiting == m_imageWaitersByChecksum.end()) {
        m_incomingImagesByChecksum[checksum] = file;
        return;
    }
    auto waiter = std::move(waiting->second);
    m_imageWaitersByChecksum.erase(waiting);
    waiter(file, nullptr);
}

std::optional<std::filesystem::path> LocalCollectionIncomingFiles::readyBatchURL() const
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

void LocalCollectionIncomingFiles::resumeBatchWaiterIfReady()
{
    const auto ready = readyBatchURL();
    if (!ready || !m_batchWaiter) {
        return;
    }
    auto waiter = std::move(m_batchWaiter);
    m_batchWaiter = nullptr;
    m_state.markChanged();
    waiter(*ready, nullptr);
}

CollectionSyncWait<std::filesystem::path> LocalCollectionIncomingFiles::batchFile()
{
    return CollectionSyncWait<std::filesystem::path>([this](FileWaiter resume) {
        if (const auto ready = readyBatchURL()) {
            resume(*ready, nullptr);
            return;
        }
        waitForBatchFile(std::move(resume));
    });
}

CollectionSyncWait<std::filesystem::path> LocalCollectionIncomingFiles::imageFile(std::string checksum)
{
    return CollectionSyncWait<std::filesystem::path>(
        [this, checksum](FileWaiter resume) { waitForImageFile(checksum, std::move(resume)); });
}

void LocalCollectionIncomingFiles::waitForImageFile(const std::string& checksum, FileWaiter resume)
{
    if (const auto parked = m_incomingImagesByChecksum.find(checksum); parked != m_incomingImagesByChecksum.end()) {
        const auto file = parked->second;
        m_incomingImagesByChecksum.erase(parked);
        m_state.markChanged();
        resume(file, nullptr);
        return;
    }
    waitWithTimeout(
        [this, owner = m_scheduler.owner(), checksum](FileWaiter waiter) {
            if (const auto alive = owner.lock()) {
                m_imageWaitersByChecksum[checksum] = std::move(waiter);
                m_state.markChanged();
            }
        },
        std::move(resume));
}

void LocalCollectionIncomingFiles::waitForBatchFile(FileWaiter resume)
{
    waitWithTimeout(
        [this, owner = m_scheduler.owner()](FileWaiter waiter) {
            if (const auto alive = owner.lock()) {
                m_batchWaiter = std::move(waiter);
                m_state.markChanged();
                resumeBatchWaiterIfReady();
            }
        },
        std::move(resume));
}

void LocalCollectionIncomingFiles::waitWithTimeout(const std::function<void(FileWaiter)>& registerWaiter,
                                                   FileWaiter resume)
{
    const auto generation = ++m_waitGeneration;
    const auto owner = m_scheduler.owner();
    // Scheduled before the waiter is registered, since registering may resume it at once.
    m_fileWaitTimers[generation] = m_scheduler.schedule(m_fileTimeout, [this, owner, generation] {
        if (const auto alive = owner.lock(); alive && m_waitGeneration == generation) {
            resumeStaleWaiters();
            m_state.publishChanges();
        }
    });
    registerWaiter([this, owner, generation, resume = std::move(resume)](std::optional<std::filesystem::path> file,
                                                                         std::exception_ptr failure) {
        if (const auto alive = owner.lock()) {
            ++m_waitGeneration;
            m_fileWaitTimers.erase(generation);
        }
        resume(std::move(file), failure);
    });
}

void LocalCollectionIncomingFiles::resumeStaleWaiters()
{
    if (!isWaiting()) {
        return;
    }
    failWaiters(LocalCollectionSyncError(SyncErrorKind::transferInterrupted));
}

void LocalCollectionIncomingFiles::failWaiters(const LocalCollectionSyncError& error)
{
    const auto failure = std::make_exception_ptr(error);
    if (m_batchWaiter) {
        auto waiter = std::move(m_batchWaiter);
        m_batchWaiter = nullptr;
        m_scheduler.resumeLaterWithError(std::move(waiter), failure);
    }
    auto images = std::move(m_imageWaitersByChecksum);
    m_imageWaitersByChecksum.clear();
    for (auto& [checksum, waiter] : images) {
        m_scheduler.resumeLaterWithError(std::move(waiter), failure);
    }
}

void LocalCollectionIncomingFiles::forgetTransfer()
{
    m_incomingBatchBegin.reset();
    m_incomingBatchURL.reset();
    m_incomingImageBegins.clear();
    m_incomingFilesByTransferID.clear();
    m_incomingImagesByChecksum.clear();
    m_receivedImageHashes.clear();
    m_state.markChanged();
}

void LocalCollectionIncomingFiles::consumeBatch(const std::filesystem::path& file)
{
    if (const auto id = LocalCollectionSyncProtocol::recordTransferID(file.filename().string())) {
        m_incomingFilesByTransferID.erase(*id);
    }
    m_incomingBatchURL.reset();
    m_incomingBatchBegin.reset();
    m_state.markChanged();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

void LocalCollectionIncomingFiles::removeStagedFiles()
{
    // Received resources nobody claimed go with the maps, so no peer file outlives its sync.
    std::error_code removal;
    for (const auto& [id, file] : m_incomingFilesByTransferID) {
        std::filesystem::remove(file, removal);
    }
    for (const auto& [checksum, file] : m_incomingImagesByChecksum) {
        std::filesystem::remove(file, removal);
    }
    m_incomingFilesByTransferID.clear();
    m_incomingImageBegins.clear();
    m_incomingImagesByChecksum.clear();
    m_state.markChanged();
    std::error_code error;
    std::filesystem::directory_iterator entries(m_folders.directory, error);
    if (error) {
        return;
    }
    std::vector<std::filesystem::path> staged;
    for (const auto& entry : entries) {
        const auto name = entry.path().filename().string();
        if (name.starts_with(".")) {
            continue;
        }
        if (name.starts_with("incoming-image-") || name.starts_with("qvd-colrec-") || name.starts_with("qvd-colimg-")) {
            staged.push_back(entry.path());
        }
    }
    // What the link received for a sync that ended: no claim on it is left.
    if (m_folders.temporaryFolder) {
        std::error_code listing;
        for (const auto& entry :
             std::filesystem::directory_iterator(*m_folders.temporaryFolder / "CollectionSyncIncoming", listing)) {
            const auto name = entry.path().filename().string();
            if (name.starts_with("qvd-colrec-") || name.starts_with("qvd-colimg-")) {
                staged.push_back(entry.path());
            }
        }
    }
    for (const auto& path : staged) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

} // namespace tessavane
