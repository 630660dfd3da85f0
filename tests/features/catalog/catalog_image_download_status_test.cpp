/*
 * Checks the download status section, which draws a job and its history as lines, a progress bar
 * and buttons, and the page around it, which feeds the section from a job stream. The section
 * tests set the content directly and read the child widgets back by object name. The page tests go
 * through fake services: showing the page starts the subscription, published jobs reach the
 * section through the event loop, and hiding the page ends the subscription. A button needs both a
 * job state that allows it and a handler behind it.
 */
#include "features/catalog/catalog_image_download_status_section.h"
#include "features/catalog/catalog_image_download_status_view.h"
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/offline_artwork_text_lines.h"
#include "services/artwork_downloads/catalog_image_download_manager.h"
#include "support/child_button_names.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using State = CatalogImageDownloadState;
using testing::downloadJob;

// Fills every handler, in the order of the struct's fields. Without a vector the handlers do
// nothing but still count as present, which is what the buttons depend on. A vector passed in must
// outlive the section.
CatalogImageDownloadStatusActions everyAction(std::vector<std::string>* pressed = nullptr)
{
    const auto record = [pressed](std::string name) {
        return [pressed, name] {
            if (pressed) {
                pressed->push_back(name);
            }
        };
    };
    return {record("pause"),       record("resume"),         record("cancel"),
            record("retryFailed"), record("retryRemaining"), record("downloadMissing")};
}

// The index goes into both the ID and the scope title, so a test can look for one entry by its
// text.
CatalogImageDownloadHistoryEntry historyEntry(int index)
{
    return {"entry-" + std::to_string(index), Timestamp{}, "Scope " + std::to_string(index), State::completed, 5, 0, 0};
}

TEST(CatalogImageDownloadStatusSectionTest, NoJobShowsTheIdleRowAndTheStartButtonOnly)
{
    CatalogImageDownloadStatusSection section(everyAction());
    section.setContent(std::nullopt, {});
    EXPECT_NE(section.findChild<QWidget*>("catalogImageDownload.section"), nullptr);
    EXPECT_NE(section.findChild<QWidget*>("catalogImageDownload.status"), nullptr);
    EXPECT_TRUE(section.lineTexts().contains(localizedText("catalog_image_download.status_no_active")));
    // The whole list is compared, so any further button would fail the test too.
    EXPECT_EQ(testing::childButtonNames(section), std::vector<std::string>{"catalogImageDownload.start"});
    EXPECT_EQ(section.findChild<QProgressBar*>(), nullptr);

    // An idle job with no handlers: even the start button goes when nothing stands behind it.
    CatalogImageDownloadStatusSection withoutStart(CatalogImageDownloadStatusActions{});
    withoutStart.setContent(downloadJob(State::idle), {});
    EXPECT_TRUE(testing::childButtonNames(withoutStart).empty());
}

TEST(CatalogImageDownloadStatusSectionTest, HistoryShowsItsFirstThreeEntriesUnlessAJobIsActive)
{
    const std::vector<CatalogImageDownloadHistoryEntry> history{historyEntry(1), historyEntry(2), historyEntry(3),
                                                                historyEntry(4), historyEntry(5)};
    CatalogImageDownloadStatusSection section(everyAction());
    section.setContent(downloadJob(State::idle), history);
    // The section does the cutting and takes the first three in the order given, so entries 4 and
    // 5 drop out.
    EXPECT_EQ(section.findChildren<QWidget*>("catalogImageDownload.history").size(), 3);
    EXPECT_TRUE(section.lineTexts().contains("Scope 3"));
    EXPECT_FALSE(section.lineTexts().contains("Scope 4"));
    // A paused job still counts as active and hides the history, although nothing is being
    // downloaded.
    section.setContent(downloadJob(State::paused, 5), history);
    EXPECT_TRUE(section.findChildren<QWidget*>("catalogImageDownload.history").isEmpty());
}

