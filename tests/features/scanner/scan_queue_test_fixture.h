/*
 * Provides a test photo, a scripted two-stage recognition engine and a harness that connects them
 * to a real scan queue, database and image folder. The queue calls the engine on worker threads
 * while the test sets answers and holds from the main thread, so the script is guarded by a mutex
 * and the counters are atomic. A test scripts the engine, opens a scan, starts it on the queue and
 * then watches the counters or the queue's state. On destruction the queue goes first and the
 * workers are drained before the stores are released.
 */
#pragma once

#include "data/database/sqlite_database.h"
#include "data/stores/scanning/scan_store.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/scan_queue_service.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/images/decoded_image_memory_cache.h"
#include "services/images/image_cache_manager.h"
#include "services/recognition/engine/card_recognition_service.h"
#include "services/scanning/scan_persistence_service.h"
#include "support/held_workers.h"
#include "support/manual_timer_source.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessavane::testing {

// A small JPEG of one colour, as a captured photo.
inline std::vector<std::uint8_t> scanQueueTestPhoto(QColor colour, int width = 60, int height = 84)
{
    // JPEG has no transparency, so the image uses a format without an alpha channel.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes must outlive it, and it has to be
    // open before the image is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return {bytes.begin(), bytes.end()};
}

// A two-stage recognition engine the test steers from the main thread: extraction reads the photo back as its
// images and the title "Pikachu"; enrichment answers the next queued candidate list (the last one again once the
// queue runs dry). An extraction can be held until its stage is cancelled, an enrichment until the test releases it.
class ScriptedScanEngine final : public ScanMetadataExtracting, public ScannerScratchReleasing {
public:
    // The candidate card lists of the coming enrichments, in order.
    void answer(const std::vector<std::vector<std::string>>& answers)
    {
        // Replaces the answers left over from before. The outer list needs at least one entry, as
        // enrichDraft reads the front unconditionally; an empty inner list stands for no match.
        std::lock_guard lock(m_mutex);
        m_answers.assign(answers.begin(), answers.end());
    }

    // How the coming results rank their first candidate: the confidence recognition gives it, the score it was
    // ranked by, and the match's category.
    void leadWith(double confidence, double finalScore, RecognitionMatchCategory category)
    {
        std::lock_guard lock(m_mutex);
        // Stays in force for every later enrichment until it is set again; unlike the answers, it
        // is not used up.
        m_lead = {confidence, finalScore, category};
    }

    // Runs both stages in one call, so both counters rise and both kinds of hold apply to it.
    CardRecognitionResult recognize(std::span<const std::uint8_t> imageData,
                                    const CancellationToken& cancellation) override
    {
        const auto payload = extractMetadata(imageData, cancellation);
        return enrichDraft(payload.images, payload.metadata, payload.scanned, payload.ocr, payload.quality,
                           cancellation);
    }

