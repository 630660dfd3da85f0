/*
 * Provides the base test fixture for the scan import actions, wiring the import model to a real
 * small catalog database, a real image folder and the scan queue harness. Recognition and price
 * refreshes are replaced by recorders that worker threads call while the test thread reads them,
 * so both guard their data. Tests store a scan row, wrap it in a job, show that job in the review
 * and then act on the model. Teardown stops the work before anything it uses is destroyed.
 */
#pragma once

#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "features/collection_item/repository_item_services.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/scanner/desktop_scan_image_replacement.h"
#include "features/scanner/desktop_scan_import_test_access.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_job_retry.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "features/scanner/desktop_scan_user_card_creation.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "foundation/json/json_coding.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/card_details/card_details_later_services.h"
#include "services/images/local_image_store.h"
#include "services/scanning/scan_capture_commit_gate.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessavane::testing {

// Records the cards whose prices a confirmation asked to refresh; called on workers.
class RecordingPriceRefresh final : public CardPriceRefreshing {
public:
    void refresh(const CardID& cardID) override
    {
        std::lock_guard lock(m_mutex);
        m_cards.push_back(cardID);
    }
    // Returns a copy made under the lock, so a test can go through it while workers still add
    // cards.
    std::vector<CardID> cards() const
    {
        std::lock_guard lock(m_mutex);
        return m_cards;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<CardID> m_cards;
};

// The enrichment the actions rerun: answers one candidate list with a chosen outcome, records what it was given,
// and can hold until its stage is cancelled. Extraction fails unless `extracts`, so a scheduled processing run ends
// at once.
class ActionEnrichmentEngine final : public ScanMetadataExtracting {
public:
    CardRecognitionResult recognize(std::span<const std::uint8_t>, const CancellationToken&) override
    {
        // Throws so that a code path using one-step recognition fails visibly; the tests expect
        // extraction followed by enrichment.
        throw std::runtime_error("no recognition in these tests");
    }
    ExtractedScanPayload extractMetadata(std::span<const std::uint8_t> imageData, const CancellationToken&) override
    {
        if (!extracts) {
            throw std::runtime_error("no extraction in these tests");
        }
        ExtractedScanPayload payload;
        // All three image roles get the same bytes. No real normalisation takes place, so a test
        // can compare any of them with the photo it put in.
        payload.images.originalData.assign(imageData.begin(), imageData.end());
        payload.images.normalizedData = payload.images.originalData;
        payload.images.ocrData = payload.images.originalData;
        payload.scanned.title = "Pikachu";
        return payload;
    }
    CardRecognitionResult enrichDraft(const RecognizedCardImage& images, const ExtractedCardMetadata& extracted,
                                      const ScannedCardMetadata& scanned, const OCRCardResult& ocr,
                                      const ImageQualityReport&, const CancellationToken& cancellation) override
    {
        {
            // The lock covers only the recording and is released before the holding loop, so a
            // test can read the inputs while the enrichment is still held.
            std::lock_guard lock(m_mutex);
            lastOCR = ocr;
            lastImages = images;
        }
        // Raised after the inputs are recorded, so a test that has waited for the count can rely
        // on finding them.
        ++enrichments;
        // Polls every 2 ms until a test clears the hold or the stage is cancelled. The check after
        // the loop turns a cancellation into an exception, so a cancelled run never returns a
        // result.
        while (holds && !cancellation.isCancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        cancellation.throwIfCancelled();
        CardRecognitionResult result;
        result.normalizedImage = images;
        result.extractedMetadata = extracted;
        result.scannedMetadata = scanned;
        result.ocr = ocr;
        // Names a card of the small catalog, so later steps can look up its details, and marks it
        // as a strong automatic match.
        result.candidates.push_back({.cardID = CardID(CatalogFixtureKeys::pikachuBase),
                                     .cardName = "Pikachu",
                                     .score = 0.95,
                                     .confidence = 0.95,
                                     .finalScore = 0.95});
        result.classificationOutcome = ScanClassificationOutcome::autoMatch;
        result.matchCategory = RecognitionMatchCategory::strong;
        return result;
    }

    OCRCardResult recordedOCR() const
    {
        std::lock_guard lock(m_mutex);
        return lastOCR;
    }
    RecognizedCardImage recordedImages() const
    {
        std::lock_guard lock(m_mutex);
        return lastImages;
    }

    // Atomic because the test thread sets the switches and reads the counter while a worker is
    // running.
    std::atomic_bool holds = false;
    std::atomic_bool extracts = false;
    std::atomic_int enrichments = 0;

private:
    mutable std::mutex m_mutex;
    OCRCardResult lastOCR;
    RecognizedCardImage lastImages;
};

// The scan import model over the small catalog's database and a real image folder, with a recording price refresh,
// a commit gate of its own and the manual clock for the 45-second limits.
class DesktopScanImportActionTest : public ::testing::Test {
public:
    // The shared pointer gets a deleter that does nothing, because the catalog fixture owns the
    // database and a normal deleter would destroy it twice.
    DesktopScanImportActionTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , harness(database, catalog.folder())
        , store(std::make_shared<SQLiteCardRepository>(database, notifications))
        , settingsStore(catalog.database())
        , localImages(std::make_shared<LocalImageStore>(catalog.folder()))
    {
        DesktopScanImportDependencies dependencies;
        dependencies.database = database;
        dependencies.store = store;
        dependencies.scans = harness.scans;
        dependencies.search = std::make_shared<CatalogStore>(catalog.database());
        dependencies.imageCache = harness.imageCache;
        dependencies.scanQueue = harness.queue;
        dependencies.recognition = engine;
        dependencies.decodedImages = harness.decoded;
        // The scans, the settings store and the commit gate are handed over as plain pointers.
        // This fixture keeps ownership, so they have to live longer than the model.
        dependencies.collectionItems = repositoryItemServices(*store, harness.scans.get(), &settingsStore, localImages);
        dependencies.priceRefresh = prices;
        dependencies.commitGate = &gate;
        dependencies.timers = harness.timers;
        model = std::make_unique<DesktopScanImportViewModel>(std::move(dependencies));
    }

