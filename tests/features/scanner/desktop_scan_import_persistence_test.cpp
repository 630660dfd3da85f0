/*
 * Checks that photos given to the scan queue, and what was said about them, survive the end of the
 * application. Most cases follow one path: script the engine, enqueue photos, wait for a chosen
 * point, end the model and delete the dropped files, then build a new model on the same storage
 * and load the persisted queue. The stop is a destroyed model in most tests and a real SIGKILL of
 * a child process in one. Two further fixtures put a picture-checking engine and the application's
 * own engine behind the same queue, to pin down the words a failed picture gets. Work finishes on
 * background threads, so state is polled with eventually rather than read straight after a call.
 */
#include "data/stores/scanning/scan_store.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_fixture.h"
#include "features/scanner/desktop_scan_import_intake_fixture.h"
#include "features/scanner/desktop_scan_queue_row.h"
#include "features/scanner/scan_job_file_names.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/ocr_service.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "services/scanning/scan_intake_store.h"
#include "support/child_process.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;
using Status = DesktopScanJob::Status;

// A multiset ignores the order of the list but still counts repeats, so a photo restored twice
// fails the comparison just as a lost one does.
std::multiset<std::string> persistenceJobNames(const DesktopScanImportViewModel& model)
{
    std::multiset<std::string> names;
    for (const auto& job : model.jobs()) {
        names.insert(job.url.filename().string());
    }
    return names;
}

// A photo handed to the queue is kept from the moment it is taken in, so stopping the application at any point of
// the queue loses none, and the next launch recognises what was left without a click.
class DesktopScanImportPersistenceTest : public ::testing::Test {
protected:
    std::vector<std::filesystem::path> photos(int count)
    {
        std::vector<std::filesystem::path> files;
        for (int index = 0; index < count; ++index) {
            files.push_back(harness.photoFile("card-" + std::to_string(index) + ".jpg"));
        }
        return files;
    }
    // The application stopped: its model is gone, whatever it was doing, and the user's files with it.
    void stopAndRemoveTheDroppedFiles()
    {
        // The model has to go before the wait, so that it starts no new work; after the wait no
        // pool task can still be reading the files removed next. With the dropped files gone,
        // whatever a relaunch shows can only come from the kept copies. The model is null from
        // here until relaunch().
        harness.model.reset();
        QThreadPool::globalInstance()->waitForDone();
        std::filesystem::remove_all(harness.folder.path() / "drops");
    }
    void relaunch()
    {
        // Only the model is new: the harness keeps its database, image folder and engine script,
        // which stand for what a restart finds. The wait returns once the persisted queue is
        // loaded, so the job list can be checked at once, while recognition may still be running.
        harness.model = harness.makeModel();
        QCoro::waitFor(harness.model->photoIntake().loadPersistedQueue());
    }
    bool allRecognised()
    {
        // A failed or unidentified job makes this false even though nothing remains. An empty list
        // meets the status half, so this alone does not prove that photos came back.
        return harness.model->remainingCount() == 0 && std::ranges::all_of(harness.model->jobs(), [](const auto& job) {
                   return job.status == Status::review || job.status == Status::recognized;
               });
    }

    DesktopScanIntakeHarness harness;
};

TEST_F(DesktopScanImportPersistenceTest, TenPhotosOutliveAStopAfterTheFirstRecognitionAndResumeByThemselves)
{
    harness.queue.engine->answer({{Keys::pikachuBase}});
    const auto files = photos(10);
    std::multiset<std::string> dropped;
    for (const auto& file : files) {
        dropped.insert(file.filename().string());
    }
    harness.model->photoIntake().enqueue(files);
    // One job in review is enough to go on: the other nine may be waiting or halfway through when
    // the model is destroyed.
    ASSERT_TRUE(eventually([&] {
        return std::ranges::any_of(harness.model->jobs(), [](const auto& job) { return job.status == Status::review; });
    }));

    stopAndRemoveTheDroppedFiles();
    relaunch();

    EXPECT_EQ(persistenceJobNames(*harness.model), dropped);
    // There is a message only when the launch found unfinished work; the removal test below
    // expects none after all its photos were recognised.
    ASSERT_TRUE(harness.model->photoIntake().resumedMessage());
    EXPECT_TRUE(eventually([&] { return allRecognised(); }));
    EXPECT_EQ(persistenceJobNames(*harness.model), dropped);
    // One row for each photo: the scan finished before the stop was not recorded a second time,
    // and none of the resumed ones left an extra row.
    EXPECT_EQ(harness.queue.database->scalarInt("SELECT COUNT(*) FROM scan_history;", {}), 10);
}

