/*
 * Carries the batch and its images in both directions. To send, the listed images are hashed, the
 * batch is staged as a file and announced, and its images follow one by one; later requests are
 * answered from what that batch listed. To receive, the methods await, verify and decode the batch
 * file, apply it to the database, and plan, request and store the images in groups. Heavy hashing,
 * staging and database work runs in the background, session fields are changed when those steps
 * return, and generation numbers keep late results out of a newer sync's counts.
 */
#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/stores/sync/phone_sync_state_store.h"
#include "foundation/checksum/checksum.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/storage/storage_path.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_image_path.h"
#include "models/phone_collection_sync/local_collection_received_batch.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "models/phone_collection_sync/local_collection_sync_protocol.h"
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/outgoing_image_facts.h"

#include <algorithm>
#include <sched.h>
#include <thread>
#include <unordered_set>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

// The received images stored at once: one flush covers them, and their bytes held for the memory tier stay bounded.
constexpr std::size_t receivedImagesPerStore = 256;
// 32 << 20 is 33554432 bytes, or 32 MiB. The total is tested before the next file joins, so a
// group may pass the limit by its last file: one holding 31 MiB still takes a file of 5 MiB and is
// stored at 36 MiB.
constexpr std::int64_t receivedBytesPerStore = 32 << 20;

// A listed image file's presence, size and checksum, or why it could not be read.
struct ImageDigest {
    // Three results are told apart by verifiedImages: a failure is thrown on, no digest means the
    // file is missing, and a digest without a checksum marks an invalid file.
    std::optional<Checksum::SizedFileDigest> digest;
    std::exception_ptr failure;
};

// Below this many images one thread hashes them all.
constexpr std::size_t parallelImageDigestMinimum = 64;

// Counts the cores this process is allowed to run on, which may be fewer than the machine has.
// With 16 allowed and a most of 4 the result is 4; if the query fails it is 1. most must be at
// least 1, as std::clamp needs its lower bound not to exceed the upper.
std::size_t usableCores(std::size_t most)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return 1;
    }
    return std::clamp<std::size_t>(std::size_t(CPU_COUNT(&allowed)), 1, most);
}

std::vector<ImageDigest> imageDigests(const std::vector<LocalCollectionImageDescriptor>& descriptors,
                                      const std::filesystem::path& root)
{
    // Sized in full up front: the threads write to separate elements and the vector does not grow,
    // so no lock is needed.
    std::vector<ImageDigest> digests(descriptors.size());
    // One opening of each file gives its presence, size and checksum; a failure is kept for its place in the list.
    const auto hashRange = [&](std::size_t first, std::size_t stride) {
        // With 4 threads, the one starting at 1 takes places 1, 5, 9 and so on, and no place is
        // taken by two.
        for (auto index = first; index < descriptors.size(); index += stride) {
            try {
                digests[index].digest = Checksum::sha256FileWithin(root / descriptors[index].relativePath, 1,
                                                                   LocalCollectionSyncLimits::maximumImageBytes);
            } catch (...) {
                // Caught inside the loop, because an exception leaving a thread's function would
                // end the process, and so that the other files are still hashed.
                digests[index].failure = std::current_exception();
            }
        }
    };
    // A long list is hashed on the cores this process may use, a few at most; each thread ends before the list goes.
    const auto threads = descriptors.size() < parallelImageDigestMinimum ? std::size_t(1) : usableCores(4);
    std::vector<std::jthread> helpers;
    for (std::size_t first = 1; first < threads; ++first) {
        // first is captured by value, as the loop changes it while the helper runs.
        helpers.emplace_back([&, first] { hashRange(first, threads); });
    }
    hashRange(0, threads);
    // Destroying a jthread joins it, so the digests are complete before they are returned.
    helpers.clear();
    return digests;
}

} // namespace

CollectionSyncWait<std::set<std::string>> LocalCollectionPeerSession::presentImageChecksums()
{
    // The database is captured by reference and must outlive the job; the directory is a copy.
    return onBackground<std::set<std::string>>(
        [&database = m_database, directory = m_directory] { return presentChecksums(database, directory); });
}

std::set<std::string> LocalCollectionPeerSession::presentChecksums(SQLiteDatabase& database,
                                                                   const std::filesystem::path& root)
{
    // An image counts as present when the database lists it and its file exists; the content is
    // not hashed here. With an error code passed, a path that cannot be examined counts as absent
    // instead of throwing.
    std::set<std::string> present;
    for (const auto& image : PhoneSyncStateStore(database).localCollectionPersonalImages()) {
        std::error_code error;
        if (std::filesystem::exists(root / image.relativePath, error)) {
            present.insert(image.checksum);
        }
    }
    return present;
}

