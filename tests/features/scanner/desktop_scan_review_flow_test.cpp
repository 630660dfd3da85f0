/*
 * Tests the review flow and the match confirmation together, over a shared queue and without any
 * widgets. The flow picks a job and loads its picture. The confirmation then claims the job's
 * scan, opens the add form's model and, once the form is dismissed, either takes the job out and
 * moves the flow on or leaves it. Both share the comparison state and the image cache, so
 * selecting a job also sets the suggested card. Confirming is awaited directly, but pictures and
 * price refreshes run beside it and have to be waited for.
 */
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_image_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/catalog_match_search_model.h"
#include "features/scanner/desktop_scan_import_action_fixture.h"
#include "features/scanner/desktop_scan_job_queue.h"
#include "features/scanner/desktop_scan_match_confirmation.h"
#include "features/scanner/desktop_scan_review_flow.h"
#include "features/scanner/scan_match_comparison_state.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;
namespace Keys = CatalogFixtureKeys;

class DesktopScanReviewFlowTest : public ::testing::Test {
protected:
    // The database belongs to the catalog fixture, so the shared pointer made here has an empty
    // deleter and must not free it. The confirmation receives raw pointers into the store and
    // harness, as well as the queue and flow. Those members are therefore declared before it,
    // which also lets them outlive it.
    DesktopScanReviewFlowTest()
        : database(std::shared_ptr<SQLiteDatabase>(&catalog.database(), [](SQLiteDatabase*) {}))
        , harness(database, catalog.folder())
        , store(std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared()))
        , settingsStore(catalog.database())
        , search(std::make_shared<CatalogStore>(catalog.database()), harness.timers)
        , flow(queue, {.imageCache = harness.imageCache,
                       .scanQueue = harness.queue,
                       .catalogSearch = &search,
                       .matchComparison = &comparison})
        , confirmation(queue, flow,
                       {.persistence = harness.persistence,
                        .store = store,
                        .scans = harness.scans,
                        .imageCache = harness.imageCache,
                        .scanQueue = harness.queue,
                        .priceRefresh = prices,
                        .collectionItems = {.collection = store->collection().get(),
                                            .scans = harness.scans.get(),
                                            .settings = store->settings().get(),
                                            .taxonomy = &settingsStore,
                                            .images = store->images().get(),
                                            .cards = store->catalog().get(),
                                            .localImages = std::make_shared<LocalImageStore>(catalog.folder()),
                                            .scanQueue = nullptr},
                        .commitGate = &gate,
                        .matchComparison = &comparison,
                        .reportFailure = [this](const std::exception_ptr&, const std::string& operation,
                                                const std::string&) { failures.push_back(operation); }})
    {
    }

    ~DesktopScanReviewFlowTest() override
    {
        // Work still in the pool may refer to the members, so it is drained here, before any of
        // them is destroyed. The events it posted are delivered afterwards, while their receivers
        // still exist.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Each job carries the same Pikachu match, so the tests differ only in status and row. The job
    // pushed last stands first in the queue.
    UUID push(Status status, std::optional<ScanHistoryRecord> row = std::nullopt)
    {
        auto job = DesktopScanImportActionTest::jobOf(status, std::move(row),
                                                      DesktopScanImportActionTest::matchOf(Keys::pikachuBase));
        // Copied before the job is moved into the queue, since the moved-from job should not be
        // read.
        const auto id = job.id;
        queue.pushNewest(std::move(job));
        return id;
    }
    // Says only that no load is running, so it means something only after a selection has started
    // one.
    bool pictureLoaded() { return !flow.reviewLoad().isLoading; }

    CatalogFixture catalog;
    std::shared_ptr<SQLiteDatabase> database;
    ScanQueueHarness harness;
    std::shared_ptr<SQLiteCardRepository> store;
    SettingsStore settingsStore;
    std::shared_ptr<RecordingPriceRefresh> prices = std::make_shared<RecordingPriceRefresh>();
    ScanCaptureCommitGate gate;
    CatalogMatchSearchModel search;
    ScanMatchComparisonState comparison;
    DesktopScanJobQueue queue;
    // Names of the operations reported as failed, in order; the exception and the other text are
    // left out.
    std::vector<std::string> failures;
    DesktopScanReviewFlow flow;
    DesktopScanMatchConfirmation confirmation;
};

TEST_F(DesktopScanReviewFlowTest, SteppingThroughTheReviewSelectsOnlyReviewableJobsAndWaitsForEachPicture)
{
    // Newest first: review, unidentified, recognized.
    const auto recognized = push(Status::recognized);
    push(Status::unidentified);
    const auto review = push(Status::review);

    // Past the end, the index is held to the last reviewable job. Two of the three jobs are
    // reviewable, so 7 becomes 1, which is the recognized one; the unidentified job between them
    // is not counted.
    flow.selectReviewable(7);
    EXPECT_EQ(flow.selectedID(), recognized);
    EXPECT_EQ(flow.reviewIndex(), 1);
    EXPECT_EQ(flow.reviewNavigation(), (DesktopScanReviewNavigation{.index = 1, .count = 2}));
    // The picture has only begun to load, and that alone is enough to disable the actions.
    EXPECT_TRUE(flow.reviewActionsDisabled());
    ASSERT_TRUE(comparison.suggested());
    EXPECT_EQ(comparison.suggested()->id(), CardID(Keys::pikachuBase));

    // A picture still loading holds the review where it is.
    flow.selectReviewable(0);
    EXPECT_EQ(flow.selectedID(), recognized);
    ASSERT_TRUE(eventually([&] { return pictureLoaded(); }));
    const auto firstLoad = flow.reviewLoad().generation;

    flow.selectReviewable(0);
    EXPECT_EQ(flow.selectedID(), review);
    // One accepted step starts exactly one load, which raises the generation by one.
    EXPECT_EQ(flow.reviewLoad().generation, firstLoad + 1);
    ASSERT_TRUE(eventually([&] { return pictureLoaded(); }));
    EXPECT_FALSE(flow.reviewActionsDisabled());
}