TEST(CatalogImageDownloadStatusSectionTest, ADownloadingJobShowsItsProcessedImagesAsTheBarAndTheCount)
{
    auto job = downloadJob(State::downloading, 10);
    // Cache hits, unavailable images and failures count as processed too: 3 + 1 + 1 + 1 = 6 of 10,
    // a bar at 0.6.
    job.downloaded = 3;
    job.cacheHitsDuringDownload = 1;
    job.unavailable = 1;
    job.failed = 1;
    CatalogImageDownloadStatusSection section(everyAction());
    section.setContent(job, {});
    const auto* bar = section.findChild<QProgressBar*>("catalogImageDownload.progress");
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(*OfflineArtworkLines::barFraction(*bar), 0.6);
    EXPECT_TRUE(section.lineTexts().contains("6 of 10 images"));
    EXPECT_TRUE(section.lineTexts().contains("60%"));
}

TEST(CatalogImageDownloadStatusSectionTest, ProgressFollowsTheStateAndTheRequiredImages)
{
    struct Case {
        const char* name;
        CatalogImageDownloadJob job;
        // None: no element named "catalogImageDownload.progress"; 0 for an indeterminate one.
        std::optional<double> progress;
        std::optional<QString> countLine;
    };
    auto over = downloadJob(State::downloading, 10);
    // 12 of 10 would be 1.2. The bar stops at 1.0, while the count line keeps the real numbers.
    over.downloaded = 12;
    const std::vector<Case> cases{
        {"preparing shows no percent and an unnamed indicator", downloadJob(State::preparing, 10), std::nullopt,
         std::nullopt},
        {"no required image while downloading", downloadJob(State::downloading, 0), 0.0, std::nullopt},
        {"no required image once completed", downloadJob(State::completed, 0), std::nullopt, std::nullopt},
        {"more processed than required", over, 1.0, QStringLiteral("12 of 10 images")},
    };
    for (const Case& entry : cases) {
        CatalogImageDownloadStatusSection section(everyAction());
        section.setContent(entry.job, {});
        const auto* bar = section.findChild<QProgressBar*>("catalogImageDownload.progress");
        if (!entry.progress) {
            EXPECT_EQ(bar, nullptr) << entry.name;
        } else {
            ASSERT_NE(bar, nullptr) << entry.name;
            // An indeterminate bar has no fraction and is read as 0 here, which is how the case
            // without required images matches 0.0.
            EXPECT_EQ(OfflineArtworkLines::barFraction(*bar).value_or(0), *entry.progress) << entry.name;
        }
        if (entry.countLine) {
            EXPECT_TRUE(section.lineTexts().contains(*entry.countLine)) << entry.name;
        }
        // Holds for each case: when there is nothing to measure, the percentage is left out rather
        // than shown as zero.
        EXPECT_FALSE(section.lineTexts().contains(QStringLiteral("0%"))) << entry.name;
    }
}

