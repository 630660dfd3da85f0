/*
 * Runs the scan queue over a real database and image folder, with a scripted recognition engine
 * and a clock moved by hand, and compares what the queue publishes with what reaches the rows and
 * the scan folders. A test opens scans through the harness, starts them with retry and waits with
 * eventually, since the runs work on other threads. Where the state in the middle of a run
 * matters, the engine holds the run inside extraction or enrichment until the test frees it or its
 * stage is cancelled. Answers, holds and limits have to be set before the start they are meant
 * for.
 */
#include "data/support/catalog_fixture.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "foundation/localization/l10n.h"
#include "services/scanning/scan_pipeline_timeout.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <QCoroTask>

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane::testing {
namespace {

namespace Keys = CatalogFixtureKeys;

// The schema has to exist before the catalog rows go in. The rows matter to the tests because a
// completion that names a card outside this catalog cannot be stored.
std::shared_ptr<SQLiteDatabase> scanQueueCatalogDatabase(const std::filesystem::path& folder)
{
    auto database = std::make_shared<SQLiteDatabase>(folder / "scan-queue.sqlite");
    database->open();
    database->ensureSchema("1.0.0");
    fillSmallCatalog(*database);
    return database;
}

// Tells whether some message begins with the prefix. Ids and measured times that follow the prefix
// may differ from run to run without failing a test.
bool scanQueueLogged(const CapturedLog& log, const std::string& prefix)
{
    const auto messages = log.messages();
    // rfind from position 0 can only match at the very start, so a prefix found later in a message
    // gives npos and does not count.
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.rfind(prefix, 0) == 0; });
}

class ScanQueueServiceTest : public ::testing::Test {
protected:
    // Follows the harness's pointer on each call, so it must not be used after a test has reset
    // harness.queue.
    ScanQueueService& queue() { return *harness.queue; }
    ScriptedScanEngine& engine() { return *harness.engine; }

    std::vector<ScanCandidateRecord> storedCandidates(const ScanID& scanID)
    {
        return harness.scans->scanCandidates(scanID);
    }
    // Reads the row afresh at each call and dereferences it unchecked, so the scan must still have
    // a row.
    ScanHistoryRecord stored(const ScanID& scanID) { return *harness.scans->scanRecord(scanID); }
    // Changes only the recognition limit: the other values are the queue's current ones and the
    // event keeps its default level. It waits for the answer, so the limit holds before the next
    // start.
    void limitTo(std::int64_t recognitions)
    {
        MemoryPressureEvent event;
        event.policy = queue().memoryPolicy();
        event.policy.recognitionMaxInFlight = recognitions;
        QCoro::waitFor(queue().handleMemoryPressure(event));
    }

    // Declared before the harness, which is built from its path and is therefore destroyed first.
    TemporaryDirectory folder;
    ScanQueueHarness harness{scanQueueCatalogDatabase(folder.path()), folder.path()};
};