TEST_F(DesktopScanImportPersistenceTest, AStopBeforeAnyRecognitionAndOneCutOffMidwayAreRecognisedAgainNotFailed)
{
    harness.queue.engine->answer({{Keys::pikachuBase}});
    // Stopped once every photo is kept, before recognition could get far.
    harness.model->photoIntake().enqueue(photos(3));
    // Waits for the copies, not for recognition. Stopping earlier would delete dropped files that
    // had not been copied yet.
    ASSERT_TRUE(eventually([&] { return harness.model->photoIntake().photosBeingKept() == 0; }));
    stopAndRemoveTheDroppedFiles();
    // What a recognition cut off by a crash leaves of the two newest: a half-made row under the job's identifier, as
    // it was left, and as the launch's own recovery marks it before the page opens.
    ScanIntakeStore intake(harness.queue.imageCache->rootURL());
    // Read from disk through a store of the test's own, as no model is alive to ask. The job
    // identifiers found here are also the scan identifiers, in lower case, which is how the rows
    // below are tied to their photos.
    const auto kept = intake.entries();
    ASSERT_EQ(kept.size(), 3U);
    // Entry 2 gets a row still marked as processing, entry 1 a row already marked as recovered,
    // and entry 0 stays as the stopped queue left it, so one relaunch meets three different
    // states.
    for (const auto& [job, recovered] : {std::pair{kept[2].jobID, false}, std::pair{kept[1].jobID, true}}) {
        // In place of whatever the loop had begun of it.
        harness.queue.scans->deleteScan(ScanID(job.lowercasedString()));
        // Marks the entry as begun to match the row inserted below; the two together make up the
        // interrupted state the relaunch has to deal with.
        intake.markBegun(job, true);
        ScanHistoryRecord halfMade;
        halfMade.id = ScanID(job.lowercasedString());
        halfMade.recognitionStatus = recovered ? RecognitionStatus::unidentified : RecognitionStatus::processing;
        if (recovered) {
            halfMade.notes = "interrupted:recovered";
        }
        halfMade.createdAt = std::chrono::system_clock::now();
        harness.queue.scans->insertScan(halfMade, {});
    }

    relaunch();

    EXPECT_EQ(persistenceJobNames(*harness.model),
              (std::multiset<std::string>{"card-0.jpg", "card-1.jpg", "card-2.jpg"}));
    ASSERT_TRUE(eventually([&] { return allRecognised(); }));
    for (const auto& job : harness.model->jobs()) {
        // The status alone would not show where the result came from. A job still resting on the
        // planted row would carry this note, so its absence shows that the record was replaced.
        EXPECT_NE(job.scanRecord->notes, "interrupted:recovered");
    }
}

