/*
 * Receives one batch of a peer's collection: it notes the announcement, checks and decodes the
 * batch file, applies the records to the database and puts the listed images in place. The steps
 * build on each other: decoding needs the announcement, and the image plan reads the image rows as
 * the apply left them. Blocking work is handed to the scheduler in static functions that get the
 * stores as arguments, while progress, facts and counts are changed outside those jobs. Callers
 * await the returned waits, whose failures arrive as exceptions.
 */
#include "services/phone_collection_sync/local_collection_batch_receiver.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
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
#include "services/cloud_sync/sync_conflict_resolver.h"
#include "services/images/image_cache_manager.h"
#include "services/phone_collection_sync/local_collection_incoming_files.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_session_state.h"
#include "services/phone_collection_sync/local_collection_sync_ending.h"

#include <algorithm>
#include <map>

namespace tessavane {
namespace {

using SyncPhase = LocalCollectionSyncSessionPhase;
using SyncErrorKind = LocalCollectionSyncError::Kind;

// The received images stored at once: one flush covers them, and their bytes held for the memory tier stay bounded.
constexpr std::size_t receivedImagesPerStore = 256;
// 32 << 20 is 33,554,432 bytes. The limit is tested before the next image joins a group, so a
// group may pass it by the size of its last image.
constexpr std::int64_t receivedBytesPerStore = 32 << 20;

} // namespace

LocalCollectionBatchReceiver::LocalCollectionBatchReceiver(Parts parts, Stores stores)
    : m_parts(parts)
    , m_stores(std::move(stores))
{
}

// Takes the announcement that comes before the batch itself. What it stores about size and
// checksum is what decodeBatch later holds the received file against.
void LocalCollectionBatchReceiver::acceptBatchBegin(const LocalCollectionBatchBeginPayload& begin)
{
    auto& state = m_parts.state;
    m_parts.files.announceBatch(begin);
    state.assign(m_parts.facts.inboundBatchTransferID, std::optional<UUID>(begin.transferID));
    state.setReceiving(true);
    state.assign(m_parts.facts.hasStartedBatchExchange, true);
    state.setPhase(SyncPhase::transferring);
    // The record total is known from the announcement, so progress starts at 0 of that number. The
    // image totals stay 0 until the batch is decoded.
    state.beginProgressStep("receiving", 0, begin.recordCount, 0, 0);
    CollectionSyncLines::resource("begin", begin.transferID, begin.byteCount,
                                  CollectionSyncLines::prefix(begin.checksum, 16));
    CollectionSyncLog::session(state.activeSyncTransferID(), "TRANSFERRING",
                               "batch=" + CollectionSyncLines::prefix(begin.transferID.uuidString(), 8));
    CollectionSyncLines::metadata("receive-begin", begin.recordCount, begin.byteCount,
                                  CollectionSyncLines::prefix(begin.checksum, 8));
    // Comes last, so that a step resumed from here finds the phase, the facts and the progress
    // already set.
    m_parts.files.resumeBatchWaiterIfReady();
}

CollectionSyncWait<std::shared_ptr<const LocalCollectionReceivedBatch>>
LocalCollectionBatchReceiver::decodeBatch(const std::filesystem::path& file)
{
    // Without an announcement there is no size or checksum to compare with, so this throws at the
    // call itself and not through the returned wait.
    const auto& announced = m_parts.files.batchBegin();
    if (!announced) {
        CollectionSyncLog::failure("malformedMessage", "missing-batch-begin");
        throw LocalCollectionSyncError(SyncErrorKind::malformedMessage);
    }
    // Copied out of the announcement, so the background job does not reach into the session's
    // files object.
    const LocalCollectionPayloadVerifier::Receipt expected{announced->transferID, announced->byteCount,
                                                           announced->checksum};
    return m_parts.scheduler.onBackground<std::shared_ptr<const LocalCollectionReceivedBatch>>([file, expected] {
        // The reader takes what the verifier returns, so decoding does not start before the check
        // has finished.
        return LocalCollectionPayloadVerifier::read(LocalCollectionPayloadVerifier::verify(file, expected));
    });
}

CollectionSyncWait<LocalCollectionApplyResult>
LocalCollectionBatchReceiver::applyInboundBatch(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                                std::optional<Timestamp> lastSuccessfulSync)
{
    // Set at the call and cleared in the completion, on success and on failure alike, so the flag
    // covers the whole time the remote records are being written.
    m_parts.state.assign(m_parts.facts.applyingRemoteMutation, true);
    return CollectionSyncWait<LocalCollectionApplyResult>([this, batch, lastSuccessfulSync](
                                                              CollectionSyncWaiter<LocalCollectionApplyResult> resume) {
        m_parts.scheduler.offExecutor<LocalCollectionApplyResult>(
            [&database = m_stores.database, batch, lastSuccessfulSync, root = m_stores.directory] {
                const SyncConflictResolver resolver;
                auto result = PhoneSyncStateStore(database).applyLocalCollectionBatch(
                    *batch, lastSuccessfulSync,
                    [&](const auto& local, const auto& remote) { return resolver.resolve(local, remote); });
                // Follows the apply in the same job: if the apply throws, this line is not reached
                // and the photo files stay with their rows.
                removeDeletedPhotoFiles(root, result.removedImagePaths);
                return result;
            },
            [this, resume = std::move(resume)](const LocalCollectionApplyResult& result, std::exception_ptr failure) {
                m_parts.state.assign(m_parts.facts.applyingRemoteMutation, false);
                if (failure) {
                    // The waiter gets either an error or a value. The error passes through
                    // reportedFailure first, and the return keeps the success path from calling
                    // the waiter a second time.
                    resume(std::nullopt, std::make_exception_ptr(LocalCollectionSyncEnding::reportedFailure(failure)));
                    return;
                }
                if (result.pricingChanges > 0 && m_stores.notifications) {
                    // The pointer is copied to a local so that the posted job holds it directly
                    // and does not need the receiver.
                    auto* notifications = m_stores.notifications;
                    m_parts.scheduler.onExecutor(
                        [notifications] { notifications->post(NotificationName::collectionDidChange); });
                }
                resume(result, nullptr);
            });
    });
}

// The batch is committed: the files of the photos its tombstones removed go too, never a path outside the personal
// image folders.
void LocalCollectionBatchReceiver::removeDeletedPhotoFiles(const std::filesystem::path& root,
                                                           const std::vector<std::string>& paths)
{
    for (const auto& path : paths) {
        // A path has to pass two tests, the accepted form of an image path and the resolution
        // below the root, before a file is deleted. A path that fails one is skipped and the rest
        // go on.
        if (!LocalCollectionImagePath::isAccepted(path)) {
            continue;
        }
        if (const auto file = StoragePath::resolve(root, path)) {
            std::error_code error;
            // A file already gone returns false and is not logged. An error is dropped, because
            // the batch is committed and a leftover file must not make it fail.
            if (std::filesystem::remove(*file, error)) {
                CollectionSyncLog::image("removed", "-", 0);
            }
        }
    }
}

CollectionSyncWait<bool>
LocalCollectionBatchReceiver::installImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch)
{
    // The coroutine starts when the wait is awaited, not when this method is called. The captured
    // pointer keeps the batch alive until then.
    return CollectionSyncWait<bool>(
        [this, batch](CollectionSyncWaiter<bool> done) { runInstallImages(batch, std::move(done)); });
}

