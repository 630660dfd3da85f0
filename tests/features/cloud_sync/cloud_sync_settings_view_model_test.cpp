/*
 * Tests the cloud sync settings model against a fake backend, together with the rules that turn
 * its state into texts, badge colours, columns and figures. The tests load the model, set the
 * backend's answers, and hold or fail single calls by name to catch the model between two steps.
 * Model calls return tasks; QCoro::waitFor runs the event loop until one ends, while a task kept
 * in a variable lets a test look at the flags midway. Call counts show which operations reached
 * the backend and whether a reload followed.
 */
#include "features/cloud_sync/cloud_sync_page_rules.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "features/cloud_sync/fake_cloud_sync_backend.h"
#include "foundation/localization/l10n.h"

#include <QCoroTask>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using Kind = CollectionCloudSyncStatus::Kind;
using PhaseKind = CollectionSyncScreenState::Phase::Kind;
using Phase = CollectionSyncScreenState::Phase;

class CloudSyncSettingsViewModelTest : public ::testing::Test {
protected:
    // Declared before the model, which is built from it. The test and the model share this one
    // object, so changed answers take effect at the model's next read.
    std::shared_ptr<testing::FakeCloudSyncBackend> backend = std::make_shared<testing::FakeCloudSyncBackend>();
    CloudSyncSettingsViewModel model{backend};

    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    // Whether the task ends with an AppError; awaited inside a task of its own, so a task that fails before its first
    // suspension is caught too.
    static bool failsWithAppError(QCoro::Task<void> task)
    {
        // The task is passed on by reference and lives in this function's parameter until
        // waitFor() returns, so the inner coroutine never outlasts it. Only AppError counts as the
        // expected failure; another exception is not caught here.
        bool failed = false;
        QCoro::waitFor(awaitCatchingAppError(task, &failed));
        return failed;
    }
    static QCoro::Task<void> awaitCatchingAppError(QCoro::Task<void>& task, bool* failed)
    {
        try {
            co_await std::move(task);
        } catch (const AppError&) {
            *failed = true;
        }
    }
};

TEST(CloudSyncStatusTextTest, EachStatusReadsItsKeyAndAConflictCountsItsIssues)
{
    // The conflict status is the one that carries a number, so it is checked apart from the table
    // of fixed texts.
    EXPECT_EQ(CloudSyncStatusText::localized(CollectionCloudSyncStatus::conflict(3)),
              "3 " + L10n::text("cloud.issues"));
    const std::vector<std::pair<Kind, const char*>> cases{
        {Kind::idle, "cloud.synced"},
        {Kind::disabled, "cloud.disabled"},
        {Kind::waiting, "cloud.status_waiting"},
        {Kind::schemaBlocked, "cloud.schema_blocked"},
        {Kind::syncing, "cloud.syncing"},
        {Kind::restoring, "cloud.restore_from_icloud"},
        {Kind::restoreWaiting, "cloud.restore_waiting"},
        {Kind::offline, "cloud.offline"},
        {Kind::needsAccount, "cloud.needs_account"},
        {Kind::pausedRestore, "cloud.restored_title"},
        {Kind::pausedAccountChange, "cloud.account_changed"},
        {Kind::error, "cloud.status_error"},
    };
    for (const auto& [kind, key] : cases) {
        EXPECT_EQ(CloudSyncStatusText::localized(CollectionCloudSyncStatus::of(kind)), L10n::text(key)) << key;
    }
}