void LocalCollectionPeerSession::logSkippedHashes(const std::set<std::string>& localHashes,
                                                  const std::set<std::string>& knownByPeer)
{
    for (const auto& checksum : localHashes) {
        if (knownByPeer.contains(checksum)) {
            CollectionSyncLog::logger().info("[collection.sync.image] event=peer-already-has checksum=" +
                                             CollectionSyncLines::prefix(checksum, 16) + " bytes=0");
        }
    }
}

std::filesystem::path LocalCollectionPeerSession::imageLocation(const LocalCollectionImageDescriptor& image) const
{
    return m_directory / image.relativePath;
}

// ---- Sending ----

std::vector<LocalCollectionImageDescriptor>
LocalCollectionPeerSession::verifiedImages(const std::vector<LocalCollectionImageDescriptor>& descriptors,
                                           const std::filesystem::path& root)
{
    // The returned descriptors carry the checksum and size found on disk, not those recorded. If
    // two entries are recorded as aa and bb but both files hash to bb, the first is kept with bb
    // and the second is dropped as a duplicate.
    const auto digests = imageDigests(descriptors, root);
    std::vector<LocalCollectionImageDescriptor> verified;
    verified.reserve(descriptors.size());
    std::unordered_set<std::string> seen;
    for (std::size_t index = 0; index < descriptors.size(); ++index) {
        const auto& descriptor = descriptors[index];
        if (digests[index].failure) {
            // An unreadable file fails the whole list, while a missing or invalid one is logged
            // and left out.
            std::rethrow_exception(digests[index].failure);
        }
        const auto& digest = digests[index].digest;
        if (!digest) {
            CollectionSyncLog::failure("image-missing", CollectionSyncLines::prefix(descriptor.checksum, 8));
            continue;
        }
        const auto size = digest->byteCount;
        if (digest->sha256.empty()) {
            CollectionSyncLog::failure("image-invalid", CollectionSyncLines::prefix(descriptor.checksum, 8));
            continue;
        }
        const auto& checksum = digest->sha256;
        if (checksum != descriptor.checksum) {
            CollectionSyncLog::image("rehashed", CollectionSyncLines::prefix(checksum, 8), size);
        }
        if (!seen.insert(checksum).second) {
            continue;
        }
        auto& kept = verified.emplace_back(descriptor);
        kept.checksum = checksum;
        kept.byteCount = size;
    }
    return verified;
}

CollectionSyncWait<bool> LocalCollectionPeerSession::sendBatch(LocalCollectionBatch batch, std::string kind)
{
    // Shared because the coroutine and the background staging job both work on the batch.
    auto shared = std::make_shared<LocalCollectionBatch>(std::move(batch));
    return CollectionSyncWait<bool>(
        [this, shared, kind](CollectionSyncWaiter<bool> done) { runSendBatch(shared, kind, std::move(done)); });
}