    ~DesktopScanImportActionTest() override
    {
        // A held enrichment leaves its loop only when cancelled or released, so waiting for the
        // thread pool without cancelling first could block forever. The model goes before the
        // wait, and the last step delivers events that finishing workers have queued, while the
        // other members still exist.
        model->cancelActiveScanProcessing();
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // A stored scan with its original photo, optionally with the draft an extraction leaves.
    ScanHistoryRecord storedScan(bool withDraft = false)
    {
        auto row = harness.openScan();
        if (withDraft) {
            PersistedScanDraft draft;
            draft.scanned.rawText = "Pikachu 60 HP";
            draft.scanned.title = "Pikachu";
            draft.perceptualHash = "00ff00ff00ff00ff";
            // The draft is stored as JSON in the row, with the status of a scan that still awaits
            // enrichment. The row is written back before it is returned, so the copy and the
            // database agree.
            row.parsedMetadataJSON = JSONCoding::encodeToString(nlohmann::json(draft));
            row.recognitionStatus = RecognitionStatus::pendingEnrichment;
            harness.scans->updateScan(row);
        }
        return row;
    }

    // The match is only likely, so its job stays in the review until a test confirms it.
    static CardRecognitionResult matchOf(const char* cardID)
    {
        CardRecognitionResult result;
        result.candidates.push_back({.cardID = CardID(cardID), .cardName = "Pikachu", .confidence = 0.9});
        result.classificationOutcome = ScanClassificationOutcome::autoMatch;
        result.matchCategory = RecognitionMatchCategory::likely;
        result.scannedMetadata.title = "Pikachu";
        return result;
    }

    // A strong automatic match, the one kind of match confirmed without being asked.
    static CardRecognitionResult sureMatchOf(const char* cardID)
    {
        auto result = matchOf(cardID);
        result.matchCategory = RecognitionMatchCategory::strong;
        return result;
    }

    // Every job gets a new random id, so jobs built from the same row or without one stay
    // distinct.
    static DesktopScanJob jobOf(DesktopScanJob::Status status, std::optional<ScanHistoryRecord> row = std::nullopt,
                                std::optional<CardRecognitionResult> result = std::nullopt)
    {
        DesktopScanJob job;
        job.id = UUID::random();
        job.url = "/tmp/scan.jpg";
        job.status = status;
        job.scanRecord = std::move(row);
        job.result = std::move(result);
        return job;
    }

    // The job queued and selected, as the review panel shows it.
    UUID showJob(DesktopScanJob job)
    {
        // The id is read before the job is moved into the list. The job goes to the front, as the
        // newest, and must be in the list before it is selected.
        const auto id = job.id;
        auto jobs = model->jobs();
        jobs.insert(jobs.begin(), std::move(job));
        model->setJobs(std::move(jobs));
        model->review().setSelectedID(id);
        return id;
    }

    // The pointer leads into the model's job list, so look the job up again after anything that
    // may change the list. It is null once the job is gone.
    const DesktopScanJob* findJob(const UUID& id) const
    {
        for (const auto& job : model->jobs()) {
            if (job.id == id) {
                return &job;
            }
        }
        return nullptr;
    }

    std::optional<ScanHistoryRecord> storedRow(const ScanID& id) { return harness.scans->scanRecord(id); }

    // Loads, changes and saves the whole settings object, so a test alters only the fields it
    // names.
    void saveSettings(const std::function<void(AppSettings&)>& change)
    {
        auto settings = store->settings()->load();
        change(settings);
        store->settings()->save(settings);
    }

    // Counts the whole table, including such rows the catalog may start with, so compare it with a
    // count taken before the action.
    std::int64_t userCardCount()
    {
        return catalog.database().scalarInt("SELECT COUNT(*) FROM cards WHERE primary_provider = 'user';");
    }

    // The order of these members matters: the database, harness and stores are built from the
    // catalog, and the model uses all of them. Destruction runs in reverse, so the catalog goes
    // last.
    CatalogFixture catalog;
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    ScanQueueHarness harness;
    std::shared_ptr<SQLiteCardRepository> store;
    SettingsStore settingsStore;
    std::shared_ptr<LocalImageStore> localImages;
    std::shared_ptr<ActionEnrichmentEngine> engine = std::make_shared<ActionEnrichmentEngine>();
    std::shared_ptr<RecordingPriceRefresh> prices = std::make_shared<RecordingPriceRefresh>();
    ScanCaptureCommitGate gate;
    UserActionFeedbackCenter feedback;
    std::unique_ptr<DesktopScanImportViewModel> model;
};

} // namespace tessavane::testing