// One run, stopped between its two stages and then let go. The first half checks what is saved
// before the lookup, the second what is left once the run has ended.
TEST_F(ScanQueueServiceTest, ARunSavesWhatWasReadStoresOneCandidatePerCardAndPublishesWithoutImageBytes)
{
    CapturedLog log;
    // The same card comes twice on purpose: the published result keeps all three entries, while
    // the stored candidates come to two, in the order in which each card first appeared.
    engine().answer({{Keys::pikachuBase, Keys::charizard, Keys::pikachuBase}});
    engine().holdEnrichments(1);
    const auto scan = harness.openScan();

    queue().retry(scan.id);
    // heldNow rises inside the enrichment stage, so by now extraction has returned and the run
    // cannot move on until release.
    ASSERT_TRUE(eventually([&] { return engine().heldNow == 1; }));
    // The extraction is saved before the catalog is searched.
    EXPECT_EQ(stored(scan.id).recognitionStatus, RecognitionStatus::pendingEnrichment);
    EXPECT_TRUE(harness.scanFileExists(scan.id, "normalized.jpg"));
    EXPECT_EQ(queue().progressByID().at(scan.id), ScanProgressStage::lookingUp("Pikachu"));
    engine().release();
    // An idle queue alone could also mean a failed run, so the wait asks for the published result
    // as well.
    ASSERT_TRUE(eventually([&] { return harness.idle() && queue().resultsByID().contains(scan.id); }));

    const auto& result = queue().resultsByID().at(scan.id);
    EXPECT_EQ(result.candidates.size(), 3U);
    // The result in memory carries its image record without the bytes; the files checked below
    // hold the photo and its normalised form.
    EXPECT_TRUE(result.normalizedImage.originalData.empty());
    EXPECT_TRUE(result.normalizedImage.normalizedData.empty());
    EXPECT_EQ(queue().itemsHoldingDecodedImages(), 0);
    EXPECT_FALSE(queue().progressByID().contains(scan.id));
    EXPECT_FALSE(queue().errorsByID().contains(scan.id));

    const auto row = stored(scan.id);
    EXPECT_EQ(row.recognitionStatus, RecognitionStatus::identified);
    EXPECT_EQ(row.initialPredictedCardID, CardID(Keys::pikachuBase));
    const auto candidates = storedCandidates(scan.id);
    ASSERT_EQ(candidates.size(), 2U);
    EXPECT_EQ(candidates[0].cardID, CardID(Keys::pikachuBase));
    EXPECT_EQ(candidates[1].cardID, CardID(Keys::charizard));
    // An unconfirmed recognition keeps the photo and its normalised image for review.
    EXPECT_TRUE(harness.scanFileExists(scan.id, "original.jpg"));
    EXPECT_TRUE(harness.scanFileExists(scan.id, "normalized.jpg"));
    EXPECT_FALSE(harness.scanFileExists(scan.id, "recognition.jpg"));
    ASSERT_EQ(queue().items().size(), 1U);
    // The item counts stored candidates, so it says 2 while the published result has 3.
    EXPECT_EQ(queue().items().front().candidateCount, 2);
    for (const char* stretch :
         {"[ScanTiming] progress-finding-card scan=", "[ScanTiming] recognition-extract=",
          "[ScanTiming] catalog-lookup=", "[ScanTiming] candidate-matching=", "[ScanTiming] capture-to-match-queue="}) {
        EXPECT_TRUE(scanQueueLogged(log, stretch)) << stretch;
    }
}