// Photos dropped together are listed newest first, the last of a drop on top, and recognised in that order; a
// restart shows them as they were shown, wherever recognition had got to.
TEST_F(DesktopScanImportPersistenceTest, PhotosComeBackAfterARestartInTheOrderTheyWereListed)
{
    // A single scripted answer serves every photo in these cases, however many are dropped.
    harness.queue.engine->answer({{Keys::pikachuBase}});
    const auto anyRecognised = [this] {
        return std::ranges::any_of(harness.model->jobs(), [](const auto& job) { return job.status == Status::review; });
    };
    // Each number in drops is the size of one drop, so {4, 2} enqueues four photos and then two,
    // six in all. The stopped condition picks the moment of the stop, and the text names it in a
    // failure message.
    const struct {
        const char* stop;
        std::vector<int> drops;
        std::function<bool()> stopped;
    } cases[] = {
        {"once every photo is recognised", {4, 2}, [this] { return allRecognised(); }},
        {"after the first recognition", {6}, anyRecognised},
        {"once every photo is listed", {3, 2}, [this] { return harness.model->photoIntake().photosBeingKept() == 0; }},
    };
    for (const auto& [stop, drops, stopped] : cases) {
        // Each case on an empty queue.
        stopAndRemoveTheDroppedFiles();
        // Done while no model is running, so nothing can write a picture or a row back between the
        // clean-up and the relaunch.
        std::filesystem::remove_all(harness.queue.imageCache->rootURL() / "Images");
        harness.queue.database->execute("DELETE FROM scan_candidates; DELETE FROM scan_history;");
        relaunch();
        for (std::size_t drop = 0; drop < drops.size(); ++drop) {
            std::vector<std::filesystem::path> files;
            for (int index = 0; index < drops[drop]; ++index) {
                // The drop and card numbers make each name unique within a case, so the names
                // alone identify a position in the list.
                files.push_back(
                    harness.photoFile("drop" + std::to_string(drop) + "-card" + std::to_string(index) + ".jpg"));
            }
            harness.model->photoIntake().enqueue(files);
        }
        ASSERT_TRUE(eventually(stopped)) << stop;
        // The expected order is taken from the running queue and not spelled out here. The names
        // come as a sequence this time, so two photos that swap places fail the test.
        const auto shown = testing::scanJobFileNames(*harness.model);

        stopAndRemoveTheDroppedFiles();
        relaunch();

        EXPECT_EQ(testing::scanJobFileNames(*harness.model), shown) << "stopped " << stop;
        ASSERT_TRUE(eventually([&] { return allRecognised(); })) << stop;
        // Checked a second time because finishing the resumed photos must not move them either.
        EXPECT_EQ(testing::scanJobFileNames(*harness.model), shown) << "stopped " << stop << ", then recognised";
    }
}

TEST_F(DesktopScanImportPersistenceTest, RemovedClearedAndAddedPhotosDoNotComeBack)
{
    harness.queue.engine->answer({{Keys::pikachuBase}});
    harness.model->photoIntake().enqueue(photos(3));
    ASSERT_TRUE(eventually([&] { return allRecognised(); }));
    harness.model->remove(harness.model->jobs().front().id);
    // The removal is waited for before the stop, so the relaunch is tested against a finished
    // removal and not one cut short.
    ASSERT_TRUE(eventually([&] { return harness.model->jobs().size() == 2; }));

    stopAndRemoveTheDroppedFiles();
    relaunch();
    EXPECT_EQ(harness.model->jobs().size(), 2U);
    // The two photos left were already recognised, so the launch has nothing to resume and says
    // nothing.
    EXPECT_FALSE(harness.model->photoIntake().resumedMessage());

    harness.model->clearQueue();
    // Clearing reaches the database later than the call returns, so the empty table is awaited; a
    // stop before that could leave rows for the next launch to find.
    ASSERT_TRUE(
        eventually([&] { return harness.queue.database->scalarInt("SELECT COUNT(*) FROM scan_history;", {}) == 0; }));
    stopAndRemoveTheDroppedFiles();
    relaunch();
    EXPECT_TRUE(harness.model->jobs().empty());
    // The kept photos must be gone as well as the rows, since an entry left here would bring its
    // photo back at a later launch.
    EXPECT_TRUE(ScanIntakeStore(harness.queue.imageCache->rootURL()).entries().empty());
}

// What the queue row says of the job: its status and its last detail line, the confidence of its match.
std::pair<QString, QString> persistenceRowTexts(const DesktopScanJob& job)
{
    // Returns the status title and the text of the last detail line, or an empty string when the
    // row has no details. Using the row's own content keeps the comparison on what the user reads.
    const auto content = DesktopScanQueueRowContent::of(job);
    return {content.statusTitle, content.detail.empty() ? QString() : content.detail.back().text};
}

