/*
 * Sends the local collection to the sync peer: a snapshot is read, its images are hashed, its
 * records are staged into one file, and that file goes out between a begin and an end message,
 * followed by the listed images one at a time. Database reads, checksums and staging run on the
 * scheduler's background runner; state changes and channel sends happen in the coroutines between
 * those steps. Each wait ends with either a value or an exception. The push leaves behind the list
 * of images sent and the set of checksums already given, and sendImages answers later requests
 * from these two alone.
 */
#include "services/phone_collection_sync/local_collection_batch_sender.h"

#include "data/catalog_distribution/catalog_artifact_lifecycle.h"
#include "data/stores/phone_collection_sync/local_collection_batch_snapshot.h"
#include "data/stores/phone_collection_sync/phone_sync_state_store.h"
#include "foundation/checksum/checksum.h"
#include "models/phone_collection_sync/collection_sync_log.h"
#include "models/phone_collection_sync/local_collection_sync_envelope.h"
#include "models/phone_collection_sync/local_collection_sync_limits.h"
#include "services/phone_collection_sync/local_collection_payload_verifier.h"
#include "services/phone_collection_sync/local_collection_peer_channel.h"
#include "services/phone_collection_sync/local_collection_peer_session_parts.h"
#include "services/phone_collection_sync/local_collection_run_facts.h"
#include "services/phone_collection_sync/local_collection_session_scheduler.h"
#include "services/phone_collection_sync/local_collection_session_state.h"
#include "services/phone_collection_sync/local_collection_sync_ending.h"
#include "services/phone_collection_sync/outgoing_image_facts.h"

#include <algorithm>
#include <sched.h>
#include <thread>
#include <unordered_set>

namespace tessavane {
namespace {

using SyncErrorKind = LocalCollectionSyncError::Kind;

// A listed image file's presence, size and checksum, or why it could not be read.
struct ImageDigest {
    // verifiedImages reads the pair in a fixed order: a failure is rethrown, an absent digest
    // means the image is missing, and a digest whose sha256 is empty marks the image as invalid.
    std::optional<Checksum::SizedFileDigest> digest;
    std::exception_ptr failure;
};

// Below this many images one thread hashes them all.
constexpr std::size_t parallelImageDigestMinimum = 64;

// Counts the cores in this process's affinity mask, which can be fewer than the machine has, and
// clamps the count to 1..most: with most = 4, a mask of 8 cores gives 4 and a mask of 2 gives 2. A
// failed query gives 1, so the caller then hashes on its own thread alone. The value for most must
// be at least 1, as std::clamp needs ordered bounds.
std::size_t usableCores(std::size_t most)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return 1;
    }
    return std::clamp<std::size_t>(std::size_t(CPU_COUNT(&allowed)), 1, most);
}

// Returns one entry per descriptor at the same index, whichever thread filled it, so the caller
// can pair the two lists by position.
std::vector<ImageDigest> imageDigests(const std::vector<LocalCollectionImageDescriptor>& descriptors,
                                      const std::filesystem::path& root)
{
    // Sized before a thread starts, so the vector never reallocates while threads write into it;
    // each index belongs to one thread, which is why no lock is needed.
    std::vector<ImageDigest> digests(descriptors.size());
    // One opening of each file gives its presence, size and checksum; a failure is kept for its place in the list.
    const auto hashRange = [&](std::size_t first, std::size_t stride) {
        // Each thread steps through the list by the number of threads: with 4 threads, first = 1
        // takes indexes 1, 5, 9 and so on. The ranges never overlap and together cover the list;
        // with a stride of 1 the single thread takes everything.
        for (auto index = first; index < descriptors.size(); index += stride) {
            try {
                digests[index].digest = Checksum::sha256FileWithin(root / descriptors[index].relativePath, 1,
                                                                   LocalCollectionSyncLimits::maximumImageBytes);
            } catch (...) {
                // An exception that left a thread's function would end the process, so it is
                // parked in the entry instead, and the thread goes on with its remaining images.
                digests[index].failure = std::current_exception();
            }
        }
    };
    // A long list is hashed on the cores this process may use, a few at most; each thread ends before the list goes.
    const auto threads = descriptors.size() < parallelImageDigestMinimum ? std::size_t(1) : usableCores(4);
    std::vector<std::jthread> helpers;
    for (std::size_t first = 1; first < threads; ++first) {
        // The thread's own first is captured by value because the loop variable changes while
        // threads run. The rest is captured by reference, so these locals have to outlive the
        // helpers.
        helpers.emplace_back([&, first] { hashRange(first, threads); });
    }
    // The calling thread takes share 0 itself, so 4 threads means 3 helpers, and a short list
    // starts no helper at all.
    hashRange(0, threads);
    // Destroying a jthread joins it, so past this line the digests are complete and can be
    // returned.
    helpers.clear();
    return digests;
}

} // namespace