// With a limit of one, the first scan is held in flight, the second waits for its place and the
// third is never started. The third stays in the queue throughout, which is why pending remains 3.
TEST_F(ScanQueueServiceTest, AtTheLimitAStartWaitsAndIsAdmittedWithItsStoredImageWhenARunEnds)
{
    const auto first = harness.openScan(Qt::red);
    const auto second = harness.openScan(Qt::blue);
    harness.openScan(Qt::green);
    // openScan writes through the persistence service and not through the queue, so the queue has
    // to load the three rows before it can count them.
    QCoro::waitFor(queue().refresh());
    limitTo(1);
    engine().holdEnrichments(1);

    queue().retry(first.id);
    ASSERT_TRUE(eventually([&] { return engine().heldNow == 1; }));
    queue().retry(second.id);
    ASSERT_TRUE(eventually([&] { return queue().waitingStartCount() == 1; }));
    // A waiting start already shows the first stage, although its extraction has not begun.
    EXPECT_EQ(queue().progressByID().at(second.id), ScanProgressStage::findingCard());

    // The memory service asks from its own thread; the answer comes from the queue's.
    auto participant = queue().memoryParticipant();
    MemoryPressureEvent event;
    // Read after limitTo, so the event carries the limit of 1 back unchanged and the report ends
    // in max=1.
    event.policy = queue().memoryPolicy();
    auto asked =
        std::async(std::launch::async, [participant, event] { return participant->handleMemoryPressure(event); });
    // The future is polled without blocking, because waiting in get() on this thread would keep
    // the queue from answering on the same thread.
    ASSERT_TRUE(eventually([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const auto report = asked.get();
    EXPECT_EQ(report.participantID, "scan-queue");
    EXPECT_EQ(report.itemsReleased, 0);
    EXPECT_EQ(report.detail, "results-dropped=0 in-flight=1 pending=3 decodedHolders=0 max=1");
    EXPECT_EQ(queue().activity()->recognitionsInFlight(), 1);
    EXPECT_EQ(queue().activity()->pendingScans(), 3);

    // One release is enough: only one hold was asked for and the first run used it, so the second
    // run passes straight through enrichment.
    engine().release();
    ASSERT_TRUE(eventually([&] { return harness.idle() && queue().resultsByID().size() == 2; }));
    // Two extractions for two starts: waiting did not cost the second scan an extra one, and the
    // third scan had none.
    EXPECT_EQ(engine().extractions, 2);

    // Under pressure the finished results go: they can be rebuilt from their rows.
    event.level = MemoryPressureLevel::warning;
    const auto pressed = QCoro::waitFor(queue().handleMemoryPressure(event));
    // The number dropped is taken from the report itself, since the test only requires that at
    // least the two finished results went.
    EXPECT_EQ(pressed.detail, "results-dropped=" + std::to_string(pressed.itemsReleased) +
                                  " in-flight=0 pending=3 decodedHolders=0 max=1");
    EXPECT_GE(pressed.itemsReleased, 2);
    EXPECT_TRUE(queue().resultsByID().empty());
    // Three events have reached the queue by now, but only the one at warning level made the
    // engine give up its scratch memory.
    EXPECT_EQ(engine().scratchReleases, 1);
}

// Extraction never returns by itself here, so the stage can end only when the manual clock reaches
// the limit and the run is cancelled.
TEST_F(ScanQueueServiceTest, AStagePastItsLimitEndsTimedOutWithTheRowsFailureNote)
{
    CapturedLog log;
    engine().holdsExtraction = true;
    const auto scan = harness.openScan();

    queue().retry(scan.id);
    // The clock must not move before the worker is inside the stage, and the engine counts an
    // extraction as it enters.
    ASSERT_TRUE(eventually([&] { return engine().extractions == 1; }));
    // Stops one millisecond short of the limit, where no error may show yet; the next step of one
    // millisecond reaches it exactly.
    harness.timers->advance(ScanPipelineTimeout::stageLimit - std::chrono::milliseconds(1));
    EXPECT_FALSE(queue().errorsByID().contains(scan.id));
    harness.timers->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(eventually([&] { return harness.idle() && queue().errorsByID().contains(scan.id); }));

    EXPECT_EQ(queue().errorsByID().at(scan.id), L10n::text("feedback.check_and_try_again"));
    EXPECT_FALSE(queue().progressByID().contains(scan.id));
    EXPECT_FALSE(queue().resultsByID().contains(scan.id));
    const auto row = stored(scan.id);
    EXPECT_EQ(row.recognitionStatus, RecognitionStatus::unidentified);
    // The note is made of the kind of failure and a message that names the stage, so the row alone
    // tells where the run stopped.
    EXPECT_EQ(row.notes, "failed:recognition:Card recognition did not complete during recognition-extract.");
    EXPECT_TRUE(scanQueueLogged(log, "[ScanQueue] FAILED "));
    // A stage that was cut off leaves no timing line, unlike the finished extraction in the first
    // test.
    EXPECT_FALSE(scanQueueLogged(log, "[ScanTiming] recognition-extract="));
}

// Two runs of one scan overlap, and the older one answers last with a different card. The newer
// run's card must stand in the published result, the row and the candidates alike.
TEST_F(ScanQueueServiceTest, ARunSupersededByANewStartOfItsScanPublishesNothing)
{
    // Answers are handed out as enrichments begin, before any hold. The older run therefore
    // already owns Charizard while it waits, and the newer one takes Pikachu.
    engine().answer({{Keys::charizard}, {Keys::pikachuBase}});
    engine().holdEnrichments(1);
    const auto scan = harness.openScan();

    queue().retry(scan.id);
    ASSERT_TRUE(eventually([&] { return engine().heldNow == 1; }));
    queue().retry(scan.id);
    // The newer run ends while the older one is still held, and the older one no longer counts as in flight.
    ASSERT_TRUE(
        eventually([&] { return queue().resultsByID().contains(scan.id) && queue().recognitionsInFlight() == 0; }));
    // Proves that the result just seen came from the newer run, since the older one has not left
    // enrichment.
    EXPECT_EQ(engine().heldNow, 1);
    EXPECT_EQ(queue().resultsByID().at(scan.id).candidates.front().cardID, CardID(Keys::pikachuBase));

    // The older run answers last, and with another card.
    engine().release();
    ASSERT_TRUE(eventually([&] { return harness.idle(); }));
    EXPECT_EQ(queue().resultsByID().at(scan.id).candidates.front().cardID, CardID(Keys::pikachuBase));
    EXPECT_EQ(stored(scan.id).initialPredictedCardID, CardID(Keys::pikachuBase));
    ASSERT_EQ(storedCandidates(scan.id).size(), 1U);
    EXPECT_EQ(storedCandidates(scan.id).front().cardID, CardID(Keys::pikachuBase));
    EXPECT_FALSE(queue().errorsByID().contains(scan.id));
    EXPECT_FALSE(queue().progressByID().contains(scan.id));
}

// The queue goes away while its run is still on a worker. The late answer must neither reach the
// stores nor need the destroyed queue.
TEST_F(ScanQueueServiceTest, ARunAnsweredAfterItsQueueIsGoneStoresNothing)
{
    engine().answer({{Keys::charizard}});
    engine().holdEnrichments(1);
    const auto scan = harness.openScan();
    queue().retry(scan.id);
    ASSERT_TRUE(eventually([&] { return engine().heldNow == 1; }));

    // Drops the harness's reference in the middle of the run; from here on the checks go to the
    // stores and no longer through queue().
    harness.queue.reset();
    engine().release();
    QThreadPool::globalInstance()->waitForDone();
    // The worker's answer may come back to this thread in several steps, so the event loop is
    // turned repeatedly before the rows are checked.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
    }

    EXPECT_TRUE(storedCandidates(scan.id).empty());
    EXPECT_FALSE(stored(scan.id).initialPredictedCardID.has_value());
}

// The first run stores Pikachu; the second fails while its candidates are being stored.
TEST_F(ScanQueueServiceTest, ACompletionThatCannotBeStoredKeepsThePreviousCandidatesAndRecordsTheFailure)
{
    // Charizard is a valid card and comes before the unknown one, so a partly stored second answer
    // would show up among the candidates.
    engine().answer({{Keys::pikachuBase}, {Keys::charizard, "card.not-in-catalog"}});
    const auto scan = harness.openScan();
    queue().retry(scan.id);
    ASSERT_TRUE(eventually([&] { return harness.idle() && queue().resultsByID().contains(scan.id); }));

    queue().retry(scan.id);
    // The first run's result is still published, so only the error can tell that the second run
    // has ended.
    ASSERT_TRUE(eventually([&] { return harness.idle() && queue().errorsByID().contains(scan.id); }));

    const auto candidates = storedCandidates(scan.id);
    ASSERT_EQ(candidates.size(), 1U);
    EXPECT_EQ(candidates.front().cardID, CardID(Keys::pikachuBase));
    const auto row = stored(scan.id);
    EXPECT_EQ(row.initialPredictedCardID, CardID(Keys::pikachuBase));
    EXPECT_EQ(row.recognitionStatus, RecognitionStatus::unidentified);
    // A row without a note turns into an empty string here, in which the prefix is not found, so
    // the check fails instead of reading an empty optional.
    EXPECT_EQ(row.notes.value_or("").rfind("failed:recognition:", 0), 0U);
    // The earlier result stays on show beside the error.
    EXPECT_EQ(queue().resultsByID().at(scan.id).candidates.front().cardID, CardID(Keys::pikachuBase));
}

// Three scans cover the cases: one loose, one being resolved and one linked to a collection item.
// Only the loose one may lose its row and its folder.
TEST_F(ScanQueueServiceTest, ClearingDeletesQueuedCapturesButKeepsThoseInTheCollectionOrBeingResolved)
{
    CapturedLog log;
    const auto loose = harness.openScan(Qt::red);
    const auto resolving = harness.openScan(Qt::blue);
    auto committed = harness.openScan(Qt::green);
    // The collection item is written first, because the scan updated below refers to it by id.
    harness.database->run("INSERT INTO collection_items (id, card_id, created_at, updated_at) VALUES ('clear-item', "
                          "?, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
                          [](SQLiteStatement& statement) { statement.bind(std::string(Keys::charizard), 1); });
    committed.collectionItemID = CollectionItemID("clear-item");
    committed.recognitionStatus = RecognitionStatus::identified;
    harness.scans->updateScan(committed);
    QCoro::waitFor(queue().refresh());
    ASSERT_EQ(queue().items().size(), 3U);
    ASSERT_TRUE(queue().beginResolve(resolving.id));
    // Empties the compressed scan images beforehand, as the log line expected below reports
    // compressedScan=0 and payloadBytes=0.
    harness.imageCache->purgeScanCompressedMemory();

    const auto diagnostics = QCoro::waitFor(queue().clearPendingQueue());

    EXPECT_TRUE(scanQueueLogged(log, "[ScanQueue] clear-queue before=3 deleted=1 preserved=2 tasks=0 decoded=0 "
                                     "compressedScan=0 payloadBytes=0"));
    EXPECT_EQ(diagnostics.deleted, 1);
    EXPECT_EQ(diagnostics.preserved, 2);
    EXPECT_EQ(diagnostics.itemsAfter, 0);
    // The list ends empty although two scans were preserved: preserving concerns their rows and
    // files, not their place in the list.
    EXPECT_TRUE(queue().items().empty());
    EXPECT_FALSE(harness.scans->scanRecord(loose.id).has_value());
    EXPECT_FALSE(std::filesystem::exists(folder / "Images" / "Scans" / loose.id.rawValue()));
    EXPECT_TRUE(harness.scans->scanRecord(resolving.id).has_value());
    EXPECT_TRUE(harness.scanFileExists(committed.id, "original.jpg"));
}

TEST_F(ScanQueueServiceTest, LaunchRecoverySettlesInterruptedRowsSweepsFoldersWithoutRowsAndReloads)
{
    // A scan that was opened and never run counts as interrupted: its row still has no outcome.
    const auto interrupted = harness.openScan();
    // This folder looks like a scan's but has no row, so only the sweep can remove it.
    std::filesystem::create_directories(folder / "Images" / "Scans" / "orphan");
    writeFile(folder / "Images" / "Scans" / "orphan" / "original.jpg", "x");

    QCoro::waitFor(queue().recoverInterrupted());

    const auto row = stored(interrupted.id);
    EXPECT_EQ(row.recognitionStatus, RecognitionStatus::unidentified);
    EXPECT_EQ(row.notes, "interrupted:recovered");
    EXPECT_FALSE(std::filesystem::exists(folder / "Images" / "Scans" / "orphan"));
    // The sweep goes by rows, so the recovered scan keeps its photo and can be tried again.
    EXPECT_TRUE(harness.scanFileExists(interrupted.id, "original.jpg"));
    ASSERT_EQ(queue().items().size(), 1U);
    EXPECT_EQ(queue().items().front().record.id, interrupted.id);
}

TEST_F(ScanQueueServiceTest, RetryWithoutAStoredImageShowsTheErrorAndAnUnknownScanChangesNothing)
{
    const auto scan = harness.openScan();
    // Only the photo goes; the row stays, so the queue still knows the scan and has something to
    // attach the error to.
    std::filesystem::remove(folder / "Images" / "Scans" / scan.id.rawValue() / "original.jpg");

    const auto before = queue().revision();
    // retryScan is awaited to its end, so the unchanged revision is checked after the work and not
    // before it.
    QCoro::waitFor(queue().retryScan(ScanID("no-such-scan")));
    EXPECT_EQ(queue().revision(), before);
    EXPECT_TRUE(queue().errorsByID().empty());

    QCoro::waitFor(queue().retryScan(scan.id));
    EXPECT_EQ(queue().errorsByID().at(scan.id), L10n::text("feedback.check_and_try_again"));
    EXPECT_GT(queue().revision(), before);
    // The missing photo is noticed before the engine is asked, so no extraction is counted and no
    // place stays taken.
    EXPECT_EQ(engine().extractions, 0);
    EXPECT_TRUE(harness.idle());
}

} // namespace
} // namespace tessavane::testing