TEST(CloudSyncPageRulesTest, TheBadgeKindFollowsThePhase)
{
    // Pairs each phase with its colour group. Work in progress counts as positive, states that
    // wait or are paused as a warning, and states in which sync cannot go on as critical. Before
    // loading and when switched off the badge stays neutral.
    const std::vector<std::pair<Phase, CloudSyncBadgeKind>> cases{
        {Phase::of(PhaseKind::loading), CloudSyncBadgeKind::neutral},
        {Phase::of(PhaseKind::disabled), CloudSyncBadgeKind::neutral},
        {Phase::of(PhaseKind::ready), CloudSyncBadgeKind::positive},
        {Phase::of(PhaseKind::synced), CloudSyncBadgeKind::positive},
        {Phase::of(PhaseKind::syncing), CloudSyncBadgeKind::positive},
        {Phase::of(PhaseKind::restoring), CloudSyncBadgeKind::positive},
        {Phase::conflict(2), CloudSyncBadgeKind::warning},
        {Phase::of(PhaseKind::pending), CloudSyncBadgeKind::warning},
        {Phase::of(PhaseKind::restoreWaiting), CloudSyncBadgeKind::warning},
        {Phase::of(PhaseKind::pausedRestore), CloudSyncBadgeKind::warning},
        {Phase::of(PhaseKind::pausedAccountChange), CloudSyncBadgeKind::warning},
        {Phase::of(PhaseKind::schemaBlocked), CloudSyncBadgeKind::warning},
        {Phase::of(PhaseKind::offline), CloudSyncBadgeKind::critical},
        {Phase::of(PhaseKind::unavailable), CloudSyncBadgeKind::critical},
        {Phase::of(PhaseKind::needsAccount), CloudSyncBadgeKind::critical},
        {Phase::of(PhaseKind::failed), CloudSyncBadgeKind::critical},
    };
    for (const auto& [phase, kind] : cases) {
        // The phase number is printed because the table's rows have no name to tell them apart.
        EXPECT_EQ(CloudSyncPageRules::badgeKind(phase), kind) << static_cast<int>(phase.kind);
    }
}

TEST(CloudSyncPageRulesTest, ColumnsAndTheHeaderFollowTheContentWidth)
{
    struct Case {
        int width;
        int metrics;
        int metricColumns;
        int optionColumns;
        bool wideHeader;
    };
    // The rows sit on both sides of each limit. At 400 the metrics go from one column to two, at
    // 640 the options do the same, and at 720 the metrics get a third column and the header turns
    // wide. Four metrics at 720 still get three columns, so the last one wraps.
    for (const Case& c : std::vector<Case>{{399, 3, 1, 1, false},
                                           {400, 3, 2, 1, false},
                                           {639, 4, 2, 1, false},
                                           {640, 4, 2, 2, false},
                                           {719, 3, 2, 2, false},
                                           {720, 3, 3, 2, true},
                                           {720, 4, 3, 2, true},
                                           {960, 3, 3, 2, true}}) {
        EXPECT_EQ(CloudSyncPageRules::metricColumns(c.width, c.metrics), c.metricColumns) << c.width;
        EXPECT_EQ(CloudSyncPageRules::optionColumns(c.width), c.optionColumns) << c.width;
        EXPECT_EQ(CloudSyncPageRules::wideHeader(c.width), c.wideHeader) << c.width;
    }
}

TEST_F(CloudSyncSettingsViewModelTest, BeforeTheFirstLoadThePageIsLoadingWithoutFigures)
{
    EXPECT_EQ(model.screenState(), CollectionSyncScreenState{});
    EXPECT_EQ(model.lastSyncText(), L10n::text("dashboard.never_updated"));
    // With no model the rules still give the three basic figures: the last sync, a dash for the
    // status and zero pending changes. The two local figures are left out.
    const auto metrics = CloudSyncPageRules::statusMetrics(nullptr);
    ASSERT_EQ(metrics.size(), 3u);
    EXPECT_EQ(metrics[0].value, L10n::text("dashboard.never_updated"));
    EXPECT_EQ(metrics[1].value, "\u2014");
    EXPECT_EQ(metrics[2].value, "0");
    EXPECT_FALSE(metrics[2].highlight);
}

TEST_F(CloudSyncSettingsViewModelTest, SyncNowWithSyncSwitchedOffAnswersDisabledWithoutAskingTheEngine)
{
    QCoro::waitFor(model.load());
    // The answer comes from the loaded settings, in which sync is off. The backend is therefore
    // not called, and neither flag is left set.
    EXPECT_EQ(QCoro::waitFor(model.syncNow()), CollectionCloudSyncStatus::of(Kind::disabled));
    EXPECT_EQ(backend->calls("syncNow"), 0);
    EXPECT_FALSE(model.isWorking());
    EXPECT_FALSE(model.syncRequested());
}