TEST_F(DesktopScanImportPersistenceTest, EveryScanSaysAfterARestartWhatItSaidAtItsOwnConfidence)
{
    // Confidence and ranking score differ on purpose. The first photo leads with 0.84 but scores
    // 1.0, so a restart that took its confidence from the score would show a full match in place
    // of 84 %.
    const struct {
        std::string photo;
        std::vector<std::string> candidates;
        double confidence;
        RecognitionMatchCategory category;
        Status status;
        const char* title;
    } cases[] = {
        // Recognition held its leader at 84 % though it ranked it by a score of 1.
        {"unsure.jpg", {Keys::pikachuBase}, 0.84, RecognitionMatchCategory::likely, Status::review, "Needs Review"},
        // A strong match beside another candidate is still recognized.
        {"sure.jpg",
         {Keys::pikachuBase, Keys::raichu},
         0.97,
         RecognitionMatchCategory::strong,
         Status::recognized,
         "Recognized"},
    };
    for (const auto& c : cases) {
        // The script is changed for each photo and the photo is awaited before the next turn, so
        // an answer cannot go to the wrong one.
        harness.queue.engine->answer({c.candidates});
        harness.queue.engine->leadWith(c.confidence, 1.0, c.category);
        harness.model->photoIntake().enqueue({harness.photoFile(c.photo)});
        ASSERT_TRUE(eventually([&] { return allRecognised() && harness.model->jobs().front().scanRecord; }));
        const auto& job = harness.model->jobs().front();
        ASSERT_EQ(job.status, c.status) << c.photo;
        EXPECT_EQ(persistenceRowTexts(job),
                  std::pair(QString::fromUtf8(c.title), desktopScanConfidenceText(c.confidence)));
    }

    stopAndRemoveTheDroppedFiles();
    relaunch();

    ASSERT_EQ(harness.model->jobs().size(), 2U);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        const auto restored = std::ranges::find(harness.model->jobs(), std::filesystem::path(c.photo).filename(),
                                                [](const DesktopScanJob& job) { return job.url.filename(); });
        ASSERT_NE(restored, harness.model->jobs().end());
        // A restored job is listed before its result has been rebuilt, so the result is awaited
        // before status and texts are compared.
        ASSERT_TRUE(eventually([&] {
            const auto again = std::ranges::find(harness.model->jobs(), restored->id, &DesktopScanJob::id);
            return again != harness.model->jobs().end() && again->result.has_value();
        }));
        const auto& job = *std::ranges::find(harness.model->jobs(), restored->id, &DesktopScanJob::id);
        EXPECT_EQ(job.status, c.status);
        EXPECT_EQ(persistenceRowTexts(job),
                  std::pair(QString::fromUtf8(c.title), desktopScanConfidenceText(c.confidence)));
        // The review beside it shows the same confidence and asks before an unsure card is added.
        harness.model->review().select(job.id);
        // Selecting a job starts a load for its review; the comparison is only read once that load
        // has ended.
        ASSERT_TRUE(eventually([&] { return !harness.model->review().reviewLoad().isLoading; }));
        ASSERT_TRUE(harness.model->matchComparison().active());
        // Compared exactly, with no tolerance: the stored confidence has to come back as the same
        // number.
        EXPECT_EQ(harness.model->matchComparison().active()->confidence, c.confidence);
        // True for the photo at 0.84, which is in review, and false for the one at 0.97, which is
        // recognized.
        EXPECT_EQ(harness.model->review().needsMatchChoice(), c.status == Status::review);
    }
}

// The child's half of the kill test below: the queue of the folder it is given runs until the process is killed,
// the first recognition told on standard output and every later one held. Skipped unless started by that test.
TEST(DesktopScanImportKilledChild, RunsTheQueueUntilKilled)
{
    const char* folder = std::getenv("TESSAVANE_SCAN_KILL_CHILD_FOLDER");
    // The variable is set only by the parent test, so an ordinary run of the whole program passes
    // over this case and does not sit in the long wait below.
    if (!folder) {
        GTEST_SKIP() << "started only by the kill test";
    }
    DesktopScanImportHarness child(folder);
    child.engine().answer({{Keys::pikachuBase}});
    // Holding the engine keeps the queue unfinished: one photo gets through and the others are
    // still open when the kill arrives.
    child.engine().holdEnrichments(10);
    child.engine().release();
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(folder) / "drops")) {
        files.push_back(file.path());
    }
    // Directory iteration has no fixed order. Sorting gives the queue card-0.jpg to card-9.jpg in
    // the same order on every run.
    std::ranges::sort(files);
    child.model->photoIntake().enqueue(files);
    ASSERT_TRUE(eventually([&] {
        return std::ranges::any_of(child.model->jobs(), [](const auto& job) { return job.status == Status::review; });
    }));
    // The flush in std::endl matters: output to a pipe is buffered, and a killed process never
    // writes its buffer, so the parent would wait in vain for this line.
    std::cout << "first-recognised home=" << std::getenv("HOME") << std::endl;
    // Keeps the event loop running until the kill. If none comes, the child ends by itself after a
    // minute.
    QTest::qWait(60'000);
}

