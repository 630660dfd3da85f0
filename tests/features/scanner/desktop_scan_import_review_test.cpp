/*
 * Checks which job the review shows, which picture is loaded for it and when a selection is
 * refused. Selecting a job starts a load on a worker thread, and a generation number decides
 * whether its picture may still land once the selection has moved on. The tests hold the workers
 * to make such overlaps certain, and give the stored photos different widths so that the width
 * shown tells which file was used. The later tests cover revealing a job in the queue list and
 * letting go of a committed one.
 */
#include "data/support/catalog_fixture.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/scanner/desktop_scan_import_intake_fixture.h"
#include "features/scanner/desktop_scan_import_test_access.h"
#include "features/scanner/scan_match_comparison_state.h"
#include "support/held_workers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <limits>

namespace tessavane::testing {
namespace {

using Status = DesktopScanJob::Status;

// Carries no image bytes, and its url is a bare name, so without a record the review has no
// picture to load for it.
DesktopScanJob reviewTestJob(Status status, std::optional<ScanHistoryRecord> record = std::nullopt)
{
    DesktopScanJob job;
    job.id = UUID::random();
    job.url = "review.jpg";
    job.status = status;
    job.scanRecord = std::move(record);
    return job;
}

class DesktopScanImportReviewTest : public ::testing::Test {
protected:
    DesktopScanImportViewModel& model() { return *harness.model; }

    // A stored scan whose original (and normalised picture, when asked) are photos of the given widths.
    ScanHistoryRecord storedScan(int originalWidth, std::optional<int> normalizedWidth = std::nullopt)
    {
        // The height is 7/5 of the width: a width of 120 gives a photo of 120 by 168.
        auto record =
            harness.queue.persistence->beginScan(scanQueueTestPhoto(Qt::darkRed, originalWidth, originalWidth * 7 / 5));
        if (normalizedWidth) {
            writeScanFile(record.id, "normalized.jpg", *normalizedWidth);
            // Set on the returned copy alone and not written back to the database, so a test has
            // to put this very record into its job.
            record.normalizedImageID = ImageID(record.id.rawValue() + ".scanNormalized");
        }
        return record;
    }
    void writeScanFile(const ScanID& scanID, const char* name, int width)
    {
        harness.queue.imageCache->storeLocal(scanQueueTestPhoto(Qt::darkGray, width, width * 7 / 5),
                                             "Images/Scans/" + scanID.rawValue() + "/" + name);
    }
    // Also true at once when no load is running, so a test that depends on a load having started
    // must check that first.
    bool loadLanded()
    {
        return eventually([&] { return !model().review().reviewLoad().isLoading; });
    }
    // Identifies a picture by its decoded width; nullopt means that nothing is shown or that the
    // size could not be read.
    std::optional<int> shownWidth()
    {
        const auto& shown = model().review().reviewDisplayJPEG();
        const auto size = shown ? DesktopScanIntakeHarness::pixelSize(*shown) : std::nullopt;
        return size ? std::optional(size->first) : std::nullopt;
    }