TEST_F(CloudSyncSettingsViewModelTest, SwitchingSyncOnShowsSyncingAtOnceAndClearsBothFlagsWhenItReturns)
{
    QCoro::waitFor(model.load());
    backend->status = CollectionCloudSyncStatus::conflict(2);
    // Keeps the backend call open, so the state during the sync can be checked before its result
    // arrives.
    backend->hold("enableAndSync");
    auto enabling = model.setCloudEnabled(true);
    // The coroutine runs up to its first suspension before it returns the task, so the flag is set
    // without any event having been processed.
    EXPECT_TRUE(model.isWorking());
    EXPECT_EQ(model.screenState().phase, Phase::of(PhaseKind::syncing));
    // Waits until the call has really reached the backend, so that release() does not come before
    // the hold.
    ASSERT_TRUE(waitFor([&] { return backend->isHolding(); }));
    backend->release();
    const CollectionCloudSyncStatus status = QCoro::waitFor(std::move(enabling));
    // The backend's conflict is passed on as the result; a conflict is an ordinary answer here,
    // not an exception.
    EXPECT_EQ(status, CollectionCloudSyncStatus::conflict(2));
    EXPECT_FALSE(model.isWorking());
    EXPECT_FALSE(model.syncRequested());
    EXPECT_TRUE(model.settings().cloudSyncEnabled);
    // The status is read after the reload.
    EXPECT_EQ(backend->calls("currentStatus"), 1);
    // One read from the first load and one from the reload after switching on.
    EXPECT_EQ(backend->calls("diagnostics"), 2);
}

TEST_F(CloudSyncSettingsViewModelTest, APausedStatusShowsThroughARequestedSync)
{
    backend->settings.cloudSyncEnabled = true;
    // The paused status comes from the diagnostics, so it has to be set before the load that reads
    // them.
    backend->diagnosticsValue->status = CollectionCloudSyncStatus::of(Kind::pausedRestore);
    QCoro::waitFor(model.load());
    backend->hold("syncNow");
    auto syncing = model.syncNow();
    EXPECT_TRUE(model.syncRequested());
    // Sync is requested and under way, yet the paused phase stays. In the test above, with no
    // pause, the same moment shows syncing.
    EXPECT_EQ(model.screenState().phase, Phase::of(PhaseKind::pausedRestore));
    ASSERT_TRUE(waitFor([&] { return backend->isHolding(); }));
    backend->release();
    QCoro::waitFor(std::move(syncing));
    EXPECT_FALSE(model.syncRequested());
}

TEST_F(CloudSyncSettingsViewModelTest, AFailedDiagnosticsReadLeavesNoFiguresAndThePhaseOfAMissingSnapshot)
{
    backend->settings.cloudSyncEnabled = true;
    // An empty value stands for diagnostics that could not be read; the settings and the local
    // preview still load.
    backend->diagnosticsValue.reset();
    backend->preview.localItems = 5;
    backend->preview.localCards = 9;
    QCoro::waitFor(model.load());
    const auto state = model.screenState();
    // Switched on with no snapshot gives ready, not failed, and the pending count falls back to
    // zero.
    EXPECT_EQ(state.phase, Phase::of(PhaseKind::ready));
    EXPECT_EQ(state.pendingCount, 0);
    EXPECT_EQ(model.lastSyncText(), L10n::text("dashboard.never_updated"));
    // Nothing synced yet and local cards: the figures show, the cards apart from the entries holding them.
    EXPECT_TRUE(model.showsLocalItems());
    const auto metrics = CloudSyncPageRules::statusMetrics(&model);
    // The three basic figures are followed by two local ones: 9 cards at index 3 and the 5 entries
    // that hold them at index 4.
    ASSERT_EQ(metrics.size(), 5u);
    EXPECT_EQ(metrics[3].value, "9");
    EXPECT_EQ(metrics[4].value, "5");
}

TEST_F(CloudSyncSettingsViewModelTest, OnlyTheNewestOfOverlappingLoadsIsKept)
{
    backend->diagnosticsValue->pendingUploads = 7;
    backend->hold("diagnostics");
    auto older = model.load();
    // The older load must already be inside its read; otherwise it could pick up the new value and
    // the test would not show an overlap.
    ASSERT_TRUE(waitFor([&] { return backend->isHolding(); }));
    // The held load read 7; the newer one reads 2 and ends first.
    backend->change([](testing::FakeCloudSyncBackend& b) { b.diagnosticsValue->pendingUploads = 2; });
    QCoro::waitFor(model.load());
    EXPECT_EQ(model.diagnostics()->pendingUploads, 2);
    backend->release();
    // Lets the older load finish last. Its 7 must be dropped, because keeping whichever load ends
    // last would bring back outdated figures.
    QCoro::waitFor(std::move(older));
    // Checked before the value is read, since the late load must not clear the diagnostics either.
    ASSERT_TRUE(model.diagnostics().has_value());
    EXPECT_EQ(model.diagnostics()->pendingUploads, 2);
}