CollectionSyncTask LocalCollectionPeerSession::runSendBatch(std::shared_ptr<LocalCollectionBatch> batch,
                                                            std::string kind, CollectionSyncWaiter<bool> done)
{
    std::exception_ptr failure;
    try {
        auto imagesStep = onBackground<std::vector<LocalCollectionImageDescriptor>>(
            [images = batch->images, root = m_directory] { return verifiedImages(images, root); });
        // The checked list replaces the batch's own before encoding, so the peer is told of images
        // that were there to hash, under their actual checksums.
        batch->images = co_await imagesStep;
        const auto transferID = UUID::random();
        assign(m_outboundBatchTransferID, std::optional<UUID>(transferID));
        auto stagedStep = onBackground<LocalCollectionPayloadVerifier::StagedBatch>([batch, transferID,
                                                                                     directory = m_directory] {
            // This changes the batch off the coroutine, which is suspended until the job is done
            // and so does not touch it meanwhile.
            OutgoingImageFacts::fill(*batch, directory);
            return LocalCollectionPayloadVerifier::stageJSON(encodeLocalCollectionBatch(*batch), transferID, directory);
        });
        const auto staged = co_await stagedStep;
        const auto records = std::int64_t(batch->records.size());
        const auto images = std::int64_t(batch->images.size());
        LocalCollectionBatchBeginPayload begin;
        begin.transferID = transferID;
        begin.byteCount = staged.receipt.byteCount;
        begin.checksum = staged.receipt.checksum;
        begin.recordCount = records;
        begin.collectionRevision = batch->collectionRevision;
        begin.kind = kind;
        const auto bytes = std::to_string(begin.byteCount);
        CollectionSyncLog::logger().info("[collection.sync.verify] role=send transfer=" + transferID.uuidString() +
                                         " expectedBytes=" + bytes + " actualBytes=" + bytes +
                                         " expected=" + CollectionSyncLines::prefix(begin.checksum, 16) +
                                         " actual=" + CollectionSyncLines::prefix(begin.checksum, 16));
        CollectionSyncLog::logger().info(
            "[collection.sync.metadata] direction=send records=" + std::to_string(records) + " bytes=" + bytes +
            " checksum=" + CollectionSyncLines::prefix(begin.checksum, 8));
        // Taking the larger value keeps the counts from running backwards. With 120 records
        // already in the total, a batch of 80 leaves it at 120 and one of 200 raises it to 200.
        publishProgress("sending", std::max(m_progress.recordsCompleted, records),
                        std::max(m_progress.recordsTotal, records), m_progress.imagesCompleted,
                        std::max(m_progress.imagesTotal, images));
        // The receiver pairs the file with this announcement by transfer id and checks it against
        // the size and checksum, which are those of the staged file.
        m_session.transport().sendCollection(LocalCollectionSyncEnvelope::batchBeginMessage(begin));
        auto sendFileStep = sendFile(staged.url, transferID);
        co_await sendFileStep;
        m_session.transport().sendCollection(LocalCollectionSyncEnvelope::batchEndMessage(begin));
        std::error_code ignored;
        // Removed after the awaited send, because the transport may still be reading the staged
        // file until then.
        std::filesystem::remove(staged.url, ignored);
        m_pendingImages = batch->images;
        // Every image the batch lists is pushed: one asked for while it is on its way is not sent again.
        m_answeredImageHashes.clear();
        // Marked before the first image is awaited, since a request can be handled while this
        // coroutine is suspended.
        for (const auto& image : batch->images) {
            m_answeredImageHashes.insert(image.checksum);
        }
        CollectionSyncLog::image("resources-sent", std::to_string(images), 0);
        if (images == 0) {
            CollectionSyncLog::image("peer-already-has-all", "0", 0);
        }
        for (const auto& image : batch->images) {
            // One image is sent at a time, and one that fails ends the loop and the whole send
            // with an error.
            auto sendImageStep = sendImage(image);
            co_await sendImageStep;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // done is called here alone, so the waiting side gets one outcome, with either a value or the
    // failure.
    failure ? done(std::nullopt, failure) : done(true, nullptr);
}

CollectionSyncWait<bool> LocalCollectionPeerSession::sendFile(std::filesystem::path file, UUID transferID)
{
    return CollectionSyncWait<bool>([this, file, transferID](CollectionSyncWaiter<bool> done) {
        // The transport may call back after the session is gone. The waiting coroutine reaches the
        // session through a plain this pointer, so it is then not resumed.
        std::weak_ptr<LocalCollectionPeerSession> weak = weak_from_this();
        try {
            m_session.transport().sendCollectionFile(file, transferID, [weak, done](std::exception_ptr failure) {
                if (const auto self = weak.lock()) {
                    failure ? done(std::nullopt, failure) : done(true, nullptr);
                    self->publishChanges();
                }
            });
        } catch (...) {
            // A send that is refused at once reports through the same waiter as one that fails
            // later.
            done(std::nullopt, std::current_exception());
        }
    });
}

CollectionSyncWait<bool> LocalCollectionPeerSession::sendImage(LocalCollectionImageDescriptor image)
{
    return CollectionSyncWait<bool>(
        [this, image](CollectionSyncWaiter<bool> done) { runSendImage(image, std::move(done)); });
}

CollectionSyncTask LocalCollectionPeerSession::runSendImage(LocalCollectionImageDescriptor image,
                                                            CollectionSyncWaiter<bool> done)
{
    std::exception_ptr failure;
    try {
        const auto location = imageLocation(image);
        std::error_code error;
        if (!std::filesystem::exists(location, error)) {
            CollectionSyncLog::failure("image-missing", CollectionSyncLines::prefix(image.checksum, 8));
            throw LocalCollectionSyncError(SyncErrorKind::transferInterrupted);
        }
        const auto transferID = UUID::random();
        const auto size = CatalogArtifactLifecycle::fileSize(location);
        // Tested before the hash, so an empty or oversized file is not read through.
        if (size < 1 || size > LocalCollectionSyncLimits::maximumImageBytes) {
            CollectionSyncLog::failure("image-invalid", CollectionSyncLines::prefix(image.checksum, 8));
            throw LocalCollectionSyncError(SyncErrorKind::transferInterrupted);
        }
        auto checksumStep = onBackground<std::string>([location] { return Checksum::sha256File(location); });
        const auto checksum = co_await checksumStep;
        // The file may have changed since verifiedImages hashed it. It is refused before it is
        // announced, because the receiver would turn it down for the wrong checksum.
        if (checksum != image.checksum) {
            CollectionSyncLog::logger().info(
                "[collection.sync.verify] role=image-send transfer=" + transferID.uuidString() +
                " expectedBytes=" + std::to_string(image.byteCount) + " actualBytes=" + std::to_string(size) +
                " expected=" + CollectionSyncLines::prefix(image.checksum, 16) +
                " actual=" + CollectionSyncLines::prefix(checksum, 16));
            throw LocalCollectionSyncError(SyncErrorKind::checksumMismatch);
        }
        LocalCollectionImageBeginPayload begin;
        begin.transferID = transferID;
        begin.checksum = checksum;
        begin.relativePath = image.relativePath;
        begin.byteCount = size;
        CollectionSyncLog::image("transferred", CollectionSyncLines::prefix(checksum, 8), size);
        // Taken before the wait below. If a new sync starts while the file travels, the number
        // goes, say, from 7 to 8, the test after the wait fails, and the new sync's
        // m_lastImagesSent is left alone; the waiter is still told of success.
        const auto generation = m_transferGeneration;
        m_session.transport().sendCollection(LocalCollectionSyncEnvelope::imageBeginMessage(begin));
        auto sendFileStep = sendFile(location, transferID);
        co_await sendFileStep;
        if (generation == m_transferGeneration && isActive()) {
            m_session.transport().sendCollection(LocalCollectionSyncEnvelope::imageEndMessage(begin));
            assign(m_lastImagesSent, m_lastImagesSent + 1);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    failure ? done(std::nullopt, failure) : done(true, nullptr);
}

CollectionSyncTask LocalCollectionPeerSession::sendImages(std::vector<std::string> hashes)
{
    if (hashes.empty()) {
        co_return;
    }
    // Only images the batch sent in this sync listed are given, each once (a pushed one counts as given): a request
    // for anything else is answered with nothing.
    const std::set<std::string> requested(hashes.begin(), hashes.end());
    std::vector<LocalCollectionImageDescriptor> owed;
    for (const auto& image : m_pendingImages) {
        // If the batch pushed aa and bb and the peer asks for aa and cc, aa is already answered
        // and cc was not listed, so nothing is owed and the request ends below.
        if (requested.contains(image.checksum) && !m_answeredImageHashes.contains(image.checksum)) {
            owed.push_back(image);
        }
    }
    if (owed.empty()) {
        CollectionSyncLog::image("request-answered-with-nothing", std::to_string(hashes.size()), 0);
        co_return;
    }
    std::vector<LocalCollectionImageDescriptor> candidates;
    try {
        auto candidatesStep = onBackground<std::vector<LocalCollectionImageDescriptor>>(
            [owed, root = m_directory] { return verifiedImages(owed, root); });
        candidates = co_await candidatesStep;
    } catch (...) {
        // One unreadable file fails the check for the whole list. Going on with the unchecked list
        // is possible because runSendImage checks each file again on its own.
        candidates = owed;
    }
    std::int64_t sent = 0;
    for (const auto& image : candidates) {
        // An image whose file has changed may come back under a checksum that was not asked for
        // and is skipped. The insert marks an image before its send, so a request handled during
        // the wait does not send it again.
        if (!requested.contains(image.checksum) || !m_answeredImageHashes.insert(image.checksum).second) {
            continue;
        }
        try {
            auto sendImageStep = sendImage(image);
            co_await sendImageStep;
            ++sent;
        } catch (...) {
            CollectionSyncLog::failure("image-send-failed", CollectionSyncLines::prefix(image.checksum, 8));
        }
    }
    // One image that went out is enough to keep the receive going; it is failed only when none
    // did.
    if (sent == 0) {
        CollectionSyncLog::failure("image-unavailable", "requested=" + std::to_string(hashes.size()));
        failReceive(LocalCollectionSyncError(SyncErrorKind::transferInterrupted), true);
    }
    publishChanges();
}

// ---- Receiving ----

CollectionSyncWait<std::filesystem::path> LocalCollectionPeerSession::batchFile()
{
    // A batch that arrived early is used at once, without starting a timer.
    return CollectionSyncWait<std::filesystem::path>([this](FileWaiter resume) {
        if (const auto ready = readyBatchURL()) {
            resume(*ready, nullptr);
            return;
        }
        waitForBatchFile(std::move(resume));
    });
}

CollectionSyncWait<std::shared_ptr<const LocalCollectionReceivedBatch>>
LocalCollectionPeerSession::decodeBatch(const std::filesystem::path& file)
{
    // Needs the announcement, so it must run before consumeIncomingBatch clears it. Without one it
    // throws at the call and not through the returned wait.
    if (!m_incomingBatchBegin) {
        CollectionSyncLog::failure("malformedMessage", "missing-batch-begin");
        throw LocalCollectionSyncError(SyncErrorKind::malformedMessage);
    }
    // Copied out here, so the background job reads no session fields.
    const LocalCollectionPayloadVerifier::Receipt expected{
        m_incomingBatchBegin->transferID, m_incomingBatchBegin->byteCount, m_incomingBatchBegin->checksum};
    return onBackground<std::shared_ptr<const LocalCollectionReceivedBatch>>([file, expected] {
        return LocalCollectionPayloadVerifier::read(LocalCollectionPayloadVerifier::verify(file, expected));
    });
}

CollectionSyncWait<LocalCollectionApplyResult>
LocalCollectionPeerSession::applyInboundBatch(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                              std::optional<Timestamp> lastSuccessfulSync)
{
    // Set before the job starts and cleared on success and failure alike, ahead of the resumed
    // code.
    assign(m_applyingRemoteMutation, true);
    return CollectionSyncWait<LocalCollectionApplyResult>([this, batch, lastSuccessfulSync](
                                                              CollectionSyncWaiter<LocalCollectionApplyResult> resume) {
        offExecutor<LocalCollectionApplyResult>(
            [&database = m_database, batch, lastSuccessfulSync, root = m_directory] {
                const SyncConflictResolver resolver;
                auto result = PhoneSyncStateStore(database).applyLocalCollectionBatch(
                    *batch, lastSuccessfulSync,
                    [&](const auto& local, const auto& remote) { return resolver.resolve(local, remote); });
                removeDeletedPhotoFiles(root, result.removedImagePaths);
                return result;
            },
            [this, resume = std::move(resume)](const LocalCollectionApplyResult& result, std::exception_ptr failure) {
                assign(m_applyingRemoteMutation, false);
                if (failure) {
                    resume(std::nullopt, std::make_exception_ptr(reportedFailure(failure)));
                    return;
                }
                if (result.pricingChanges > 0 && m_environment.notifications) {
                    // The posted job holds the notification centre's pointer and not the session,
                    // so it does not depend on the session still being there.
                    auto* notifications = m_environment.notifications;
                    onExecutor([notifications] { notifications->post(NotificationName::collectionDidChange); });
                }
                resume(result, nullptr);
            });
    });
}

// The batch is committed: the files of the photos its tombstones removed go too, never a path outside the personal
// image folders.
void LocalCollectionPeerSession::removeDeletedPhotoFiles(const std::filesystem::path& root,
                                                         const std::vector<std::string>& paths)
{
    for (const auto& path : paths) {
        // Two tests must pass before a deletion: the path has an accepted form, and it resolves
        // against the root.
        if (!LocalCollectionImagePath::isAccepted(path)) {
            continue;
        }
        if (const auto file = StoragePath::resolve(root, path)) {
            std::error_code error;
            if (std::filesystem::remove(*file, error)) {
                CollectionSyncLog::image("removed", "-", 0);
            }
        }
    }
}

// Forgets the batch in all three places readyBatchURL looks, then deletes the file, so it must
// have been read by then. file must not refer to a path held in those fields, since they are
// emptied before its last use.
void LocalCollectionPeerSession::consumeIncomingBatch(const std::filesystem::path& file)
{
    if (const auto id = LocalCollectionSyncProtocol::recordTransferID(file.filename().string())) {
        m_incomingFilesByTransferID.erase(*id);
    }
    m_incomingBatchURL.reset();
    m_incomingBatchBegin.reset();
    markChanged();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

CollectionSyncWait<bool>
LocalCollectionPeerSession::installImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch)
{
    return CollectionSyncWait<bool>(
        [this, batch](CollectionSyncWaiter<bool> done) { runInstallImages(batch, std::move(done)); });
}

LocalCollectionPeerSession::InstallPlan
LocalCollectionPeerSession::planImageInstall(SQLiteDatabase& database, const std::filesystem::path& root,
                                             const std::vector<LocalCollectionImageDescriptor>& images,
                                             const std::set<std::string>& received)
{
    std::map<std::string, std::string> winning;
    for (const auto& local : PhoneSyncStateStore(database).localCollectionPersonalImages()) {
        winning[local.relativePath] = local.checksum;
    }
    // A file that cannot be hashed must not end the whole plan.
    const auto hashOf = [](const std::filesystem::path& file) {
        try {
            return Checksum::sha256File(file);
        } catch (const std::exception&) {
            return std::string();
        }
    };
    InstallPlan plan;
    for (const auto& image : images) {
        const auto target = root / image.relativePath;
        std::error_code error;
        const bool exists = std::filesystem::exists(target, error);
        const auto found = winning.find(image.relativePath);
        if (found != winning.end() && exists) {
            const auto local = hashOf(target);
            // The local photo wins when its file still matches the database and the batch brings
            // another one. With aa recorded and on disk, an incoming bb is skipped; if the file
            // hashes to cc instead, bb goes on to the tests below.
            if (!local.empty() && local == found->second && found->second != image.checksum) {
                CollectionSyncLog::image("skipped-not-applied", CollectionSyncLines::prefix(image.checksum, 8), 0);
                continue;
            }
        }
        // Already noted by noteInstalledImages, so it is not fetched again.
        if (received.contains(image.checksum)) {
            continue;
        }
        if (exists) {
            // A file with the right content needs no transfer, even when the database has no entry
            // for its path.
            if (hashOf(target) == image.checksum) {
                continue;
            }
            CollectionSyncLog::image("stale-file", CollectionSyncLines::prefix(image.checksum, 8),
                                     CatalogArtifactLifecycle::fileSize(target));
        }
        plan.install.push_back(image);
    }
    return plan;
}

CollectionSyncTask
LocalCollectionPeerSession::runInstallImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                             CollectionSyncWaiter<bool> done)
{
    std::exception_ptr failure;
    try {
        const auto records = std::int64_t(batch->recordCount());
        const auto listed = std::int64_t(batch->images().size());
        publishProgress("images", std::max(m_progress.recordsCompleted, records),
                        std::max(m_progress.recordsTotal, records), m_progress.imagesCompleted,
                        std::max(m_progress.imagesTotal, listed));
        auto planStep = onBackground<InstallPlan>(
            [&database = m_database, root = m_directory, images = batch->images(), received = m_receivedImageHashes] {
                return planImageInstall(database, root, images, received);
            });
        const auto plan = co_await planStep;
        const auto& install = plan.install;
        // Of 10 listed images with 3 to install, 7 count as skipped.
        assign(m_lastImagesSkipped, std::max<std::int64_t>(listed - std::int64_t(install.size()), 0));
        assign(m_lastImagesTransferred, std::int64_t{0});
        std::set<std::string> installing;
        for (const auto& image : install) {
            installing.insert(image.checksum);
        }
        for (const auto& image : batch->images()) {
            if (!installing.contains(image.checksum)) {
                CollectionSyncLog::image("skipped-hash", CollectionSyncLines::prefix(image.checksum, 8), 0);
            }
        }
        // A copy pushed with the batch and already received whole is installed from where it waits; only the images
        // still missing are asked for, and the sender sends none twice, a pushed one included.
        std::vector<std::string> hashes;
        for (const auto& image : install) {
            if (!m_incomingImagesByChecksum.contains(image.checksum)) {
                hashes.push_back(image.checksum);
            }
        }
        if (!hashes.empty()) {
            // Each request is answered on its own, so a long list goes as several that each fit a frame.
            for (const auto& message : LocalCollectionSyncLimits::imagesNeededMessages(hashes)) {
                m_session.transport().sendCollection(message);
            }
            CollectionSyncLog::image("requested", std::to_string(hashes.size()), 0);
        }
        // The received files go into place a group at a time: one background job verifies and stores a whole group,
        // with one flush for all of it. A group ends before a file that is still to come, so nothing received waits
        // on the link.
        std::vector<ReceivedImage> group;
        std::set<std::string> grouped;
        std::int64_t groupBytes = 0;
        std::exception_ptr stopped;
        for (const auto& image : install) {
            // 600 small images that have all arrived go as groups of 256, 256 and 88. A repeated
            // checksum also closes the group, because stageImage names its staging file after the
            // checksum and two in one group would share it.
            if (!group.empty() &&
                (group.size() >= receivedImagesPerStore || groupBytes >= receivedBytesPerStore ||
                 grouped.contains(image.checksum) || !m_incomingImagesByChecksum.contains(image.checksum))) {
                auto storeStep = storeReceivedImages(std::move(group));
                co_await storeStep;
                // A moved-from vector has no promised content, so it is cleared before it is used
                // again.
                group.clear();
                grouped.clear();
                groupBytes = 0;
            }
            try {
                // A parked file comes back at once. A real wait happens only with an empty group,
                // since the test above stores the group first when this image has not arrived.
                auto fileStep = imageFile(image.checksum);
                const auto file = co_await fileStep;
                group.push_back({image, file});
            } catch (...) {
                stopped = std::current_exception();
                break;
            }
            grouped.insert(image.checksum);
            groupBytes += std::max<std::int64_t>(CatalogArtifactLifecycle::fileSize(group.back().file), 0);
        }
        // The images received before a failed wait are still installed and counted.
        if (!group.empty()) {
            try {
                auto storeStep = storeReceivedImages(std::move(group));
                co_await storeStep;
            } catch (...) {
                // The failed wait came first and is the one reported; a failure to store this last
                // group is thrown only when there was no other.
                if (!stopped) {
                    throw;
                }
            }
        }
        if (stopped) {
            std::rethrow_exception(stopped);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    failure ? done(std::nullopt, failure) : done(true, nullptr);
}

CollectionSyncWait<std::filesystem::path> LocalCollectionPeerSession::imageFile(std::string checksum)
{
    return CollectionSyncWait<std::filesystem::path>(
        [this, checksum](FileWaiter resume) { waitForImageFile(checksum, std::move(resume)); });
}

LocalCollectionPeerSession::StagedImage
LocalCollectionPeerSession::stageImage(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                       const LocalCollectionImageDescriptor& image,
                                       const std::filesystem::path& received)
{
    // The received resource goes once it is staged or refused.
    struct RemoveReceived {
        // Holds a reference, so the path must outlive this guard; the destructor deletes the file
        // on return and on each throw below.
        const std::filesystem::path& file;
        ~RemoveReceived()
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } removeReceived{received};
    const auto size = CatalogArtifactLifecycle::fileSize(received);
    // Tested before the file is read, so an oversized one is not loaded into memory.
    if (size > LocalCollectionSyncLimits::maximumImageBytes) {
        CollectionSyncLog::failure("checksumMismatch", "image oversized actualBytes=" + std::to_string(size));
        throw LocalCollectionSyncError(SyncErrorKind::checksumMismatch);
    }
    // The path comes from the peer's batch. It is tested before a staging file is written, and the
    // resolved value is not needed here.
    if (!StoragePath::resolve(imageCache.rootURL(), image.relativePath)) {
        CollectionSyncLog::failure("malformedMessage", "image-path");
        throw LocalCollectionSyncError(SyncErrorKind::malformedMessage);
    }
    const auto contents = readFileContents(received);
    if (!contents) {
        throw std::filesystem::filesystem_error("Could not read a received image", received,
                                                std::make_error_code(std::errc::io_error));
    }
    // Hashed from the bytes in memory, which are also the ones written below, so what was checked
    // is what is staged.
    const auto checksum = Checksum::sha256(*contents);
    const auto received16 = CollectionSyncLines::prefix(checksum, 16);
    const auto actualBytes = std::int64_t(contents->size());
    if (checksum != image.checksum) {
        CollectionSyncLog::image("checksum-mismatch", CollectionSyncLines::prefix(checksum, 8), actualBytes);
        CollectionSyncLog::failure("checksumMismatch",
                                   "image expected=" + CollectionSyncLines::prefix(image.checksum, 16) +
                                       " actual=" + received16 + " expectedBytes=" + std::to_string(image.byteCount) +
                                       " actualBytes=" + std::to_string(actualBytes));
        throw LocalCollectionSyncError(SyncErrorKind::checksumMismatch);
    }
    CollectionSyncLog::image("verified", CollectionSyncLines::prefix(checksum, 8), actualBytes);
    // A size below 1 counts as not given and is not compared. With 4999 listed, 5000 bytes
    // received are refused even though the checksum fits.
    if (image.byteCount >= 1 && image.byteCount != actualBytes) {
        throw LocalCollectionSyncError(SyncErrorKind::checksumMismatch);
    }
    // The staging file itself is moved into place once flushed; the session's clean-up removes any a crash leaves.
    const auto staging = directory / ("incoming-image-" + image.checksum);
    AtomicFile file(staging);
    file.write(*contents);
    file.commitWithoutFlush();
    // The bytes are held by a shared pointer, so passing the staged image on copies a pointer and
    // not the content.
    return {image, staging, std::make_shared<const std::vector<std::uint8_t>>(contents->begin(), contents->end())};
}

LocalCollectionPeerSession::StoredImages
LocalCollectionPeerSession::storeImages(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                        const std::vector<ReceivedImage>& received)
{
    StoredImages outcome;
    // Declared outside the try block, so the handler knows which file was refused.
    std::size_t index = 0;
    try {
        for (; index < received.size(); ++index) {
            outcome.stored.push_back(stageImage(imageCache, directory, received[index].image, received[index].file));
        }
    } catch (...) {
        // The images before the one refused are still stored; the received files after it go unread.
        outcome.failure = std::current_exception();
        // Starts one further on, as stageImage has already removed the refused file. If the third
        // of five is refused, the first two stay staged and the fourth and fifth are deleted.
        for (++index; index < received.size(); ++index) {
            std::error_code ignored;
            std::filesystem::remove(received[index].file, ignored);
        }
    }
    if (outcome.stored.empty()) {
        return outcome;
    }
    // Reached even after a refusal, so stored images and a failure can come back together.
    std::vector<ImageCacheManager::FinishedLocalFile> files;
    for (const auto& image : outcome.stored) {
        files.push_back({image.staging, image.image.relativePath, image.bytes});
    }
    try {
        imageCache.storeLocalFiles(files);
    } catch (...) {
        for (const auto& image : outcome.stored) {
            std::error_code ignored;
            std::filesystem::remove(image.staging, ignored);
        }
        // If the cache cannot store the group, none of it is counted, and a refusal met earlier
        // stays the failure that is reported.
        outcome.stored.clear();
        if (!outcome.failure) {
            outcome.failure = std::current_exception();
        }
    }
    return outcome;
}

CollectionSyncWait<bool> LocalCollectionPeerSession::storeReceivedImages(std::vector<ReceivedImage> received)
{
    return CollectionSyncWait<bool>([this, received = std::move(received)](CollectionSyncWaiter<bool> done) {
        // The job gets copies of the list and directory and a reference to the cache, which must
        // outlive it.
        offExecutor<StoredImages>([&imageCache = m_imageCache, directory = m_directory,
                                   received] { return storeImages(imageCache, directory, received); },
                                  [this, generation = m_transferGeneration,
                                   done = std::move(done)](const StoredImages& outcome, std::exception_ptr failure) {
                                      // A run that ended meanwhile keeps the counts and progress it ended with.
                                      if (generation != m_transferGeneration || !isActive()) {
                                          // The files may already be in place by now, but they are
                                          // not counted.
                                          done(std::nullopt, std::make_exception_ptr(LocalCollectionSyncError(
                                                                 SyncErrorKind::transferInterrupted)));
                                          return;
                                      }
                                      // Counted before the failure is passed on, so images stored
                                      // ahead of a refused one still show in the progress.
                                      noteInstalledImages(outcome.stored);
                                      failure = failure ? failure : outcome.failure;
                                      failure ? done(std::nullopt, failure) : done(true, nullptr);
                                  });
    });
}

void LocalCollectionPeerSession::noteInstalledImages(const std::vector<StagedImage>& stored)
{
    for (const auto& image : stored) {
        m_receivedImageHashes.insert(image.image.checksum);
        CollectionSyncLog::image("installed", CollectionSyncLines::prefix(image.image.checksum, 8),
                                 std::int64_t(image.bytes->size()));
        // Progress moves once per image: with 4 installed before, a group of 3 publishes 5, 6 and
        // 7.
        const auto installed = m_lastImagesTransferred + 1;
        assign(m_lastImagesTransferred, installed);
        publishProgress("images", m_progress.recordsCompleted, m_progress.recordsTotal, installed,
                        m_progress.imagesTotal);
    }
}

} // namespace tessavane