    DesktopScanIntakeHarness harness;
};

TEST_F(DesktopScanImportReviewTest, SteppingThroughReviewableJobsClampsAtBothEnds)
{
    // The reviewable jobs are those at 0, 2 and 4; queued and failed ones are passed over. This is
    // why the count below is 3.
    const std::vector<DesktopScanJob> jobs{reviewTestJob(Status::review), reviewTestJob(Status::queued),
                                           reviewTestJob(Status::recognized), reviewTestJob(Status::failed),
                                           reviewTestJob(Status::review)};
    model().setJobs(jobs);
    const struct {
        std::int64_t offset;
        std::size_t job;
        std::int64_t index;
    } cases[] = {{-1, 0, 0}, {1, 2, 1}, {99, 4, 2}, {2, 4, 2}, {0, 0, 0}};
    for (const auto& testCase : cases) {
        model().review().selectReviewable(testCase.offset);
        EXPECT_EQ(model().review().selectedID(), jobs[testCase.job].id) << testCase.offset;
        EXPECT_EQ(model().review().reviewIndex(), testCase.index) << testCase.offset;
        EXPECT_EQ(model().review().reviewNavigation(),
                  (DesktopScanReviewNavigation{.index = testCase.index, .count = 3}))
            << testCase.offset;
        // A job without a row shows nothing, and the actions are free again.
        ASSERT_TRUE(loadLanded()) << testCase.offset;
        EXPECT_FALSE(model().review().reviewDisplayJPEG()) << testCase.offset;
    }

    // A queued job can be selected directly, but it has no place among the reviewable ones, so
    // there is no navigation and the index is 0.
    model().review().select(jobs[1].id);
    EXPECT_FALSE(model().review().reviewNavigation());
    EXPECT_EQ(model().review().reviewIndex(), 0);
    EXPECT_EQ(model().review().workspaceMode(), DesktopScanWorkspaceMode::review);
    ASSERT_TRUE(loadLanded());

    // With no reviewable job left, the call does nothing: the selection stays even though its job
    // is no longer in the queue.
    model().setJobs({reviewTestJob(Status::queued)});
    model().review().selectReviewable(0);
    EXPECT_EQ(model().review().selectedID(), jobs[1].id);
}

TEST_F(DesktopScanImportReviewTest, EachBlockOfTheReviewActionsKeepsTheSelection)
{
    const auto held = reviewTestJob(Status::review);
    const auto other = reviewTestJob(Status::review);
    // Each entry sets a single state that must disable the review actions. The last two apply to
    // the selected job's id, the others to the model as a whole.
    const std::vector<std::pair<const char*, std::function<void(DesktopScanImportViewModel&)>>> blocks{
        {"loading", [](auto& model) { DesktopScanImportTestAccess::setReviewLoad(model, {.isLoading = true}); }},
        {"advancing", [](auto& model) { DesktopScanImportTestAccess::setIsAdvancingAfterAdd(model, true); }},
        {"confirming", [](auto& model) { DesktopScanImportTestAccess::setIsConfirmingMatch(model, true); }},
        {"sheet open", [](auto& model) { model.matchConfirmation().setShowAdd(CatalogCardDetail{}); }},
        {"committing", [&](auto& model) { DesktopScanImportTestAccess::insertCommittingJobID(model, held.id); }},
        {"committed", [&](auto& model) { DesktopScanImportTestAccess::insertCommittedJobID(model, held.id); }},
    };
    for (const auto& [name, block] : blocks) {
        // A fresh model per entry, so no block is still in force when the next one is tried.
        auto model = harness.makeModel();
        model->setJobs({held, other});
        model->review().setSelectedID(held.id);
        // Shows that the actions were free before the block, so the block alone accounts for the
        // change.
        EXPECT_FALSE(model->review().reviewActionsDisabled()) << name;
        block(*model);

        EXPECT_TRUE(model->review().reviewActionsDisabled()) << name;
        // Both calls would move to the other job if they were let through, the second because that
        // job is at position 1.
        model->review().select(other.id);
        model->review().selectReviewable(1);
        EXPECT_EQ(model->review().selectedID(), held.id) << name;
    }
}

TEST_F(DesktopScanImportReviewTest, ALoadDroppedBecauseTheListEmptiedItsSelectionFreesTheActions)
{
    const auto first = reviewTestJob(Status::review, storedScan(120));
    const auto second = reviewTestJob(Status::review, storedScan(90));
    model().setJobs({first, second});

    // The picture is read on a worker; held, it cannot land inside select() before the load is seen running.
    HeldWorkers reading;
    model().review().select(first.id);
    ASSERT_TRUE(model().review().reviewLoad().isLoading);
    // The queue list empties its selection directly.
    model().review().setSelectedID(std::nullopt);
    reading.release();
    ASSERT_TRUE(loadLanded());
    // The picture is dropped, yet the loading state has ended. Were it left on, the actions would
    // stay disabled and the selection below would be refused.
    EXPECT_FALSE(model().review().reviewDisplayJPEG());

    model().review().select(second.id);
    ASSERT_TRUE(loadLanded());
    EXPECT_EQ(model().review().selectedID(), second.id);
    // The width of 90 belongs to the second scan, so the new load worked and the dropped one of
    // 120 did not come back.
    EXPECT_EQ(shownWidth(), 90);
}

TEST_F(DesktopScanImportReviewTest, OnlyTheLatestSelectionsImageLands)
{
    const auto first = reviewTestJob(Status::review, storedScan(120));
    const auto second = reviewTestJob(Status::review, storedScan(90));
    model().setJobs({first, second});
    // Counts the changes of the shown picture, which reveals one that lands briefly and is then
    // replaced.
    QSignalSpy shown(&model().review(), &DesktopScanReviewFlow::reviewDisplayJPEGChanged);

    // Held, the first picture cannot land inside its select() before the second selection outdates it.
    HeldWorkers reading;
    model().review().select(first.id);
    // Switches the loading flag off but keeps the generation. Otherwise the running load would
    // block the second selection.
    DesktopScanImportTestAccess::setReviewLoad(model(), {.generation = model().review().reviewLoad().generation});
    model().review().select(second.id);
    reading.release();
    ASSERT_TRUE(loadLanded());
    ASSERT_TRUE(eventually([&] { return shownWidth() == 90; }));
    // Gives the first picture every chance to arrive late. One change in all then proves that it
    // was not shown at any time.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownWidth(), 90);
    EXPECT_EQ(shown.count(), 1);

    // A load whose generation a clearing outdated is dropped even when its job is selected again.
    HeldWorkers outdated;
    model().review().applySelection(first.id);
    model().review().clearReviewSelection();
    // Puts the same id back without starting a new load. A check on the id alone would now let the
    // old picture in; the generation raised by the clearing keeps it out.
    model().review().setSelectedID(first.id);
    outdated.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().review().reviewDisplayJPEG());
    EXPECT_FALSE(model().review().reviewLoad().isLoading);
}

TEST_F(DesktopScanImportReviewTest, TheShownPictureFallsBackFromNormalisedToOriginalToTheCopysPhoto)
{
    const auto both = storedScan(120, 80);
    const auto originalOnly = storedScan(100);
    auto copied = storedScan(70);
    // Without its original, this scan has just the photo of the linked collection item left to
    // show.
    std::filesystem::remove(harness.scanFile(copied.id, "original.jpg"));
    harness.queue.database->run(
        "INSERT INTO collection_items (id, card_id, created_at, updated_at) VALUES "
        "('review-item', ?, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');",
        [](SQLiteStatement& statement) { statement.bind(std::string(CatalogFixtureKeys::pikachuBase), 1); });
    // The link is set on this local record, which is the one the job is given below.
    copied.collectionItemID = CollectionItemID("review-item");
    harness.queue.imageCache->storeLocal(scanQueueTestPhoto(Qt::gray, 50, 70),
                                         "Images/Collection/review-item/front.jpg");
    // Neither picture exists for this scan, although its record names a normalised one.
    auto missing = storedScan(60);
    std::filesystem::remove(harness.scanFile(missing.id, "original.jpg"));
    missing.normalizedImageID = ImageID(missing.id.rawValue() + ".scanNormalized");

    // The expected widths of 80, 100 and 50 all differ, so a wrong choice of file cannot pass. In
    // the last case a path is still returned, since the record names a normalised picture, but
    // nothing can be shown from it.
    const struct {
        const char* name;
        ScanHistoryRecord record;
        std::optional<std::filesystem::path> file;
        std::optional<int> width;
    } cases[] = {
        {"normalised", both, harness.scanFile(both.id, "normalized.jpg"), 80},
        {"original", originalOnly, harness.scanFile(originalOnly.id, "original.jpg"), 100},
        {"copy's photo", copied, harness.queue.imageCache->rootURL() / "Images/Collection/review-item/front.jpg", 50},
        {"nothing valid", missing, harness.scanFile(missing.id, "normalized.jpg"), std::nullopt},
    };
    for (const auto& testCase : cases) {
        const auto job = reviewTestJob(Status::review, testCase.record);
        model().setJobs({job});
        EXPECT_EQ(model().review().reviewFileURL(job), testCase.file) << testCase.name;
        model().review().select(job.id);
        ASSERT_TRUE(loadLanded()) << testCase.name;
        EXPECT_EQ(shownWidth(), testCase.width) << testCase.name;
    }
    // A job without a record has no file to show.
    EXPECT_FALSE(model().review().reviewFileURL(reviewTestJob(Status::review)));
}

TEST_F(DesktopScanImportReviewTest, SelectionResetsTheSearchAndSuggestsTheBestCandidate)
{
    auto job = reviewTestJob(Status::review);
    job.result = CardRecognitionResult{};
    // The order matters: the first candidate becomes the suggestion.
    job.result->candidates.push_back({.cardID = CardID(CatalogFixtureKeys::pikachuBase), .cardName = "Pikachu"});
    job.result->candidates.push_back({.cardID = CardID(CatalogFixtureKeys::raichu), .cardName = "Raichu"});
    const auto bare = reviewTestJob(Status::review);
    model().setJobs({job, bare});
    model().review().setWorkspaceMode(DesktopScanWorkspaceMode::camera);

    model().review().select(job.id);
    ASSERT_TRUE(model().matchComparison().suggested());
    EXPECT_EQ(model().matchComparison().suggested()->id(), CardID(CatalogFixtureKeys::pikachuBase));
    EXPECT_EQ(model().matchComparison().suggested()->origin, ScanMatchComparisonOrigin::automaticSuggestion);
    EXPECT_EQ(model().review().workspaceMode(), DesktopScanWorkspaceMode::review);
    ASSERT_TRUE(loadLanded());

    // Choosing the selected job again keeps its load state but drops the user's comparison pick.
    model().matchComparison().setSelected(ScanMatchComparisonCandidate::fromAutomatic(
        job.result->candidates[1], ScanMatchComparisonOrigin::alternateAutomatic));
    // Taken after the load has landed, so an unchanged value shows that selecting the same job
    // again started no new load.
    const auto load = model().review().reviewLoad();
    model().review().select(job.id);
    EXPECT_EQ(model().review().reviewLoad(), load);
    EXPECT_FALSE(model().matchComparison().selected());

    model().review().setWorkspaceMode(DesktopScanWorkspaceMode::camera);
    model().review().clearReviewSelection();
    EXPECT_FALSE(model().review().selectedID());
    EXPECT_FALSE(model().matchComparison().suggested());
    EXPECT_EQ(model().review().workspaceMode(), DesktopScanWorkspaceMode::camera);
    // Clearing raises the generation by one, which outdates any load still under way, and leaves
    // the workspace mode as it was.
    EXPECT_EQ(model().review().reviewLoad(), (DesktopReviewLoadCoordinator{.generation = load.generation + 1}));
}

TEST_F(DesktopScanImportReviewTest, FocusingTheNewestActiveJobRevealsItWithoutLoadingItsImage)
{
    const auto confirmed = reviewTestJob(Status::confirmed);
    const auto failed = reviewTestJob(Status::failed);
    const auto review = reviewTestJob(Status::review);
    // The confirmed job stands in front but is not active, so the focus has to go past it to the
    // next one.
    model().setJobs({confirmed, review});
    // An index other than 0, so that the reset can be seen.
    model().review().setReviewIndex(3);

    model().review().focusNewestActive();
    EXPECT_EQ(model().review().selectedID(), review.id);
    EXPECT_EQ(model().review().reviewIndex(), 0);
    EXPECT_EQ(model().review().queueReveal(), (DesktopScanQueueReveal{.id = review.id, .generation = 1}));
    // The load state is still the default one, so focusing has selected the job without asking for
    // its picture.
    EXPECT_EQ(model().review().reviewLoad(), DesktopReviewLoadCoordinator{});

    // A failed job counts as active. The reveal's generation goes on from 1 to 2 on the same
    // model.
    model().setJobs({confirmed, failed});
    model().review().focusNewestActive();
    EXPECT_EQ(model().review().selectedID(), failed.id);
    EXPECT_EQ(model().review().queueReveal(), (DesktopScanQueueReveal{.id = failed.id, .generation = 2}));

    // With just a confirmed job left there is nothing to focus, so the selection is emptied and
    // the index set back from 2.
    model().setJobs({confirmed});
    model().review().setReviewIndex(2);
    model().review().focusNewestActive();
    EXPECT_FALSE(model().review().selectedID());
    EXPECT_EQ(model().review().reviewIndex(), 0);
}

TEST_F(DesktopScanImportReviewTest, RevealsOfTheSameJobDifferAndTheCountersWrap)
{
    const auto job = reviewTestJob(Status::review);
    QSignalSpy revealed(&model().review(), &DesktopScanReviewFlow::queueRevealChanged);
    // Two below the wrap: the first reveal reaches the highest value, the second goes over to 0.
    DesktopScanImportTestAccess::setQueueRevealGeneration(model(), std::numeric_limits<std::uint64_t>::max() - 1);

    model().review().revealQueueItem(job.id);
    model().review().revealQueueItem(job.id);

    // Two signals for one id, because the generation makes the second reveal a different value.
    // Without it, revealing the same job twice would look like no change.
    EXPECT_EQ(revealed.count(), 2);
    EXPECT_EQ(model().review().queueReveal(), (DesktopScanQueueReveal{.id = job.id, .generation = 0}));

    model().setJobs({job});
    // At the highest value, so the load started by select() has to wrap to 0, as unsigned
    // arithmetic does.
    DesktopScanImportTestAccess::setReviewLoad(model(), {.generation = std::numeric_limits<std::uint64_t>::max()});
    model().review().select(job.id);
    EXPECT_EQ(model().review().reviewLoad().generation, 0U);
    ASSERT_TRUE(loadLanded());
}

TEST_F(DesktopScanImportReviewTest, ACommittedJobLeavesTheQueueAndTheScanQueueForgetsItsScan)
{
    const auto record = harness.queue.openScan();
    // Brings the open scan into the scan queue, so there is an item to be forgotten.
    QCoro::waitFor(harness.queue.queue->refresh());
    ASSERT_EQ(harness.queue.queue->items().size(), 1U);
    auto committed = reviewTestJob(Status::recognized, record);
    committed.imageData = {1, 2, 3};
    const auto kept = reviewTestJob(Status::review);
    model().setJobs({committed, kept});
    // Created after the queue was set, so just the signals of the release are counted.
    QSignalSpy jobsChanged(&model(), &DesktopScanImportViewModel::jobsChanged);

    model().review().releaseCompletedJobFromActiveQueue(committed.id, record.id);

    EXPECT_EQ(jobsChanged.count(), 3);
    ASSERT_EQ(model().jobs().size(), 1U);
    EXPECT_EQ(model().jobs()[0].id, kept.id);
    EXPECT_TRUE(harness.queue.queue->items().empty());

    // A job already gone still has its scan forgotten.
    QCoro::waitFor(harness.queue.queue->refresh());
    model().review().releaseCompletedJobFromActiveQueue(committed.id, record.id);
    // The count is still 3: with no job to change, the second release sends no further signal.
    EXPECT_EQ(jobsChanged.count(), 3);
    EXPECT_TRUE(harness.queue.queue->items().empty());
}

} // namespace
} // namespace tessavane::testing