// Picks the listed images whose file still has to be put in place. It runs in the background, so
// it works on its arguments alone and gets the installed hashes as a copy.
LocalCollectionBatchReceiver::InstallPlan
LocalCollectionBatchReceiver::planImageInstall(SQLiteDatabase& database, const std::filesystem::path& root,
                                               const std::vector<LocalCollectionImageDescriptor>& images,
                                               const std::set<std::string>& received)
{
    // Maps each image path to the checksum its row holds now. After the apply this tells which
    // side's version won, since the conflicts are resolved by then.
    std::map<std::string, std::string> winning;
    for (const auto& local : PhoneSyncStateStore(database).localCollectionPersonalImages()) {
        winning[local.relativePath] = local.checksum;
    }
    // A file that cannot be read must not end the whole plan, so the exception stops here and the
    // file is not taken for a match.
    const auto hashOf = [](const std::filesystem::path& file) {
        try {
            return Checksum::sha256File(file);
        } catch (const std::exception&) {
            return std::string();
        }
    };
    InstallPlan plan;
    for (const auto& image : images) {
        const auto found = winning.find(image.relativePath);
        // A listed file that no image row here names would lie on disk named by nothing.
        if (found == winning.end()) {
            CollectionSyncLog::image("skipped-unnamed", CollectionSyncLines::prefix(image.checksum, 8), 0);
            continue;
        }
        const auto target = root / image.relativePath;
        std::error_code error;
        const bool exists = std::filesystem::exists(target, error);
        if (exists) {
            const auto local = hashOf(target);
            // The local version won: if the row and the file on disk both have checksum A while
            // the batch lists B, installing B would replace the picture that the row names.
            if (!local.empty() && local == found->second && found->second != image.checksum) {
                CollectionSyncLog::image("skipped-not-applied", CollectionSyncLines::prefix(image.checksum, 8), 0);
                continue;
            }
        }
        // Tested ahead of the second hashing, so an image already installed in this session is not
        // read from disk again.
        if (received.contains(image.checksum)) {
            continue;
        }
        if (exists) {
            // The file already holds the listed bytes, so fetching it again would change nothing.
            // With other bytes it is logged as stale and goes on to the install list.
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

void LocalCollectionBatchReceiver::requestMissingImages(const std::vector<LocalCollectionImageDescriptor>& install)
{
    // A copy pushed with the batch and already received whole is installed from where it waits; only the images
    // still missing are asked for, and the sender sends none twice, a pushed one included.
    std::vector<std::string> hashes;
    for (const auto& image : install) {
        if (!m_parts.files.hasParkedImage(image.checksum)) {
            hashes.push_back(image.checksum);
        }
    }
    if (!hashes.empty()) {
        // Each request is answered on its own, so a long list goes as several that each fit a frame.
        for (const auto& message : LocalCollectionSyncLimits::imagesNeededMessages(hashes)) {
            m_parts.channel.send(message);
        }
        CollectionSyncLog::image("requested", std::to_string(hashes.size()), 0);
    }
}

// Plans the install, asks for what is missing and stores the files in groups as they arrive.
// Failures are collected in one variable, because an exception leaving a CollectionSyncTask ends
// the program.
CollectionSyncTask
LocalCollectionBatchReceiver::runInstallImages(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                               CollectionSyncWaiter<bool> done)
{
    auto& state = m_parts.state;
    auto& files = m_parts.files;
    std::exception_ptr failure;
    try {
        const auto records = std::int64_t(batch->recordCount());
        const auto listed = std::int64_t(batch->images().size());
        // Taking the larger value keeps the progress from running backwards: with 40 records
        // already shown as done and 25 in this batch, it stays at 40.
        state.publishProgress("images", std::max(state.progress().recordsCompleted, records),
                              std::max(state.progress().recordsTotal, records), state.progress().imagesCompleted,
                              std::max(state.progress().imagesTotal, listed));
        auto planStep = m_parts.scheduler.onBackground<InstallPlan>(
            [&database = m_stores.database, root = m_stores.directory, images = batch->images(),
             received = files.installedImageHashes()] { return planImageInstall(database, root, images, received); });
        // The result is written into planStep while the task is suspended, so that object has to
        // live until the task goes on.
        const auto plan = co_await planStep;
        const auto& install = plan.install;
        // With 10 images listed and 4 to install, 6 count as skipped. The transferred count
        // restarts at 0 and rises in noteInstalledImages as the groups are stored.
        state.setImagesSkipped(std::max<std::int64_t>(listed - std::int64_t(install.size()), 0));
        state.setImagesTransferred(0);
        std::set<std::string> installing;
        for (const auto& image : install) {
            installing.insert(image.checksum);
        }
        for (const auto& image : batch->images()) {
            if (!installing.contains(image.checksum)) {
                CollectionSyncLog::image("skipped-hash", CollectionSyncLines::prefix(image.checksum, 8), 0);
            }
        }
        // Has to come before the first wait for a file: an image that was neither pushed nor asked
        // for would not arrive, and the wait would have nothing to end it.
        requestMissingImages(install);
        // The received files go into place a group at a time: one background job verifies and stores a whole group,
        // with one flush for all of it. A group ends before a file that is still to come, so nothing received waits
        // on the link.
        std::vector<ReceivedImage> group;
        std::set<std::string> grouped;
        std::int64_t groupBytes = 0;
        std::exception_ptr stopped;
        for (const auto& image : install) {
            // A repeated checksum ends the group as well, because staging files are named by
            // checksum and two such images would share one. With 300 small images already received
            // and no repeats, the groups hold 256 and 44.
            if (!group.empty() && (group.size() >= receivedImagesPerStore || groupBytes >= receivedBytesPerStore ||
                                   grouped.contains(image.checksum) || !files.hasParkedImage(image.checksum))) {
                auto storeStep = storeReceivedImages(std::move(group));
                co_await storeStep;
                // The vector was moved from, so it is cleared to a known empty state before it is
                // filled again.
                group.clear();
                grouped.clear();
                groupBytes = 0;
            }
            try {
                auto fileStep = files.imageFile(image.checksum);
                const auto file = co_await fileStep;
                group.push_back({image, file});
            } catch (...) {
                // Kept for later because co_await is not allowed inside a catch block, and the
                // group gathered so far still has to be stored after the loop.
                stopped = std::current_exception();
                break;
            }
            grouped.insert(image.checksum);
            // Floored at zero, so a negative size cannot lower the running total of the group.
            groupBytes += std::max<std::int64_t>(CatalogArtifactLifecycle::fileSize(group.back().file), 0);
        }
        // The images received before a failed wait are still installed and counted.
        if (!group.empty()) {
            try {
                auto storeStep = storeReceivedImages(std::move(group));
                co_await storeStep;
            } catch (...) {
                // When a wait has already failed, that first error is the one reported, and an
                // error from storing the last group is dropped in its favour.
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
    // Placed after the try block, so the waiter is called once, with a value or with the error,
    // and an exception raised by the call is not mistaken for a failure of the install.
    failure ? done(std::nullopt, failure) : done(true, nullptr);
}

// Waits for the listed images not yet installed and throws their files away, so that the push is
// taken in to its end.
CollectionSyncWait<bool>
LocalCollectionBatchReceiver::receiveRestOfPush(std::shared_ptr<const LocalCollectionReceivedBatch> batch)
{
    return CollectionSyncWait<bool>(
        [this, batch](CollectionSyncWaiter<bool> done) { runReceiveRestOfPush(batch, std::move(done)); });
}

CollectionSyncTask
LocalCollectionBatchReceiver::runReceiveRestOfPush(std::shared_ptr<const LocalCollectionReceivedBatch> batch,
                                                   CollectionSyncWaiter<bool> done)
{
    auto& files = m_parts.files;
    std::exception_ptr failure;
    try {
        // A set, so an image listed under two paths is waited for once. It is filled before the
        // first wait, and the loop below does not depend on the installed hashes changing
        // meanwhile.
        std::set<std::string> rest;
        for (const auto& image : batch->images()) {
            if (!files.installedImageHashes().contains(image.checksum)) {
                rest.insert(image.checksum);
            }
        }
        // Waited for, never asked for: the responder pushes every image it lists, and one asked for while it is
        // merely next in the responder's queue would cross twice.
        for (const auto& checksum : rest) {
            auto fileStep = files.imageFile(checksum);
            const auto file = co_await fileStep;
            std::error_code ignored;
            // The file is deleted unread because its image is not needed here. An error in
            // deleting it does not stop the wait for the others.
            std::filesystem::remove(file, ignored);
            CollectionSyncLog::image("dropped-unneeded", CollectionSyncLines::prefix(checksum, 8), 0);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    failure ? done(std::nullopt, failure) : done(true, nullptr);
}

// Checks one received image and writes it to a staging file. The tests run from cheap to costly,
// and a refused image throws before anything is staged.
LocalCollectionBatchReceiver::StagedImage
LocalCollectionBatchReceiver::stageImage(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                         const LocalCollectionImageDescriptor& image,
                                         const std::filesystem::path& received)
{
    // The received resource goes once it is staged or refused.
    struct RemoveReceived {
        const std::filesystem::path& file;
        // The destructor also runs when a check below throws, so a refused file does not stay
        // behind.
        ~RemoveReceived()
        {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    } removeReceived{received};
    // The size is read from the file system first, so an oversized file is refused before its
    // contents are loaded into memory.
    const auto size = CatalogArtifactLifecycle::fileSize(received);
    if (size > LocalCollectionSyncLimits::maximumImageBytes) {
        CollectionSyncLog::failure("checksumMismatch", "image oversized actualBytes=" + std::to_string(size));
        throw LocalCollectionSyncError(SyncErrorKind::checksumMismatch);
    }
    // Only whether the path resolves below the cache's root matters here. The relative path itself
    // is handed to the cache later.
    if (!StoragePath::resolve(imageCache.rootURL(), image.relativePath)) {
        CollectionSyncLog::failure("malformedMessage", "image-path");
        throw LocalCollectionSyncError(SyncErrorKind::malformedMessage);
    }
    const auto contents = readFileContents(received);
    if (!contents) {
        throw std::filesystem::filesystem_error("Could not read a received image", received,
                                                std::make_error_code(std::errc::io_error));
    }
    // The hash is taken over the bytes in memory, and those same bytes are staged and passed on,
    // so what is stored is exactly what was checked.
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
    // A listed size below 1 is treated as not given, and the checksum alone decides. Otherwise the
    // sizes must agree even though the checksum already matched.
    if (image.byteCount >= 1 && image.byteCount != actualBytes) {
        throw LocalCollectionSyncError(SyncErrorKind::checksumMismatch);
    }
    // The staging file itself is moved into place once flushed; the session's clean-up removes any a crash leaves.
    const auto staging = directory / ("incoming-image-" + image.checksum);
    AtomicFile file(staging);
    file.write(*contents);
    // The flush is left to the store step, where one covers the whole group instead of one for
    // each image.
    file.commitWithoutFlush();
    return {image, staging, std::make_shared<const std::vector<std::uint8_t>>(contents->begin(), contents->end())};
}

// Stages a group and stores what was staged in one call. It reports a failure inside the outcome
// instead of throwing it, so the caller also learns which images were stored.
LocalCollectionBatchReceiver::StoredImages
LocalCollectionBatchReceiver::storeImages(ImageCacheManager& imageCache, const std::filesystem::path& directory,
                                          const std::vector<ReceivedImage>& received)
{
    StoredImages outcome;
    // Declared outside the try so that the handler knows where staging stopped. If the third of 5
    // is refused, index is 2: images 0 and 1 are still stored, stageImage has removed the file of
    // 2, and the handler removes those of 3 and 4.
    std::size_t index = 0;
    try {
        for (; index < received.size(); ++index) {
            outcome.stored.push_back(stageImage(imageCache, directory, received[index].image, received[index].file));
        }
    } catch (...) {
        // The images before the one refused are still stored; the received files after it go unread.
        outcome.failure = std::current_exception();
        for (++index; index < received.size(); ++index) {
            std::error_code ignored;
            std::filesystem::remove(received[index].file, ignored);
        }
    }
    // Happens when the first image was refused or the group was empty. There is nothing to flush,
    // and a failure travels in the outcome.
    if (outcome.stored.empty()) {
        return outcome;
    }
    std::vector<ImageCacheManager::FinishedLocalFile> files;
    for (const auto& image : outcome.stored) {
        files.push_back({image.staging, image.image.relativePath, image.bytes});
    }
    try {
        imageCache.storeLocalFiles(files);
    } catch (...) {
        // A failed store is treated as a failure of the whole group: its staging files are removed
        // and none of its images is reported as stored.
        for (const auto& image : outcome.stored) {
            std::error_code ignored;
            std::filesystem::remove(image.staging, ignored);
        }
        outcome.stored.clear();
        // An image refused earlier keeps its error, so the outcome carries the first thing that
        // went wrong.
        if (!outcome.failure) {
            outcome.failure = std::current_exception();
        }
    }
    return outcome;
}

CollectionSyncWait<bool> LocalCollectionBatchReceiver::storeReceivedImages(std::vector<ReceivedImage> received)
{
    return CollectionSyncWait<bool>([this, received = std::move(received)](CollectionSyncWaiter<bool> done) {
        auto& state = m_parts.state;
        // The transfer generation is noted as the job is handed over and compared when it
        // completes, which is how a completion recognises that its run has ended.
        m_parts.scheduler.offExecutor<StoredImages>(
            [&imageCache = m_stores.imageCache, directory = m_stores.directory, received] {
                return storeImages(imageCache, directory, received);
            },
            [this, &state, generation = state.transferGeneration(),
             done = std::move(done)](const StoredImages& outcome, std::exception_ptr failure) {
                // A run that ended meanwhile keeps the counts and progress it ended with.
                if (generation != state.transferGeneration() || !state.isActive()) {
                    // The waiter still has to be called, or the install task would stay suspended.
                    // It gets an interruption as its error, and the counts are left alone.
                    done(std::nullopt,
                         std::make_exception_ptr(LocalCollectionSyncError(SyncErrorKind::transferInterrupted)));
                    return;
                }
                // Comes before the failure is passed on, so the images of a group that were stored
                // still count when another one was refused.
                noteInstalledImages(outcome.stored);
                // An exception of the job itself comes first, then the failure recorded in the
                // outcome.
                failure = failure ? failure : outcome.failure;
                failure ? done(std::nullopt, failure) : done(true, nullptr);
            });
    });
}

void LocalCollectionBatchReceiver::noteInstalledImages(const std::vector<StagedImage>& stored)
{
    auto& state = m_parts.state;
    for (const auto& image : stored) {
        m_parts.files.noteInstalledImage(image.image.checksum);
        CollectionSyncLog::image("installed", CollectionSyncLines::prefix(image.image.checksum, 8),
                                 std::int64_t(image.bytes->size()));
        // Counts up image by image although the group was stored at once: with 4 installed before
        // and a group of 3, progress is published as 5, 6 and 7.
        const auto installed = state.lastImagesTransferred() + 1;
        state.setImagesTransferred(installed);
        state.publishProgress("images", state.progress().recordsCompleted, state.progress().recordsTotal, installed,
                              state.progress().imagesTotal);
    }
}

} // namespace tessavane