TEST(DesktopScanImportKillTest, TenPhotosOutliveASigkillAfterTheFirstRecognitionAndResumeByThemselves)
{
    TemporaryDirectory folder;
    std::multiset<std::string> dropped;
    std::filesystem::create_directories(folder.path() / "drops");
    for (int index = 0; index < 10; ++index) {
        const auto name = "card-" + std::to_string(index) + ".jpg";
        const auto bytes = scanQueueTestPhoto(Qt::darkGreen);
        std::ofstream(folder.path() / "drops" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        dropped.insert(name);
    }
    {
        // Starts this same test program again, filtered down to the child's case. The folder
        // travels in the environment, and the offscreen platform lets Qt run without a display.
        ChildProcess child(
            "/proc/self/exe", {"--gtest_filter=DesktopScanImportKilledChild.*"},
            {{"TESSAVANE_SCAN_KILL_CHILD_FOLDER", folder.path().string()}, {"QT_QPA_PLATFORM", "offscreen"}});
        const auto told = child.waitForLineStartingWith("first-recognised", std::chrono::seconds(60));
        ASSERT_TRUE(told);
        // Killed, the child cannot remove a home of its own: it works in this program's.
        EXPECT_EQ(*told, std::string("first-recognised home=") + std::getenv("HOME"));
        // SIGKILL cannot be caught, so no destructor runs and nothing is saved on the way out.
        // What the relaunch finds is what was already on disk.
        child.signal(SIGKILL);
        // The child must have ended before the parent opens the same folder, or two processes
        // would work on one queue.
        ASSERT_TRUE(child.wait(std::chrono::seconds(10)));
    }
    std::filesystem::remove_all(folder.path() / "drops");

    DesktopScanImportHarness relaunched(folder.path());
    relaunched.engine().answer({{Keys::pikachuBase}});
    QCoro::waitFor(relaunched.model->photoIntake().loadPersistedQueue());

    EXPECT_EQ(persistenceJobNames(*relaunched.model), dropped);
    EXPECT_TRUE(relaunched.model->photoIntake().resumedMessage());
    EXPECT_TRUE(eventually([&] {
        // All three numbers are needed: nothing remains, there are ten jobs and not more, and each
        // of them reached review, so none failed or came back twice.
        return relaunched.model->remainingCount() == 0 && relaunched.model->jobs().size() == 10 &&
               relaunched.model->reviewCount() == 10;
    }));
    EXPECT_EQ(persistenceJobNames(*relaunched.model), dropped);
}

// The recognition's own refusal of what is no usable picture, as the real engine refuses it.
class PictureCheckingEngine final : public CardRecognitionService {
public:
    CardRecognitionResult recognize(std::span<const std::uint8_t> imageData,
                                    const CancellationToken& cancellation) override
    {
        // The checks run from cheap to costly: the size comes from the header, the pixel limit is
        // applied next, and only a picture within it is decoded for a thumbnail. The thumbnail
        // catches data that breaks off after a good header. The product is taken in 64 bits
        // because 50000 × 50000 is 2,500,000,000, more than a 32-bit int holds.
        const auto size = PlatformImageCodec::pixelSize(imageData);
        if (!size || std::int64_t{size->width} * size->height > PlatformImageCodec::maximumDecodePixels ||
            !PlatformImageCodec::thumbnail(imageData, 64)) {
            // All three refusals throw the same error, so the different messages the tests expect
            // are not chosen here. The scripted engine is not reached, so a refused picture uses
            // up none of its answers.
            throw AppError::unrecognizedCard();
        }
        return scripted.recognize(imageData, cancellation);
    }

    ScriptedScanEngine scripted;
};

class DesktopScanImportFailureWordsTest : public ::testing::Test {
protected:
    std::filesystem::path dropped(const std::string& name, std::span<const std::uint8_t> bytes)
    {
        const auto file = folder.path() / "drops" / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    // The photo's bytes are a temporary seen through a span; they last until the end of this
    // statement, by which time dropped() has written them.
    std::filesystem::path photo(const std::string& name) { return dropped(name, scanQueueTestPhoto(Qt::darkGreen)); }
    // A PNG whose header claims 20000 × 20000 pixels, more than are ever decoded.
    std::filesystem::path hugePNG()
    {
        const std::uint8_t header[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0,    0,
                                       13,   'I',  'H', 'D', 'R',  0,    0,    0x4e, 0x20, 0,    0,
                                       0x4e, 0x20, 8,   6,   0,    0,    0,    0x54, 0x8c, 0x1d, 0xa2};
        return dropped("huge.png", header);
    }
    DesktopScanImportViewModel& model() { return *harness.model; }

    TemporaryDirectory folder;
    std::shared_ptr<PictureCheckingEngine> engine = std::make_shared<PictureCheckingEngine>();
    // Declared after the folder and the engine because it is built from both, and so destroyed
    // before them.
    DesktopScanImportHarness harness{folder.path(), engine};
};

TEST_F(DesktopScanImportFailureWordsTest, AFailedScanAfterARecognisedOneShowsNoPictureButItsOwnAndSaysWhy)
{
    engine->scripted.answer({{Keys::pikachuBase}});
    model().photoIntake().enqueue({photo("pikachu.jpg")});
    // Waits for the picture as well as the scan: the test needs one on display to show that the
    // next photo takes it away.
    ASSERT_TRUE(eventually([&] { return model().remainingCount() == 0 && model().review().reviewDisplayJPEG(); }));

    const std::string text = "plain text, not a picture";
    model().photoIntake().enqueue(
        {dropped("fake.jpg", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))});

    ASSERT_TRUE(eventually([&] { return model().jobs().size() == 2; }));
    // The newly dropped photo becomes the selected one without a click, so the review read below
    // belongs to it.
    ASSERT_EQ(model().review().selected()->url.filename(), "fake.jpg");
    EXPECT_FALSE(model().review().reviewDisplayJPEG()) << "the recognised scan's picture stays beside the new one";
    ASSERT_TRUE(eventually([&] { return model().failedCount() == 1; }));
    // A picture load for the earlier scan could still be under way. Letting the pool finish and
    // delivering its events gives a late picture its chance to appear before the second check.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().review().reviewDisplayJPEG());
    EXPECT_EQ(model().review().selected()->errorMessage, L10n::text("scanner.image_unreadable"));
}

TEST_F(DesktopScanImportFailureWordsTest, APictureCutShortPastItsHeaderIsSaidToBeUnreadableNotToShowNoCard)
{
    // Its header reads as a picture of an ordinary size; its image data stops halfway.
    const auto picture = PlatformImageCodec::thumbnail(scanQueueTestPhoto(Qt::darkGreen, 600, 840), 4096);
    ASSERT_NE(picture, nullptr);
    auto png = PlatformImageCodec::pngData(*picture);
    ASSERT_TRUE(png);
    png->resize(png->size() / 2);
    // Shows that the cut left the header whole. The size check therefore passes, and it is the
    // decoding that refuses the picture.
    ASSERT_TRUE(PlatformImageCodec::pixelSize(*png));
    model().photoIntake().enqueue({dropped("cut.png", *png)});
    ASSERT_TRUE(eventually([&] { return model().failedCount() == 1; }));
    ASSERT_TRUE(model().review().selected()->errorMessage);
    EXPECT_EQ(*model().review().selected()->errorMessage, L10n::text("scanner.image_unreadable"));
}

TEST_F(DesktopScanImportFailureWordsTest, AMixedBatchCountsEachScanOnceAndSaysWhyAPictureFailed)
{
    // Two answers for three photos: one match and one empty result. The oversized PNG is refused
    // before the script is asked, so one job ends in review, one unidentified and one failed,
    // whichever photo is taken first.
    engine->scripted.answer({{Keys::pikachuBase}, {}});
    model().photoIntake().enqueue({photo("a.jpg"), photo("b.jpg"), hugePNG()});
    ASSERT_TRUE(eventually([&] { return model().remainingCount() == 0; }));

    EXPECT_EQ(model().reviewCount(), 1);
    EXPECT_EQ(model().unidentifiedCount(), 1);
    EXPECT_EQ(model().failedCount(), 1);
    const auto failed = std::ranges::find(model().jobs(), Status::failed, &DesktopScanJob::status);
    ASSERT_NE(failed, model().jobs().end());
    ASSERT_TRUE(failed->errorMessage);
    // The message has to name the picture's own dimensions, which sets it apart from the general
    // wording for an unreadable image.
    EXPECT_NE(failed->errorMessage->find("20000 × 20000"), std::string::npos) << *failed->errorMessage;
}

// Never asked: data that is no picture fails before anything is read.
class UnaskedOCR final : public OCRService {
public:
    OCRCardResult recognize(std::span<const std::uint8_t>, const CancellationToken&) override
    {
        // Records a failure without stopping the test, then returns an empty result so that the
        // caller can finish normally.
        ADD_FAILURE() << "read a picture";
        return {};
    }
};

// The scan import over the application's own recognition engine, whose extraction refuses what is no picture.
class DesktopScanImportRealEngineTest : public ::testing::Test {
protected:
    // The engine expects a future, so the service is built at once and its value set before the
    // future is shared. The shared state outlives the local promise, and nobody has to wait for
    // it.
    static std::shared_future<std::shared_ptr<const TypeSymbolRecognitionService>> typeSymbols()
    {
        std::promise<std::shared_ptr<const TypeSymbolRecognitionService>> built;
        built.set_value(std::make_shared<TypeSymbolRecognitionService>());
        return built.get_future().share();
    }
    std::filesystem::path textFileNamedJPG()
    {
        const auto file = folder.path() / "drops" / "notes.jpg";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "Shopping list: sleeves, a binder, top loaders.\n";
        return file;
    }

    TemporaryDirectory folder;
    // The engine is given this database by reference, so it is declared first and destroyed after
    // the engine.
    std::shared_ptr<SQLiteDatabase> catalog = desktopScanImportDatabase(folder.path());
    std::shared_ptr<MetadataCardRecognitionService> engine = std::make_shared<MetadataCardRecognitionService>(
        *catalog,
        MetadataCardRecognitionDependencies{.ocr = std::make_shared<UnaskedOCR>(), .typeSymbols = typeSymbols()});
};

TEST_F(DesktopScanImportRealEngineTest, ATextFileNamedJPGIsSaidToBeUnreadableAndStaysSoAfterARestart)
{
    const auto unreadable = L10n::text("scanner.image_unreadable");
    {
        // The inner scope ends the first harness before the second opens the same folder. The
        // engine and its database belong to the fixture and serve both.
        DesktopScanImportHarness harness(folder.path(), engine);
        harness.model->photoIntake().enqueue({textFileNamedJPG()});
        ASSERT_TRUE(eventually([&] { return harness.model->failedCount() == 1; }));
        const auto& job = harness.model->jobs().front();
        ASSERT_TRUE(job.errorMessage);
        EXPECT_EQ(*job.errorMessage, unreadable);
    }
    std::filesystem::remove_all(folder.path() / "drops");

    DesktopScanImportHarness relaunched(folder.path(), engine);
    // Set up before the queue is loaded, so a signal sent during the load is counted too.
    const QSignalSpy rebuilt(&relaunched.model->photoIntake(), &DesktopScanPhotoIntake::restoredResultsRebuilt);
    QCoro::waitFor(relaunched.model->photoIntake().loadPersistedQueue());
    ASSERT_TRUE(eventually([&] { return relaunched.model->failedCount() == 1; }));
    // Every restored result has come back.
    ASSERT_TRUE(eventually([&] { return rebuilt.count() == 1; }));
    const auto& restored = relaunched.model->jobs().front();
    ASSERT_TRUE(restored.errorMessage);
    EXPECT_EQ(*restored.errorMessage, unreadable);
    // As when it failed: no result, so its review tells the failure rather than a card not identified.
    EXPECT_FALSE(restored.result);
}

} // namespace
} // namespace tessavane::testing