TEST_F(CloudSyncSettingsViewModelTest, SettingsThatWereNeverReadAreNotSavedOverTheStoredOnes)
{
    // The failure stays set until it is replaced by a null pointer below. The load itself does not
    // throw; the model only remembers that it has no stored settings.
    backend->fail("loadSettings", std::make_exception_ptr(AppError::database("locked")));
    QCoro::waitFor(model.load());
    model.setSyncOnCellular(true);
    // Saving now would write defaults plus one change over whatever is stored, so the model
    // refuses with an error before it calls the backend.
    EXPECT_TRUE(failsWithAppError(model.persistSettings()));
    EXPECT_EQ(backend->calls("saveSettings"), 0);

    backend->fail("loadSettings", nullptr);
    // A stored value that the test never sets on the model. Finding it in the saved settings shows
    // that the change was applied on top of what was read.
    backend->settings.syncPersonalImages = true;
    QCoro::waitFor(model.load());
    // Set again because the load has replaced the model's settings with the stored ones.
    model.setSyncOnCellular(true);
    QCoro::waitFor(model.persistSettings());
    ASSERT_EQ(backend->saved.size(), 1u);
    EXPECT_TRUE(backend->saved[0].syncOnCellular);
    EXPECT_TRUE(backend->saved[0].syncPersonalImages);
}

TEST_F(CloudSyncSettingsViewModelTest, AFailedResetThrowsClearsTheWorkingFlagAndDoesNotReload)
{
    QCoro::waitFor(model.load());
    // Taken after the first load, so the checks below count only the reloads made by the two
    // operations.
    const int loads = backend->calls("diagnostics");
    backend->fail("resetSyncState", std::make_exception_ptr(AppError::database("disk full")));
    EXPECT_TRUE(failsWithAppError(model.resetSyncState()));
    // The flag must be cleared on the error path too, or the page would stay busy after a failed
    // reset.
    EXPECT_FALSE(model.isWorking());
    EXPECT_EQ(backend->calls("diagnostics"), loads);

    // A successful operation for contrast: it reloads exactly once, and it shows that the model
    // can still be used after the failure.
    QCoro::waitFor(model.deleteCloudData());
    EXPECT_EQ(backend->calls("deleteCloudData"), 1);
    EXPECT_EQ(backend->calls("diagnostics"), loads + 1);
}

TEST_F(CloudSyncSettingsViewModelTest, HeldChangesAndLocalItemsFollowThePreferenceAndTheLastSync)
{
    struct Case {
        bool preference;
        std::int64_t pending;
        bool synced;
        std::int64_t localItems;
        bool holds;
        bool showsLocal;
    };
    // Pending changes are held only while sync is off: 3 pending are held in the first row but not
    // in the second. Local items show only if nothing was ever synced and there are some, so 5
    // items are hidden after a sync and 0 items are not shown at all.
    for (const Case& c : std::vector<Case>{{false, 3, false, 5, true, true},
                                           {true, 3, false, 5, false, true},
                                           {false, 0, true, 5, false, false},
                                           {true, 0, false, 0, false, false}}) {
        // A new model for each row, so no state is carried over; the shared backend is changed
        // before the load that reads it.
        CloudSyncSettingsViewModel fresh(backend);
        backend->settings.cloudSyncEnabled = c.preference;
        backend->diagnosticsValue->pendingUploads = c.pending;
        // Only the presence of a time matters here, so a default timestamp is enough to stand for
        // a past sync.
        backend->diagnosticsValue->lastSuccessfulSync =
            c.synced ? std::optional<Timestamp>(Timestamp{}) : std::optional<Timestamp>();
        backend->preview.localItems = c.localItems;
        QCoro::waitFor(fresh.load());
        EXPECT_EQ(fresh.screenState().holdsPendingLocally, c.holds) << c.pending << c.preference;
        EXPECT_EQ(fresh.showsLocalItems(), c.showsLocal) << c.localItems << c.synced;
    }
}

} // namespace
} // namespace tessavane