// An empty checkImages selects verifiedImages. The check is called on the background runner, so a
// replacement must not rely on running on the executor.
LocalCollectionBatchSender::LocalCollectionBatchSender(Parts parts, SQLiteDatabase& database,
                                                       std::filesystem::path directory, ImageCheck checkImages)
    : m_parts(parts)
    , m_database(database)
    , m_directory(std::move(directory))
    , m_checkImages(checkImages ? std::move(checkImages) : ImageCheck(&LocalCollectionBatchSender::verifiedImages))
{
}

// The directory is copied into the background step while the database is only referenced, so the
// database must outlive the step.
CollectionSyncWait<std::set<std::string>> LocalCollectionBatchSender::presentImageChecksums()
{
    return m_parts.scheduler.onBackground<std::set<std::string>>(
        [&database = m_database, directory = m_directory] { return presentChecksums(database, directory); });
}

std::set<std::string> LocalCollectionBatchSender::presentChecksums(SQLiteDatabase& database,
                                                                   const std::filesystem::path& root)
{
    std::set<std::string> present;
    // The checksums come from the store and are not recomputed here: a file that exists under its
    // path counts as present whatever it holds. Images sharing a checksum collapse into one entry.
    for (const auto& image : PhoneSyncStateStore(database).localCollectionPersonalImages()) {
        std::error_code error;
        // The overload with an error code does not throw, so a path that cannot be examined counts
        // as absent and the scan goes on.
        if (std::filesystem::exists(root / image.relativePath, error)) {
            present.insert(image.checksum);
        }
    }
    return present;
}

// Only logs the checksums found in both sets; what is sent does not depend on it.
void LocalCollectionBatchSender::logSkippedHashes(const std::set<std::string>& localHashes,
                                                  const std::set<std::string>& knownByPeer)
{
    for (const auto& checksum : localHashes) {
        if (knownByPeer.contains(checksum)) {
            CollectionSyncLog::logger().info("[collection.sync.image] event=peer-already-has checksum=" +
                                             CollectionSyncLines::prefix(checksum, 16) + " bytes=0");
        }
    }
}