    ExtractedScanPayload extractMetadata(std::span<const std::uint8_t> imageData,
                                         const CancellationToken& cancellation) override
    {
        // Counted on entry, before a hold, so a test that sees the count rise knows the run is
        // inside the stage.
        ++extractions;
        if (holdsExtraction) {
            // Looks at the token every two milliseconds and at nothing else: clearing
            // holdsExtraction later does not free an extraction already held.
            while (!cancellation.isCancelled()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            throw CancellationError();
        }
        ExtractedScanPayload payload;
        const std::vector<std::uint8_t> bytes(imageData.begin(), imageData.end());
        // All three images are the photo's own bytes, so no real image processing takes part.
        payload.images.originalData = bytes;
        payload.images.normalizedData = bytes;
        payload.images.ocrData = bytes;
        payload.scanned.title = "pikachu";
        payload.ocr.combinedText = "Pikachu";
        return payload;
    }

    CardRecognitionResult enrichDraft(const RecognizedCardImage& images, const ExtractedCardMetadata& extracted,
                                      const ScannedCardMetadata& scanned, const OCRCardResult& ocr,
                                      const ImageQualityReport&, const CancellationToken& cancellation) override
    {
        if (holdsEnrichmentUntilCancelled) {
            // Counted before the wait, for the same reason as in extraction; no answer is taken
            // from the script on this path.
            ++enrichments;
            while (!cancellation.isCancelled()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            throw CancellationError();
        }
        std::vector<std::string> cards;
        Lead lead;
        {
            std::unique_lock lock(m_mutex);
            // The answer is taken before the wait, so runs get theirs in the order in which they
            // enter, whatever the order in which they finish.
            cards = m_answers.front();
            lead = m_lead;
            // The last list is never removed. With the lists A and B, the enrichments get A, B, B
            // and so on.
            if (m_answers.size() > 1) {
                m_answers.pop_front();
            }
            ++enrichments;
            // A hold is used up by the first enrichment to arrive; with one hold set, the next
            // enrichment passes while the first still waits.
            if (m_held > 0) {
                --m_held;
                ++heldNow;
                // Releases are counted, so one given before the wait begins is not lost and lets
                // it end at once.
                waitOutsideThePool(m_released, lock, [this] { return m_releases > 0; });
                // Takes one release for itself, so each release frees a single held enrichment.
                --m_releases;
                --heldNow;
            }
        }
        CardRecognitionResult result;
        result.normalizedImage = images;
        result.extractedMetadata = extracted;
        result.scannedMetadata = scanned;
        result.ocr = ocr;
        for (const auto& card : cards) {
            // Only the first candidate carries the scripted lead; the others keep 0.9.
            const bool leads = result.candidates.empty();
            result.candidates.push_back({.cardID = CardID(card),
                                         .cardName = "Pikachu",
                                         .score = 0.9,
                                         .confidence = leads ? lead.confidence : 0.9,
                                         .finalScore = leads ? lead.finalScore : 0.9});
        }
        // An empty list gives confidence 0 and the outcome noMatch, but the match category is
        // still the scripted one.
        result.confidence = cards.empty() ? 0 : lead.confidence;
        result.matchCategory = lead.category;
        result.classificationOutcome =
            cards.empty() ? ScanClassificationOutcome::noMatch : ScanClassificationOutcome::autoMatch;
        return result;
    }

    void releaseScannerScratch() override { ++scratchReleases; }

    // The next `count` enrichments wait for release().
    void holdEnrichments(int count)
    {
        std::lock_guard lock(m_mutex);
        // Adds to the holds not yet used: two calls with 1 hold two enrichments.
        m_held += count;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_releases;
        }
        // Wakes every waiter, since any of them may take the release; those that find none left go
        // on waiting.
        m_released.notify_all();
    }

    // Atomic because the test sets it on the main thread while a worker may be reading it.
    std::atomic_bool holdsExtraction = false;
    // Every enrichment runs until its stage is cancelled.
    std::atomic_bool holdsEnrichmentUntilCancelled = false;
    std::atomic_int extractions = 0;
    std::atomic_int enrichments = 0;
    std::atomic_int heldNow = 0;
    std::atomic_int scratchReleases = 0;

private:
    struct Lead {
        double confidence = 0.9;
        double finalScore = 0.9;
        RecognitionMatchCategory category = RecognitionMatchCategory::none;
    };

    std::mutex m_mutex;
    Lead m_lead;
    std::condition_variable m_released;
    // Starts with one empty list, so an engine without a script answers no match and front() has
    // something to read.
    std::deque<std::vector<std::string>> m_answers{{}};
    int m_held = 0;
    int m_releases = 0;
};

// The scan queue over a real database and image folder, its stages timed by a manual clock.
class ScanQueueHarness {
public:
    // The database parameter is moved into the member first, so the later initialisers read
    // this->database. A recognition service passed in takes the place of the scripted engine,
    // which then still exists but gets no calls from the queue.
    ScanQueueHarness(std::shared_ptr<SQLiteDatabase> database, const std::filesystem::path& root,
                     std::shared_ptr<CardRecognitionService> recognition = nullptr)
        : database(std::move(database))
        , imageCache(
              ImageCacheManager::create({.rootURL = root,
                                         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(),
                                                                                std::chrono::milliseconds(0))}))
        , persistence(std::make_shared<ScanPersistenceService>(this->database, imageCache))
        , scans(std::make_shared<ScanStore>(*this->database))
        , engine(std::make_shared<ScriptedScanEngine>())
    {
        ScanQueueService::Collaborators collaborators;
        collaborators.persistence = persistence;
        collaborators.recognition = recognition ? std::move(recognition) : engine;
        collaborators.scans = scans;
        // decoded and timers are created by their member initialisers, so they already exist when
        // this body hands them over.
        collaborators.decodedImages = decoded;
        collaborators.timers = timers;
        queue = std::make_shared<ScanQueueService>(std::move(collaborators));
    }

    ~ScanQueueHarness()
    {
        // Runs still on workers finish before the stores go.
        queue.reset();
        QThreadPool::globalInstance()->waitForDone();
        // Lets whatever the finished workers sent back to this thread run while the stores still
        // exist.
        QCoreApplication::processEvents();
    }

    // A scan opened from a photo, as the scan import opens one.
    ScanHistoryRecord openScan(QColor colour = Qt::darkYellow)
    {
        // Returns the row as it was at opening; later changes have to be read again from the
        // store. The queue is not told of the new scan.
        return persistence->beginScan(scanQueueTestPhoto(colour));
    }
    bool scanFileExists(const ScanID& scanID, const char* name) const
    {
        return std::filesystem::exists(imageCache->rootURL() / "Images" / "Scans" / scanID.rawValue() / name);
    }
    // Also true before the first start and after a failure, so by itself it does not say how a run
    // ended.
    bool idle() const { return queue->recognitionsInFlight() == 0 && queue->waitingStartCount() == 0; }

    // Has to stay the first member, since the persistence service and the scan store are
    // initialised from it.
    std::shared_ptr<SQLiteDatabase> database;
    std::shared_ptr<ImageCacheManager> imageCache;
    std::shared_ptr<ScanPersistenceService> persistence;
    std::shared_ptr<ScanStore> scans;
    std::shared_ptr<ScriptedScanEngine> engine;
    std::shared_ptr<ManualTimerSource> timers = std::make_shared<ManualTimerSource>();
    std::shared_ptr<DecodedImageMemoryCache> decoded = std::make_shared<DecodedImageMemoryCache>();
    // Reset first in the destructor; a test may reset it earlier to end the queue during a run.
    std::shared_ptr<ScanQueueService> queue;
};

} // namespace tessavane::testing