TEST(CatalogImageDownloadStatusSectionTest, OneButtonPerVisibleControlInTheirOrderAndNoneWithoutItsHandler)
{
    for (const State state : {State::preparing, State::downloading, State::paused, State::cancelled,
                              State::completedWithErrors, State::completed}) {
        auto job = downloadJob(state, 10);
        // Set before the visible controls are read, because the expected list and the section must
        // see the same job.
        job.failed = 2;
        std::vector<std::string> expected;
        for (const CatalogImageDownloadControl control : job.visibleControls()) {
            // Indexed by the control's enum value, so the order must match the enum and a new
            // control needs its name added here.
            static const char* const names[] = {
                "catalogImageDownload.pause",          "catalogImageDownload.resume",
                "catalogImageDownload.cancel",         "catalogImageDownload.retryFailed",
                "catalogImageDownload.retryRemaining", "catalogImageDownload.start"};
            expected.push_back(names[static_cast<int>(control)]);
        }
        std::vector<std::string> pressed;
        CatalogImageDownloadStatusSection section(everyAction(&pressed));
        section.setContent(job, {});
        EXPECT_EQ(testing::childButtonNames(section), expected) << toString(state);
        // Each click should add one entry to pressed. The handlers only record, so the buttons
        // stay in place during the loop.
        for (auto* button : section.findChildren<QAbstractButton*>()) {
            button->click();
        }
        EXPECT_EQ(pressed.size(), expected.size()) << toString(state);

        auto actions = everyAction();
        // Takes away a single handler: its button must go while the others keep their order. In a
        // state that does not offer cancel, the erase below changes nothing and the lists must
        // still match.
        actions.onCancel = {};
        CatalogImageDownloadStatusSection withoutCancel(actions);
        withoutCancel.setContent(job, {});
        auto withoutCancelNames = expected;
        std::erase(withoutCancelNames, "catalogImageDownload.cancel");
        EXPECT_EQ(testing::childButtonNames(withoutCancel), withoutCancelNames) << toString(state);
    }
}

TEST(CatalogImageDownloadStatusViewTest, ThePageFollowsTheJobStreamWhileShownAndStopsWhenHidden)
{
    auto services = std::make_shared<testing::FakeOfflineArtworkServices>();
    services->job = downloadJob(State::downloading, 10);
    CatalogImageDownloadStatusView view(services);
    view.show();
    EXPECT_TRUE(view.isFollowing());
    // The first job is expected as soon as the page is shown, with no wait in between.
    EXPECT_EQ(view.section()->job(), services->job);
    auto next = *services->job;
    next.downloaded = 4;
    // Set before the job is published. The history has no signal of its own in this test, so it
    // must be in place when the new job makes the page refresh.
    services->history = {historyEntry(1)};
    services->publishJob(next);
    // The published job arrives later through the event loop, so the test keeps the loop running
    // for up to 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.section()->job() == next; }, 10000));
    EXPECT_EQ(view.section()->history().size(), 1u);
    view.hide();
    EXPECT_FALSE(view.isFollowing());
    // Hiding must drop the subscription at once; the check does not wait.
    EXPECT_EQ(services->jobPublisher.subscriberCount(), 0u);
}

TEST(CatalogImageDownloadStatusViewTest, RetryRestartsTheJobsOwnScopeAndDownloadMissingTheTrackedSets)
{
    auto services = std::make_shared<testing::FakeOfflineArtworkServices>();
    auto job = downloadJob(State::completedWithErrors, 10);
    job.failed = 2;
    // Gives the job a scope other than the tracked sets, so that the two buttons can be told apart
    // by the scope they start with.
    job.scope.kind = CatalogImageDownloadScopeKind::specificSet;
    job.scope.setID = SetID("set.base");
    services->job = job;
    CatalogImageDownloadStatusView view(services);
    view.show();
    view.section()->findChild<QAbstractButton*>("catalogImageDownload.retryFailed")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return services->downloadStarts.load() == 1; }, 10000));
    {
        // The counter is atomic, but the recorded scope and flag are read under the mutex. The
        // inner block lets the mutex go before the next press starts more work and before it is
        // locked again below.
        std::lock_guard lock(services->mutex);
        EXPECT_EQ(services->lastStartScope, CatalogImageDownloadManager::prefetchScope(job.scope));
        EXPECT_TRUE(services->lastRetryFailedOnly);
    }
    view.section()->findChild<QAbstractButton*>("catalogImageDownload.start")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return services->prefetchStarts.load() == 1; }, 10000));
    std::lock_guard lock(services->mutex);
    // Download missing ignores the job's own set and raises a separate counter, so the earlier
    // retry cannot satisfy the wait.
    EXPECT_EQ(services->lastStartScope->kind, ArtworkPrefetchScope::Kind::trackedSets);
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace tessavane