// Keeps the images whose files can be read now, in list order, each described by what its file
// actually holds. Missing and invalid files are logged and left out, whereas a read failure ends
// the whole check with an exception.
std::vector<LocalCollectionImageDescriptor>
LocalCollectionBatchSender::verifiedImages(const std::vector<LocalCollectionImageDescriptor>& descriptors,
                                           const std::filesystem::path& root)
{
    const auto digests = imageDigests(descriptors, root);
    std::vector<LocalCollectionImageDescriptor> verified;
    verified.reserve(descriptors.size());
    std::unordered_set<std::string> seen;
    for (std::size_t index = 0; index < descriptors.size(); ++index) {
        const auto& descriptor = descriptors[index];
        // Entries are looked at in list order, so with several failures the one rethrown is the
        // earliest in the list, not the first to happen in time.
        if (digests[index].failure) {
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
        // Duplicates are judged by the checksum just computed, not the listed one: if entries
        // listed as A and B both hold content that hashes to A, only the first is kept.
        if (!seen.insert(checksum).second) {
            continue;
        }
        auto& kept = verified.emplace_back(descriptor);
        // The computed checksum and size replace the listed ones, because runSendImage compares
        // the file with this descriptor again before sending it.
        kept.checksum = checksum;
        kept.byteCount = size;
    }
    return verified;
}

// The wait starts runSendBatch and ends when that coroutine completes its waiter. The coroutine
// keeps using this object, so the sender has to live until then.
CollectionSyncWait<LocalCollectionBatchSender::SentBatch>
LocalCollectionBatchSender::sendBatch(std::set<std::string> knownImageHashes, std::string kind)
{
    return CollectionSyncWait<SentBatch>(
        [this, known = std::move(knownImageHashes), kind](CollectionSyncWaiter<SentBatch> done) mutable {
            runSendBatch(std::move(known), kind, std::move(done));
        });
}

CollectionSyncTask LocalCollectionBatchSender::runSendBatch(std::set<std::string> knownImageHashes, std::string kind,
                                                            CollectionSyncWaiter<SentBatch> done)
{
    auto& state = m_parts.state;
    auto& scheduler = m_parts.scheduler;
    std::optional<SentBatch> sent;
    std::exception_ptr failure;
    try {
        // What is written while the images are checked is not in the snapshot: it waits, whole, for the next batch.
        auto snapshotStep = scheduler.onBackground<std::shared_ptr<LocalCollectionBatchSnapshot>>(
            [&database = m_database, known = std::move(knownImageHashes)] {
                return std::make_shared<LocalCollectionBatchSnapshot>(database, known);
            });
        // The snapshot is shared because it is needed twice, here for the outline and later by the
        // background step that reads the records.
        const auto snapshot = co_await snapshotStep;
        auto outline = snapshot->outline();
        auto imagesStep = scheduler.onBackground<std::vector<LocalCollectionImageDescriptor>>(
            [check = m_checkImages, images = outline.images, root = m_directory] { return check(images, root); });
        // The checked list replaces the snapshot's before staging, so the staged batch, the
        // progress total and the images pushed below all rest on the same list.
        outline.images = co_await imagesStep;
        const auto transferID = UUID::random();
        // One ID ties the staged file, the begin and end messages and the file transfer together;
        // it is recorded in the run facts before anything is sent.
        state.assign(m_parts.facts.outboundBatchTransferID, std::optional<UUID>(transferID));
        // Each record goes into the file as it is read: a big collection's batch is never held whole.
        auto stagedStep = scheduler.onBackground<LocalCollectionPayloadVerifier::StagedRecords>(
            [snapshot, outline, transferID, directory = m_directory] {
                return LocalCollectionPayloadVerifier::stageStreamed(
                    outline,
                    [&](const auto& write) {
                        snapshot->forEachRecord([&](PersonalSyncRecord&& record) {
                            OutgoingImageFacts::fill(record, directory);
                            write(record);
                        });
                    },
                    transferID, directory);
            });
        const auto stagedRecords = co_await stagedStep;
        const auto& staged = stagedRecords.staged;
        const auto records = stagedRecords.recordCount;
        const auto images = std::int64_t(outline.images.size());
        LocalCollectionBatchBeginPayload begin;
        begin.transferID = transferID;
        // Size and checksum come from the receipt of the staged file, so they describe the bytes
        // that sendFile transfers.
        begin.byteCount = staged.receipt.byteCount;
        begin.checksum = staged.receipt.checksum;
        begin.recordCount = records;
        begin.collectionRevision = outline.collectionRevision;
        begin.kind = kind;
        const auto bytes = std::to_string(begin.byteCount);
        CollectionSyncLog::logger().info("[collection.sync.verify] role=send transfer=" + transferID.uuidString() +
                                         " expectedBytes=" + bytes + " actualBytes=" + bytes +
                                         " expected=" + CollectionSyncLines::prefix(begin.checksum, 16) +
                                         " actual=" + CollectionSyncLines::prefix(begin.checksum, 16));
        CollectionSyncLines::metadata("send", records, begin.byteCount, CollectionSyncLines::prefix(begin.checksum, 8));
        // The records count as complete from the start and the images begin at none: 500 records
        // and 12 images open at 500 of 500 and 0 of 12, and runSendImage moves the image count.
        state.beginProgressStep("sending", records, records, 0, images);
        m_parts.channel.send(LocalCollectionSyncEnvelope::batchBeginMessage(begin));
        auto sendFileStep = sendFile(staged.url, transferID);
        // A failed transfer throws here, so the end message follows only a file whose sending was
        // reported complete. The staged file must stay on disk until this point.
        co_await sendFileStep;
        m_parts.channel.send(LocalCollectionSyncEnvelope::batchEndMessage(begin));
        std::error_code ignored;
        std::filesystem::remove(staged.url, ignored);
        // Done before the first image goes out: the pushes below suspend, and a request handled
        // meanwhile has to find these images already marked as given.
        rememberSentImages(outline.images);
        CollectionSyncLog::image("resources-sent", std::to_string(images), 0);
        if (images == 0) {
            CollectionSyncLog::image("peer-already-has-all", "0", 0);
        }
        // Images go strictly one after another, and one that fails ends the whole batch with its
        // exception, unlike in sendImages, where the others still go.
        for (const auto& image : outline.images) {
            auto sendImageStep = sendImage(image);
            co_await sendImageStep;
        }
        sent = SentBatch{records, outline.collectionRevision, outline.syncToken};
    } catch (...) {
        failure = std::current_exception();
    }
    // The waiter is completed outside the try block, so an exception raised by whoever is resumed
    // is not caught above and reported a second time.
    failure ? done(std::nullopt, failure) : done(std::move(sent), nullptr);
}

// Replaces the list of any earlier batch rather than adding to it, so requests are matched against
// the latest batch only.
void LocalCollectionBatchSender::rememberSentImages(const std::vector<LocalCollectionImageDescriptor>& images)
{
    m_pendingImages = images;
    // Every image the batch lists is pushed: one asked for while it is on its way is not sent again.
    m_answeredImageHashes.clear();
    for (const auto& image : images) {
        m_answeredImageHashes.insert(image.checksum);
    }
}

// Turns the channel's completion callback into a wait. An exception thrown by the call itself and
// a failure reported later both reach the caller the same way.
CollectionSyncWait<bool> LocalCollectionBatchSender::sendFile(std::filesystem::path file, UUID transferID)
{
    return CollectionSyncWait<bool>([this, file, transferID](CollectionSyncWaiter<bool> done) {
        try {
            m_parts.channel.sendFile(
                file, transferID,
                [owner = m_parts.scheduler.owner(), &state = m_parts.state, done](std::exception_ptr failure) {
                    // The callback may run after the session is gone. The lock keeps the owner
                    // alive while the waiter and the state reference are used; if the owner no
                    // longer exists, neither is touched.
                    if (const auto alive = owner.lock()) {
                        failure ? done(std::nullopt, failure) : done(true, nullptr);
                        state.publishChanges();
                    }
                });
        } catch (...) {
            done(std::nullopt, std::current_exception());
        }
    });
}

CollectionSyncWait<bool> LocalCollectionBatchSender::sendImage(LocalCollectionImageDescriptor image)
{
    return CollectionSyncWait<bool>(
        [this, image](CollectionSyncWaiter<bool> done) { runSendImage(image, std::move(done)); });
}

// Checks the file once more before sending, since it may have changed or vanished after the batch
// listed it. Here a mismatch is an error rather than a rehash, because the peer already knows the
// image by its listed checksum.
CollectionSyncTask LocalCollectionBatchSender::runSendImage(LocalCollectionImageDescriptor image,
                                                            CollectionSyncWaiter<bool> done)
{
    auto& state = m_parts.state;
    std::exception_ptr failure;
    try {
        const auto location = m_directory / image.relativePath;
        std::error_code error;
        if (!std::filesystem::exists(location, error)) {
            CollectionSyncLog::failure("image-missing", CollectionSyncLines::prefix(image.checksum, 8));
            throw LocalCollectionSyncError(SyncErrorKind::transferInterrupted);
        }
        const auto transferID = UUID::random();
        const auto size = CatalogArtifactLifecycle::fileSize(location);
        if (size < 1 || size > LocalCollectionSyncLimits::maximumImageBytes) {
            CollectionSyncLog::failure("image-invalid", CollectionSyncLines::prefix(image.checksum, 8));
            throw LocalCollectionSyncError(SyncErrorKind::transferInterrupted);
        }
        auto checksumStep =
            m_parts.scheduler.onBackground<std::string>([location] { return Checksum::sha256File(location); });
        // The hash is computed off the executor, and the begin message waits for it, so nothing is
        // announced for a file that no longer matches.
        const auto checksum = co_await checksumStep;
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
        // Taken before the sends so that a change of transfer while the file is on its way can be
        // noticed afterwards.
        const auto generation = state.transferGeneration();
        m_parts.channel.send(LocalCollectionSyncEnvelope::imageBeginMessage(begin));
        auto sendFileStep = sendFile(location, transferID);
        co_await sendFileStep;
        // If the generation moved or the session is no longer active, the end message and the
        // image count are skipped, and the wait still completes with true.
        if (generation == state.transferGeneration() && state.isActive()) {
            m_parts.channel.send(LocalCollectionSyncEnvelope::imageEndMessage(begin));
            state.setImagesSent(state.lastImagesSent() + 1);
            const auto& progress = state.progress();
            // The count is kept in any case but shown only while the run is still in this stage,
            // so a late image does not pull the displayed progress back from a later one.
            if (progress.stage == "sending") {
                state.publishProgress("sending", progress.recordsCompleted, progress.recordsTotal,
                                      state.lastImagesSent(), progress.imagesTotal);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    failure ? done(std::nullopt, failure) : done(true, nullptr);
}

// Answers a peer's request in three passes: match it against the sent list, check the files again,
// then send one by one. The hashes are taken by value because the coroutine still needs them after
// it suspends.
CollectionSyncTask LocalCollectionBatchSender::sendImages(std::vector<std::string> hashes)
{
    if (hashes.empty()) {
        co_return;
    }
    // Only images the batch sent in this sync listed are given, each once (a pushed one counts as given): a request
    // for anything else is answered with nothing.
    const std::set<std::string> requested(hashes.begin(), hashes.end());
    std::vector<LocalCollectionImageDescriptor> owed;
    for (const auto& image : m_pendingImages) {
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
        auto candidatesStep = m_parts.scheduler.onBackground<std::vector<LocalCollectionImageDescriptor>>(
            [owed, root = m_directory] { return verifiedImages(owed, root); });
        candidates = co_await candidatesStep;
    } catch (...) {
        // A single unreadable file makes the check throw for the whole list. Falling back to the
        // unchecked list lets the readable images still go, as sendImage checks each one itself.
        candidates = owed;
    }
    std::int64_t sent = 0;
    for (const auto& image : candidates) {
        // A file that now hashes to something else carries its new checksum and is skipped unless
        // that one was requested too. The checksum is marked as given before the send suspends, so
        // an overlapping request does not send the same image twice.
        if (!requested.contains(image.checksum) || !m_answeredImageHashes.insert(image.checksum).second) {
            continue;
        }
        try {
            auto sendImageStep = sendImage(image);
            co_await sendImageStep;
            ++sent;
        } catch (...) {
            // The failure stays with this image and the loop goes on; its checksum remains marked
            // as given.
            CollectionSyncLog::failure("image-send-failed", CollectionSyncLines::prefix(image.checksum, 8));
        }
    }
    // One image sent is enough to go on: with 3 owed and 2 failed the receive continues, and only
    // when none went out is it failed as interrupted.
    if (sent == 0) {
        CollectionSyncLog::failure("image-unavailable", "requested=" + std::to_string(hashes.size()));
        m_parts.ending.failReceive(LocalCollectionSyncError(SyncErrorKind::transferInterrupted), true);
    }
    m_parts.state.publishChanges();
}

} // namespace tessavane
