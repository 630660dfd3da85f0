/*
 * Tests how photos enter the scan import: files dropped from disk, stills handed over as bytes,
 * and scans restored from the database at launch. Dropped files are copied into the intake store
 * off the main thread and become jobs as the copies land, so those tests wait for a condition
 * before they look at the list. Stills are listed at once. The restore tests write scan rows with
 * chosen states first, then load the queue and compare the jobs and rows that result. Lists are
 * expected newest first throughout.
 */
#include "data/stores/scanning/scan_store.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_intake_fixture.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/scan_job_file_names.h"
#include "foundation/files/file_contents.h"
#include "foundation/json/json_coding.h"
#include "foundation/localization/l10n.h"
#include "models/recognition/persisted_scan_draft.h"
#include "services/scanning/scan_intake_store.h"
#include "support/captured_log.h"

#include <QCoroTask>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;

// True for an empty list as well, so callers make sure that the expected jobs are there first.
bool intakePreviewsLanded(const DesktopScanImportViewModel& model)
{
    return std::ranges::all_of(model.jobs(), [](const auto& job) { return !job.previewJPEG.empty(); });
}

class DesktopScanImportIntakeTest : public ::testing::Test {
protected:
    DesktopScanImportViewModel& model() { return *harness.model; }

    // The test framework builds a new fixture for each test, so no rows, photos or jobs carry over
    // from one test to the next.
    DesktopScanIntakeHarness harness;
};