TEST_F(DesktopScanReviewFlowTest, AConfirmedMatchOpensTheFormAndAnAddedScanStepsTheReviewToTheNextJob)
{
    // Pushed first, so it stands behind the job that is confirmed and is the one left for the
    // review to move to.
    const auto waiting = push(Status::review, harness.openScan(Qt::red));
    const auto row = harness.openScan(Qt::blue);
    const auto confirmed = push(Status::review, row);
    flow.applySelection(confirmed);
    ASSERT_TRUE(eventually([&] { return pictureLoaded(); }));

    // Raichu is confirmed although the job suggests Pikachu, so the card in the form can only come
    // from the choice passed here.
    QCoro::waitFor(
        confirmation.confirm({.cardID = CardID(Keys::raichu), .source = ScanMatchSource::manualCatalogSelection}));

    ASSERT_TRUE(confirmation.showAdd());
    EXPECT_EQ(confirmation.showAdd()->card.id, CardID(Keys::raichu));
    ASSERT_NE(confirmation.pendingAddModel(), nullptr);
    EXPECT_EQ(confirmation.pendingAddJobID(), confirmed);
    // While the form is open the job stays in the queue as recognized and its id is held among
    // those being committed. It is not finished yet, as the form may still be cancelled.
    EXPECT_EQ(queue.find(confirmed)->status, Status::recognized);
    EXPECT_TRUE(confirmation.committingJobIDs().contains(confirmed));
    EXPECT_FALSE(confirmation.isConfirmingMatch());
    EXPECT_TRUE(failures.empty());

    // The form added the copy: its row is confirmed.
    auto added = *harness.scans->scanRecord(row.id);
    added.recognitionStatus = RecognitionStatus::confirmed;
    // No form is run in this test, so the status written here is the sign of an added copy that
    // the dismissal has to find.
    harness.scans->updateScan(added);
    QCoro::waitFor(confirmation.handleAddSheetDismissed());

    EXPECT_FALSE(confirmation.showAdd());
    // With the row confirmed, the job leaves the queue and its id passes from the committing set
    // to the committed one, so it is never in both.
    EXPECT_FALSE(queue.find(confirmed));
    EXPECT_TRUE(confirmation.committedJobIDs().contains(confirmed));
    EXPECT_FALSE(confirmation.committingJobIDs().contains(confirmed));
    EXPECT_EQ(confirmation.sessionCompletedCount(), 1);
    // The selection and the reveal in the queue must name the same next job.
    EXPECT_EQ(flow.selectedID(), waiting);
    ASSERT_TRUE(flow.queueReveal());
    EXPECT_EQ(flow.queueReveal()->id, waiting);
    EXPECT_FALSE(confirmation.isAdvancingAfterAdd());
    // The price refresh runs in the pool and could still be missing from the list without this
    // wait. Only the confirmed card is expected, not the one suggested.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(prices->cards(), std::vector<CardID>{CardID(Keys::raichu)});
}

TEST_F(DesktopScanReviewFlowTest, ACardTheCatalogLacksRollsTheConfirmationBackAndReportsIt)
{
    const auto row = harness.openScan();
    const auto id = push(Status::review, row);
    flow.applySelection(id);
    ASSERT_TRUE(eventually([&] { return pictureLoaded(); }));

    // The failure does not come out of the awaited call; it arrives through reportFailure, under
    // the operation's name.
    QCoro::waitFor(
        confirmation.confirm({.cardID = CardID("card.tcgdex.none-1"), .source = ScanMatchSource::automaticMatch}));

    EXPECT_EQ(failures, std::vector<std::string>{"desktop_confirm_scan"});
    // Each thing the confirmation had set must be undone, or the job would stay locked as if a
    // form were still open.
    EXPECT_FALSE(confirmation.showAdd());
    EXPECT_EQ(confirmation.pendingAddJobID(), std::nullopt);
    EXPECT_EQ(confirmation.pendingScanAttachment(), std::nullopt);
    EXPECT_FALSE(confirmation.committingJobIDs().contains(id));
    EXPECT_FALSE(confirmation.isConfirmingMatch());
    // The claim on the scan is given back.
    EXPECT_TRUE(harness.queue->beginResolve(row.id));
    // Gives back the claim that the check itself has just taken.
    harness.queue->endResolve(row.id);
}

} // namespace
} // namespace tessavane::testing