TEST_F(DesktopScanImportIntakeTest, DroppedFilesAreSplitByTypeAndQueuedNewestFirst)
{
    const std::string refusal = L10n::text("desktop.invalid_file_type");
    // If the lookup handed back its own key, the message comparisons below would say nothing about
    // the real text.
    ASSERT_NE(refusal, "desktop.invalid_file_type");
    // Names in existing are written to disk before the drop; a dropped name absent from it points
    // to a file that isn't there. The queued names are in list order, the reverse of the drop.
    const struct {
        std::vector<std::string> existing;
        std::vector<std::string> dropped;
        std::vector<std::string> queued;
        bool refused;
        std::string refusedNames;
    } cases[] = {
        {{"a.jpg", "notes.txt"}, {"a.jpg", "notes.txt"}, {"a.jpg"}, true, "notes.txt"},
        {{"A.JPG", "B.HEIC"}, {"A.JPG", "B.HEIC"}, {"B.HEIC", "A.JPG"}, false, ""},
        {{"scan"}, {"scan"}, {}, true, "scan"},
        {{"X.jpg", "Y.png"}, {"X.jpg", "Y.png"}, {"Y.png", "X.jpg"}, false, ""},
        // A file that cannot be read is passed over without a message.
        {{}, {"missing.jpg"}, {}, false, ""},
        {{}, {}, {}, false, ""},
        {{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"},
         {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"},
         {},
         true,
         "a.txt, b.txt, c.txt and 2 more"},
    };
    for (const auto& testCase : cases) {
        // A new model per case starts with an empty job list, although the harness's storage still
        // holds the photos of earlier cases.
        auto model = harness.makeModel();
        // A message left from before shows that a drop without a refusal clears it, even an empty
        // drop.
        model->photoIntake().setInvalidDropMessage("an earlier refusal");
        std::vector<std::filesystem::path> urls;
        for (const auto& name : testCase.dropped) {
            const bool exists = std::ranges::find(testCase.existing, name) != testCase.existing.end();
            urls.push_back(exists ? harness.photoFile(name) : harness.folder.path() / name);
        }

        model->photoIntake().enqueue(urls);
        const auto label = ::testing::PrintToString(testCase.dropped);
        // Processing is asked for even when nothing was queued.
        EXPECT_TRUE(model->hasProcessingTask()) << label;
        // Copies are made in the background, so the list is complete only once no photo is still
        // being kept.
        ASSERT_TRUE(eventually([&] { return model->photoIntake().photosBeingKept() == 0; })) << label;

        EXPECT_EQ(testing::scanJobFileNames(*model), testCase.queued) << label;
        // At most three refused names are spelled out and the rest are counted: five text files
        // give three names and "and 2 more".
        EXPECT_EQ(model->photoIntake().invalidDropMessage(),
                  testCase.refused ? std::optional(refusal + " Not added: " + testCase.refusedNames + ".")
                                   : std::nullopt)
            << label;
        // The newest job is selected, which is the last accepted file of the drop; with nothing
        // accepted there is no selection.
        EXPECT_EQ(model->review().selectedID(),
                  testCase.queued.empty() ? std::nullopt : std::optional(model->jobs()[0].id))
            << label;
        for (const auto& job : model->jobs()) {
            // A job made from a file carries no bytes in memory; its picture is read through the
            // url.
            EXPECT_TRUE(job.imageData.empty()) << label;
            // Read from its kept copy, whatever becomes of the dropped file.
            EXPECT_EQ(job.url.parent_path().parent_path(),
                      harness.queue.imageCache->rootURL() / std::string(ScanIntakeStore::folder))
                << label;
        }
    }
}

TEST_F(DesktopScanImportIntakeTest, TheLastFileOfADropIsRecognisedFirst)
{
    std::vector<std::string> taken;
    // Notes a file name the first time its job is seen in a state other than queued, so the order
    // of names is the order in which recognition took the jobs.
    QObject::connect(&model(), &DesktopScanImportViewModel::jobsChanged, &model(), [&] {
        for (const auto& job : model().jobs()) {
            const auto name = job.url.filename().string();
            if (job.status != Status::queued && std::ranges::find(taken, name) == taken.end()) {
                taken.push_back(name);
            }
        }
    });

    model().photoIntake().enqueue({harness.photoFile("X.jpg"), harness.photoFile("Y.png")});

    ASSERT_TRUE(eventually([&] { return model().remainingCount() == 0; }));
    // Y.png was dropped last, so it heads the list and is taken before X.jpg.
    EXPECT_EQ(taken, (std::vector<std::string>{"Y.png", "X.jpg"}));
}

TEST_F(DesktopScanImportIntakeTest, FileJobsGetAnUprightPreviewOf160Pixels)
{
    model().photoIntake().enqueue({harness.photoFile("tall.jpg", 300, 420), harness.photoFile("wide.jpg", 420, 300)});

    // The count is checked as well, because the preview check alone would pass before any job is
    // listed.
    ASSERT_TRUE(eventually([&] { return model().jobs().size() == 2 && intakePreviewsLanded(model()); }));
    for (const auto& job : model().jobs()) {
        const auto size = DesktopScanIntakeHarness::pixelSize(job.previewJPEG);
        ASSERT_TRUE(size) << job.url;
        // The longer side is scaled to 160 whichever way the photo lies.
        EXPECT_EQ(std::max(size->first, size->second), 160) << job.url;
    }
    // The wide photo was dropped last and so is first. Its 420 by 300 pixels become 160 wide and
    // 300 * 160 / 420 = 114.3, thus 114, high.
    EXPECT_EQ(DesktopScanIntakeHarness::pixelSize(model().jobs()[0].previewJPEG), std::make_pair(160, 114));
}

// The photos of a drop of `count` files named in drop order.
std::vector<std::filesystem::path> intakeDrop(DesktopScanIntakeHarness& harness, int count)
{
    std::vector<std::filesystem::path> files;
    for (int index = 0; index < count; ++index) {
        // Counting from 100 keeps the names equally long, so sorting by name gives the drop order
        // too: 40 files run from photo-100.jpg to photo-139.jpg.
        files.push_back(harness.photoFile("photo-" + std::to_string(100 + index) + ".jpg"));
    }
    return files;
}

// Waits without turning the event loop, so only another thread can make the condition true.
bool intakeBecomesTrueWhileTheMainThreadWaits(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit of 60 seconds independent of changes to the system time.
    // The condition is tested before the deadline, so one that already holds returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(DesktopScanImportIntakeTest, ADropIsKeptByAThreadOfItsOwnAndListedPhotoByPhotoInDropOrder)
{
    const auto files = intakeDrop(harness, 40);
    // A second store object over the same root, so the test sees what is on disk and not what the
    // model believes.
    const ScanIntakeStore intake(harness.queue.imageCache->rootURL());
    // Capturing starts before the drop so that the enqueued events are in the log when they are
    // counted below.
    CapturedLog log;

    model().photoIntake().enqueue(files);

    // Nothing was copied or listed while the window waited: the drop is counted as remaining meanwhile.
    EXPECT_TRUE(model().jobs().empty());
    EXPECT_EQ(model().photoIntake().photosBeingKept(), 40);
    // Photos still being copied count as remaining although no job exists for them yet.
    EXPECT_EQ(model().remainingCount(), 40);
    // All 40 copies must appear while the event loop stands still, which rules out copying on the
    // main thread.
    ASSERT_TRUE(intakeBecomesTrueWhileTheMainThreadWaits([&] { return intake.entries().size() == 40; }));
    ASSERT_TRUE(eventually([&] { return model().photoIntake().photosBeingKept() == 0; }));

    std::vector<std::string> newestFirst;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        newestFirst.push_back(file->filename().string());
    }
    EXPECT_EQ(testing::scanJobFileNames(model()), newestFirst);
    const auto traced = log.messages(AppLogCategory::recognition);
    for (const auto& job : model().jobs()) {
        // The job's ID is also the key of its photo in the intake store, so the copy can be found
        // again from the job.
        EXPECT_EQ(intake.photo(job.id), job.url) << "listed from its kept copy";
        EXPECT_FALSE(job.errorMessage) << job.url;
        // Exactly one enqueued event per job: a photo that was listed twice or not traced would
        // change the count.
        EXPECT_EQ(std::ranges::count(traced, "[ScanQueue] captureID=" + job.id.uuidString() + " event=enqueued"), 1)
            << job.url;
    }
    EXPECT_EQ(model().review().selectedID(), model().jobs().front().id);
}

TEST_F(DesktopScanImportIntakeTest, AQuitMidDropKeepsWhatWasKeptWholeAndAClearBeforeItKeepsNothing)
{
    const auto files = intakeDrop(harness, 40);
    const ScanIntakeStore intake(harness.queue.imageCache->rootURL());
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "cleared, then quit" : "quit");
        // The new model is built before the assignment destroys the previous one; in the first
        // round that is the model the harness made.
        harness.model = harness.makeModel();
        harness.model->photoIntake().enqueue(files);
        EXPECT_TRUE(harness.model->jobs().empty());
        if (cleared) {
            // Clearing must also call off the photos of the drop that are not listed yet, hence a
            // remaining count of 0 right after it.
            harness.model->clearQueue();
            EXPECT_EQ(harness.model->remainingCount(), 0);
        }
        // Quit before a single photo was listed.
        harness.model.reset();
        // Copying may still be under way on the pool when the model is gone; the store is read
        // only after that work has ended.
        QThreadPool::globalInstance()->waitForDone();

        // The photos kept are the first of the drop, each copy whole, nothing half written beside them.
        const auto kept = intake.entries();
        if (cleared) {
            EXPECT_TRUE(kept.empty());
        }
        std::multiset<std::string> keptNames;
        for (std::size_t index = 0; index < kept.size(); ++index) {
            EXPECT_EQ(kept[index].photo.filename(), files[index].filename());
            EXPECT_EQ(readFileContents(kept[index].photo), readFileContents(files[index]));
            // A file whose name starts with a dot next to the photo would be the remains of an
            // unfinished copy.
            for (const auto& file : std::filesystem::directory_iterator(kept[index].photo.parent_path())) {
                EXPECT_FALSE(file.path().filename().string().starts_with(".")) << file.path();
            }
            keptNames.insert(kept[index].photo.filename().string());
        }

        // The next launch lists exactly those.
        harness.model = harness.makeModel();
        // Loading is a coroutine; waiting for it here means that the list is filled before it is
        // read.
        QCoro::waitFor(harness.model->photoIntake().loadPersistedQueue());
        const auto listed = testing::scanJobFileNames(*harness.model);
        // Compared as multisets because the job list is newest first while the kept names were
        // gathered in drop order. Duplicates would still show.
        EXPECT_EQ(std::multiset<std::string>(listed.begin(), listed.end()), keptNames);
        // Empties the store for the next round, whose check that nothing was kept would otherwise
        // find the photos of this one.
        harness.model->clearQueue();
        harness.model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
}

TEST_F(DesktopScanImportIntakeTest, APhotoThatCannotBeKeptSaysSoAndIsScannedFromWhereItLies)
{
    // The answer is scripted before the drop, since recognition may start as soon as the job is
    // listed.
    harness.queue.engine->answer({{CatalogFixtureKeys::pikachuBase}});
    // A file where the kept photos' folder belongs: no photo can be kept.
    const auto root = harness.queue.imageCache->rootURL();
    // Only the parent folder is created, so that the next line can put a plain file at the path
    // where the store needs a folder.
    std::filesystem::create_directories(root / "Images");
    std::ofstream(root / std::string(ScanIntakeStore::folder)) << "in the way";
    const auto file = harness.photoFile("pikachu.jpg");

    model().photoIntake().enqueue({file});
    ASSERT_TRUE(eventually([&] { return model().jobs().size() == 1; }));

    const auto& job = model().jobs().front();
    // With no copy to read, the job keeps pointing at the dropped file itself.
    EXPECT_EQ(job.url, file);
    // The text is resolved with a control character in place of the reason. Where that character
    // lands splits the message into the fixed part before the reason and the fixed part after it,
    // so the test need not know the reason's wording.
    const auto said = L10n::resolved("scanner.photo_not_kept", "", {std::string("\x1F")});
    const auto reasonAt = said.find('\x1F');
    ASSERT_NE(reasonAt, std::string::npos);
    ASSERT_TRUE(job.errorMessage);
    EXPECT_TRUE(job.errorMessage->starts_with(said.substr(0, reasonAt))) << *job.errorMessage;
    EXPECT_TRUE(job.errorMessage->ends_with(said.substr(reasonAt + 1))) << *job.errorMessage;
    // The resolved text includes the one-character marker, so a longer message means that a reason
    // of at least two characters took its place.
    EXPECT_GT(job.errorMessage->size(), said.size()) << "the reason is given";
    const auto row = DesktopScanQueueRowContent::of(job);
    ASSERT_FALSE(row.detail.empty());
    // The queue row shows the message as its last detail line.
    EXPECT_EQ(row.detail.back().text.toStdString(), *job.errorMessage);

    // Recognised all the same; once its scan is stored, the photo is kept with it and the note goes.
    ASSERT_TRUE(eventually([&] { return model().remainingCount() == 0; }));
    // The job is fetched from the list again, because the reference taken above may not outlast
    // the changes made while recognition ran.
    EXPECT_TRUE(DesktopScanJob::isReviewable(model().jobs().front().status));
    EXPECT_FALSE(model().jobs().front().errorMessage);
}

TEST_F(DesktopScanImportIntakeTest, AStillIsQueuedOncePerCaptureAndKeptAtMost1575Pixels)
{
    const auto capture = UUID::random();
    const auto still = scanQueueTestPhoto(Qt::darkBlue, 1600, 2240);
    model().photoIntake().setInvalidDropMessage("an earlier refusal");

    // Unlike a file drop, a still is listed before the call returns, so the checks below need no
    // waiting. The capture ID becomes the job's ID and is returned.
    EXPECT_EQ(model().photoIntake().enqueue(still, "still.jpg", capture), capture);
    EXPECT_FALSE(model().photoIntake().invalidDropMessage());
    ASSERT_EQ(model().jobs().size(), 1U);
    EXPECT_EQ(model().jobs()[0].url, std::filesystem::path("still.jpg"));
    // The longer side is brought down to 1575: 2240 * 0.703125 = 1575, and 1600 * 0.703125 = 1125.
    EXPECT_EQ(DesktopScanIntakeHarness::pixelSize(model().jobs()[0].imageData), std::make_pair(1125, 1575));
    EXPECT_EQ(model().review().selectedID(), capture);

    QSignalSpy jobsChanged(&model(), &DesktopScanImportViewModel::jobsChanged);
    QSignalSpy selectionChanged(&model().review(), &DesktopScanReviewFlow::selectedIDChanged);
    // The selection is emptied so that a repeated capture that selected its job again would be
    // noticed. The spy is then cleared of the signal this change may send.
    model().review().setSelectedID(std::nullopt);
    selectionChanged.clear();
    // The picture is a different one, but the capture ID decides: the existing job's ID comes
    // back, and neither the list nor the selection changes.
    EXPECT_EQ(model().photoIntake().enqueue(scanQueueTestPhoto(Qt::red), "again.jpg", capture), capture);
    EXPECT_EQ(jobsChanged.count(), 0);
    EXPECT_EQ(selectionChanged.count(), 0);
    EXPECT_EQ(model().jobs().size(), 1U);

    ASSERT_TRUE(eventually([&] { return intakePreviewsLanded(model()); }));
    // Made from the 1125 by 1575 still: 1125 * 160 / 1575 = 114.3, thus 114 by 160.
    EXPECT_EQ(DesktopScanIntakeHarness::pixelSize(model().jobs()[0].previewJPEG), std::make_pair(114, 160));
}

TEST_F(DesktopScanImportIntakeTest, StillsWithoutCaptureAreSeparateJobsAndEmptyBytesHoldNothing)
{
    // Empty bytes are not refused: they still give a job with an ID of its own, only without
    // picture or preview.
    const auto first = model().photoIntake().enqueue({}, "empty.jpg", std::nullopt);
    const auto second = model().photoIntake().enqueue(scanQueueTestPhoto(Qt::red), "red.jpg", std::nullopt);

    EXPECT_NE(first, second);
    ASSERT_EQ(model().jobs().size(), 2U);
    EXPECT_EQ(model().jobs()[0].id, second);
    EXPECT_EQ(model().jobs()[1].id, first);
    // The other job's preview landing gives the empty one none.
    ASSERT_TRUE(eventually([&] { return !model().jobs()[0].previewJPEG.empty(); }));
    EXPECT_TRUE(model().jobs()[1].previewJPEG.empty());
    EXPECT_TRUE(model().jobs()[1].imageData.empty());
}

// Adds helpers that put scan rows straight into the store, in the states an earlier run of the
// application could have left behind.
class DesktopScanImportRestoreTest : public DesktopScanImportIntakeTest {
protected:
    ScanStore& scans() { return *harness.queue.scans; }

    ScanHistoryRecord storedScan(const std::string& id, RecognitionStatus status, int minutesAgo,
                                 std::optional<std::string> notes = std::nullopt,
                                 std::optional<std::string> draft = std::nullopt)
    {
        ScanHistoryRecord record;
        record.id = ScanID(id);
        record.recognitionStatus = status;
        // The age decides the place in the restored list: the fewer minutes ago, the nearer the
        // top.
        record.createdAt = std::chrono::system_clock::now() - std::chrono::minutes(minutesAgo);
        record.notes = std::move(notes);
        record.parsedMetadataJSON = std::move(draft);
        scans().insertScan(record, {});
        return record;
    }

    // A recognition draft in its stored form. The title is what the restore test looks for to show
    // that the draft was read back into a result.
    static std::string draftText()
    {
        CardRecognitionResult result;
        result.scannedMetadata.title = "Pikachu";
        result.scannedMetadata.rawText = "Pikachu 60 HP";
        result.extractedMetadata.rawText = "Pikachu 60 HP";
        return JSONCoding::encodeToString(nlohmann::json(PersistedScanDraft::fromResult(result, std::nullopt)));
    }
};

TEST_F(DesktopScanImportRestoreTest, InterruptedAndFailedScansComeBackNewestFirstWithTheirPreviews)
{
    // Begun now and with a real photo, so it is the newest row and the one that can get a preview.
    // It never got a result, like the interrupted scan without a draft below.
    const auto withPhoto = harness.queue.persistence->beginScan(scanQueueTestPhoto(Qt::darkCyan, 300, 420));
    const auto interruptedWithDraft = UUID::random().lowercasedString();
    const auto interrupted = UUID::random().lowercasedString();
    const auto failed = UUID::random().lowercasedString();
    storedScan(interruptedWithDraft, RecognitionStatus::processing, 1, std::nullopt, draftText());
    storedScan(interrupted, RecognitionStatus::processing, 2);
    // The notes carry the failure behind a prefix; the restored job is expected to show only the
    // last part, boom.
    storedScan(failed, RecognitionStatus::unidentified, 3, "failed:scan:boom");
    // A row ID that cannot be parsed as a UUID; the scan must still be listed, under a job ID made
    // for it.
    storedScan("not-a-uuid", RecognitionStatus::identified, 4);
    // A confirmed scan needs no more work, so it is left out: six rows are stored and five jobs
    // come back.
    storedScan(UUID::random().lowercasedString(), RecognitionStatus::confirmed, 5);
    // A photo folder without a scan row, which loading is expected to remove.
    const auto orphan = harness.scanFile(ScanID("orphan"), "original.jpg");
    std::filesystem::create_directories(orphan.parent_path());
    std::ofstream(orphan) << "x";

    QCoro::waitFor(model().photoIntake().loadPersistedQueue());

    const auto& jobs = model().jobs();
    ASSERT_EQ(jobs.size(), 5U);
    std::vector<std::string> rows;
    for (const auto& job : jobs) {
        // Rows are compared by the record's ID, because the job's own ID differs for the row whose
        // ID is not a UUID.
        rows.push_back(job.scanRecord->id.rawValue());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{withPhoto.id.rawValue(), interruptedWithDraft, interrupted, failed,
                                              "not-a-uuid"}));
    EXPECT_EQ(jobs[0].id, *UUID::fromString(withPhoto.id.rawValue()));
    EXPECT_EQ(jobs[0].status, Status::unidentified);
    // A draft saved before the interruption is enough to put the scan up for review, and its row
    // moves from processing to pendingEnrichment.
    EXPECT_EQ(jobs[1].status, Status::review);
    EXPECT_EQ(jobs[1].scanRecord->recognitionStatus, RecognitionStatus::pendingEnrichment);
    // Without a draft there is nothing to review: the scan ends as unidentified, and its notes
    // record that it was recovered.
    EXPECT_EQ(jobs[2].status, Status::unidentified);
    EXPECT_EQ(jobs[2].scanRecord->notes, "interrupted:recovered");
    EXPECT_EQ(jobs[3].status, Status::failed);
    // What the failure said, not the row's technical prefix.
    EXPECT_EQ(jobs[3].errorMessage, "boom");
    EXPECT_EQ(jobs[4].status, Status::recognized);
    EXPECT_NE(jobs[4].id.lowercasedString(), "not-a-uuid");
    for (const auto& job : jobs) {
        EXPECT_TRUE(job.imageData.empty());
        // Nothing is running after a launch, so no job may come back as still processing.
        EXPECT_NE(job.status, Status::processing);
    }
    EXPECT_EQ(model().review().selectedID(), jobs[0].id);
    EXPECT_FALSE(std::filesystem::exists(orphan.parent_path()));
    // Restoring only lists the scans; it starts no recognition.
    EXPECT_FALSE(model().hasProcessingTask());

    // The newest job's result comes with the list; the others' follow, but for the failed scan, which had none.
    EXPECT_TRUE(jobs[0].result);
    ASSERT_TRUE(eventually([&] {
        // The two sides must differ, so each job either has a result or has failed, but not both
        // and not neither.
        return std::ranges::all_of(
            model().jobs(), [](const auto& job) { return job.result.has_value() != (job.status == Status::failed); });
    }));
    EXPECT_EQ(model().jobs()[1].result->scannedMetadata.title, "Pikachu");
    ASSERT_TRUE(eventually([&] { return !model().jobs()[0].previewJPEG.empty(); }));
    // The stored photo is 300 by 420, which at 160 high gives 114 wide. The job after it was
    // stored without a photo and stays without a preview.
    EXPECT_EQ(DesktopScanIntakeHarness::pixelSize(model().jobs()[0].previewJPEG), std::make_pair(114, 160));
    EXPECT_TRUE(model().jobs()[1].previewJPEG.empty());
}

TEST_F(DesktopScanImportRestoreTest, ARestoreOverQueuedJobsOnlySettlesTheRows)
{
    const auto interrupted = UUID::random().lowercasedString();
    storedScan(interrupted, RecognitionStatus::processing, 1);
    // One job in the list is enough to make it non-empty before loading; its picture doesn't
    // matter here.
    model().photoIntake().enqueue(std::vector<std::uint8_t>{}, "empty.jpg", std::nullopt);
    const auto before = testing::scanJobFileNames(model());

    QCoro::waitFor(model().photoIntake().loadPersistedQueue());

    // The interrupted scan is not added to a list that already holds jobs.
    EXPECT_EQ(testing::scanJobFileNames(model()), before);
    // Read from the store, as no job stands for this row: it has left the processing state all the
    // same.
    EXPECT_EQ(scans().scanRecord(ScanID(interrupted))->recognitionStatus, RecognitionStatus::unidentified);
}

TEST_F(DesktopScanImportRestoreTest, AnEmptyStoreNotifiesTheEmptyListOnce)
{
    QSignalSpy jobsChanged(&model(), &DesktopScanImportViewModel::jobsChanged);

    QCoro::waitFor(model().photoIntake().loadPersistedQueue());

    EXPECT_TRUE(model().jobs().empty());
    // The signal comes even though the list was empty before and after, so listeners learn that
    // loading has finished, and it comes once.
    EXPECT_EQ(jobsChanged.count(), 1);
    EXPECT_FALSE(model().review().selectedID());
}

} // namespace
} // namespace tessavane::testing
