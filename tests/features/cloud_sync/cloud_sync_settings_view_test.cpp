/*
 * Drives the cloud sync settings page through its own widgets while fakes kept in memory stand in
 * for the sync backend and the account store. The fixture hands those fakes to a freshly built
 * page, waits until its model has loaded, and the tests then click, resize or await the page's
 * coroutines. What comes out is read in three places: the widgets, the calls and values recorded
 * by the fakes, and the current feedback banner. State a page should show at its first load has to
 * be set before shownPage; a later change needs a reload. Account work runs on pool threads, so a
 * result is awaited before it is checked.
 */
#include "features/cloud_sync/cloud_sync_account_model.h"
#include "features/cloud_sync/cloud_sync_components.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "features/cloud_sync/fake_cloud_sync_backend.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "support/answering_confirming.h"
#include "support/appearance_switches.h"
#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/components/tz_stat_card.h"
#include "ui/components/user_confirming.h"
#include "ui/localization/localized_text.h"
#include "ui/platform/window_activation.h"
#include "ui/theme/app_appearance.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace tessavane {
namespace {

using Kind = CollectionCloudSyncStatus::Kind;

// An account kept in memory; its password save fails as with no Secret Service running, when told to. Its first
// read can be held back, as a slow keyring would, and then answers what was stored when it began. Reads and saves run
// on pool threads at once, so they take turns as the settings database makes them; the test reads the fields only
// once the calls it awaited have ended.
class CloudPageAccountStore final : public CloudSyncAccountStore {
public:
    // Copies the account under the lock and gives the lock back before any waiting. A held read
    // therefore keeps the values from its start, and a save can go through meanwhile; waiting with
    // the lock held would block that save.
    CloudSyncAccountDetails details() override
    {
        std::unique_lock lock(m_mutex);
        auto shown = stored;
        // Derived from the password on each read, so whatever flag a save put into the stored
        // details has no effect here.
        shown.passwordStored = !password.empty();
        lock.unlock();
        // The counter is raised on each read, held or not, and its old value is compared, so only
        // the read that finds 0 can wait. A default-made shared_future is not valid, which lets
        // reads pass straight through unless a test sets one.
        if (reads++ == 0 && holdFirstRead.valid()) {
            // Returns once the promise has a value, and also if the promise is destroyed without
            // one, so a test that ends early does not leave this thread waiting.
            holdFirstRead.wait();
        }
        return shown;
    }
    void saveDetails(const CloudSyncAccountDetails& details) override
    {
        const std::scoped_lock lock(m_mutex);
        stored = details;
    }
    void savePassword(const std::string& value) override
    {
        // The throw comes before the assignment, so a failed save leaves the earlier password as
        // it was. The details are saved by a separate call and are not undone by this failure.
        if (!keyring) {
            throw std::runtime_error("no Secret Service");
        }
        const std::scoped_lock lock(m_mutex);
        password = value;
    }

    CloudSyncAccountDetails stored;
    std::string password;
    bool keyring = true;
    // Set before the page is built, because the page's first account read may start as soon as it
    // exists.
    std::shared_future<void> holdFirstRead;
    // Atomic because details() raises it after releasing the mutex, when another pool thread may
    // be doing the same.
    std::atomic<int> reads = 0;

private:
    std::mutex m_mutex;
};

// Owns the fakes, the feedback center and the notification objects that a page is given. They
// outlive each page, so a test can build several pages in turn over the same state and recorded
// calls.
class CloudSyncSettingsViewTest : public ::testing::Test {
protected:
    // The order matters: the page goes first so nothing new is started, then running pool work is
    // waited for, then events it has queued are delivered. All of this happens while the fakes and
    // the other members still exist.
    void TearDown() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Builds a new page over the fixture's current state and returns it once loaded. The reference
    // holds until the next shownPage call or page.reset(), since the fixture owns only one page at
    // a time.
    CloudSyncSettingsView& shownPage(int width = 1100)
    {
        CloudSyncPageEnvironment environment;
        environment.services = {backend, account};
        // The page gets plain addresses of fixture members here, so it must not outlive the
        // fixture.
        environment.feedback = &feedback;
        environment.confirming = confirming;
        environment.openIssues = [this] { ++issuesOpened; };
        environment.activation = &activation;
        environment.notifications = &notifications;
        page = std::make_unique<CloudSyncSettingsView>(environment);
        page->resize(width, 4000);
        page->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a page. The condition looks at model() before using it, as it is polled from
        // the moment the page is shown.
        EXPECT_TRUE(waitFor([&] { return page->model() && page->model()->isLoaded(); }));
        return *page;
    }

    // The page as wide as it must be for a content column of `width`.
    void setContentWidth(int width)
    {
        // The page keeps 48 pixels beside its column, so a content width of 720 needs a page 768
        // wide. This holds for widths up to 960, where the column stops growing.
        page->resize(width + 48, 4000);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with
        // whatever width the page has.
        ASSERT_TRUE(waitFor([&] { return page->contentWidth() == width; })) << page->contentWidth();
    }

    // Handles events between its looks at the condition, so queued work can finish during the
    // wait. Gives up and returns false after 5000 milliseconds.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // `within` has to be an ancestor of the widget, as mapTo requires. Both helpers give positions
    // in that ancestor's coordinates, so widgets with different parents can be compared.
    static int top(QWidget* widget, QWidget* within) { return widget->mapTo(within, QPoint(0, 0)).y(); }
    static int left(QWidget* widget, QWidget* within) { return widget->mapTo(within, QPoint(0, 0)).x(); }

    std::shared_ptr<testing::FakeCloudSyncBackend> backend = std::make_shared<testing::FakeCloudSyncBackend>();
    std::shared_ptr<CloudPageAccountStore> account = std::make_shared<CloudPageAccountStore>();
    std::shared_ptr<testing::AnsweringConfirming> confirming = std::make_shared<testing::AnsweringConfirming>(false);
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    WindowActivation activation;
    NotificationCenter notifications;
    int issuesOpened = 0;
    // Declared last and so destroyed first, before the members whose addresses the page holds,
    // even where TearDown has not reset it.
    std::unique_ptr<CloudSyncSettingsView> page;
};

// Each limit is tried on both sides, one pixel below and exactly on it: 719 and 720 for the
// header, 639 and 640 for the tiles. The limits apply to the content column, not to the window.
TEST_F(CloudSyncSettingsViewTest, HeaderActionsGoOnTheirOwnRowBelow720AndOptionTilesStackBelow640)
{
    auto& view = shownPage();
    QWidget* card = view.primaryCard();
    setContentWidth(719);
    EXPECT_FALSE(view.headerActionsBesideHeader());
    QCoreApplication::processEvents();
    // On their own row the actions start at or below the lower edge of the header column.
    // Positions are read after the pending layout events, while the flag above is checked at once.
    EXPECT_GE(top(view.headerActions(), card), top(view.headerColumn(), card) + view.headerColumn()->height());

    setContentWidth(720);
    EXPECT_TRUE(view.headerActionsBesideHeader());
    QCoreApplication::processEvents();
    // Starting above the header's lower edge alone would also fit actions placed over the header,
    // so the next check asks that they lie further right as well.
    EXPECT_LT(top(view.headerActions(), card), top(view.headerColumn(), card) + view.headerColumn()->height());
    EXPECT_GT(left(view.headerActions(), card), left(view.headerColumn(), card));

    QWidget* options = view.optionsCard();
    setContentWidth(639);
    EXPECT_EQ(view.optionColumnCount(), 1);
    QCoreApplication::processEvents();
    // One column means the same left edge and a lower second tile; two columns, checked below,
    // mean the same top edge and a second tile further right.
    EXPECT_EQ(left(view.imagesTile(), options), left(view.cellularTile(), options));
    EXPECT_GT(top(view.cellularTile(), options), top(view.imagesTile(), options));
    setContentWidth(640);
    EXPECT_EQ(view.optionColumnCount(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(top(view.imagesTile(), options), top(view.cellularTile(), options));
    EXPECT_GT(left(view.cellularTile(), options), left(view.imagesTile(), options));
}

// Every text of the page and each tile's caption ("Last sync" among them), read as drawn in both appearances after
// each switch, on desktops of each family.
TEST_F(CloudSyncSettingsViewTest, EveryTextAndTileCaptionReadsAsDrawnInBothAppearancesAfterEachSwitch)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    // The theme keeps its preferences in a temporary folder, so switching appearance here does not
    // touch settings outside the test.
    ThemeController theme(defaults, nullptr);
    testing::onEachDesktopFamily([&](const char*) {
        CloudSyncSettingsView& shown = shownPage();
        testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
            // Looked up after each switch, so the checks cover the tiles that exist now. An empty
            // list is refused because all_of and the loop below would both pass on it without
            // checking anything.
            const auto tiles = shown.findChildren<TzStatCard*>();
            ASSERT_FALSE(tiles.empty());
            // Tiles the page has just made are laid out an event later; a caption cut for good still fails here.
            ASSERT_TRUE(waitFor([&] {
                return std::ranges::all_of(
                    tiles, [](TzStatCard* tile) { return tile->height() >= tile->heightForWidth(tile->width()); });
            })) << "a tile stays shorter than its caption needs";
            for (auto* tile : tiles) {
                const auto drawn = testing::drawnColours(*tile, tile->labelRect());
                // Ink and background are taken from what was drawn inside the caption's rectangle,
                // not from the theme's colour values. 4.5 equals the WCAG AA minimum contrast for
                // text of normal size.
                EXPECT_GE(drawn.contrast(), 4.5)
                    << tile->label().toStdString() << " in " << storedText(appearance) << ": "
                    << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
            }
            // Compared with an empty list instead of asking for emptiness, so a failure prints the
            // texts that could not be read.
            EXPECT_EQ(testing::unreadableTexts(shown), std::vector<std::string>{}) << storedText(appearance);
        });
    });
}

// The status pill's words on its tinted capsule, read as drawn inside its rounded ends, on desktops of each family.
TEST_F(CloudSyncSettingsViewTest, TheStatusPillsReadAsDrawnInBothAppearances)
{
    testing::TemporaryDirectory folder;
    PreferenceStore defaults(folder / "defaults.json");
    ThemeController theme(defaults, nullptr);
    backend->settings.cloudSyncEnabled = true;
    testing::onEachDesktopFamily([&](const char*) {
        // Both paused statuses share one title, yet each is drawn and measured on its own.
        for (const auto& [status, title] :
             {std::pair(Kind::idle, "cloud.status_on"), std::pair(Kind::pausedRestore, "cloud.status_paused"),
              std::pair(Kind::pausedAccountChange, "cloud.status_paused")}) {
            // Changed before the page is built, so that its first load already reads this status
            // and no further reload is needed.
            backend->change([&](testing::FakeCloudSyncBackend& b) {
                b.diagnosticsValue->status = CollectionCloudSyncStatus::of(status);
                b.diagnosticsValue->account = CloudAccountState::available;
            });
            CloudSyncSettingsView& shown = shownPage();
            auto& badge = *shown.badge();
            // Stops here if the pill shows another status, as the contrast measured below would
            // then be filed under the wrong title.
            ASSERT_EQ(badge.title().toStdString(), L10n::text(title));
            testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
                // Half the height is the radius of a rounded end. For a pill 100 wide and 24 high
                // this gives 12, and the area read starts at (12, 2) and is 76 by 20, which keeps
                // the corners and the upper and lower edges out of the sample.
                const int end = badge.height() / 2;
                const auto drawn =
                    testing::drawnColours(badge, QRect(end, 2, badge.width() - 2 * end, badge.height() - 4));
                EXPECT_GE(drawn.contrast(), 4.5)
                    << L10n::text(title) << " in " << storedText(appearance) << ": " << drawn.ink.name().toStdString()
                    << " on " << drawn.background.name().toStdString();
            });
        }
    });
}

TEST_F(CloudSyncSettingsViewTest, TheColumnStopsAt960OnTheLeadingSide)
{
    // A page 1200 wide has room for 1152 pixels of content, so 960 can only come from the limit. A
    // centred column would start at 120 instead of 24.
    auto& view = shownPage(1200);
    ASSERT_TRUE(waitFor([&] { return view.contentWidth() == 960; }));
    EXPECT_EQ(left(view.primaryCard(), &view), 24);
}

TEST_F(CloudSyncSettingsViewTest, TheIssuesLinkAndSyncNowFollowTheConflictsAndThePhase)
{
    backend->settings.cloudSyncEnabled = true;
    backend->conflicts = {SyncConflictRecord{.id = SyncConflictID("c1")}};
    backend->diagnosticsValue->status = CollectionCloudSyncStatus::conflict(1);
    auto& view = shownPage();
    // isVisibleTo asks whether the widget would show once the page does, so the answer does not
    // depend on the state of the window on the desktop.
    EXPECT_TRUE(view.issuesButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.syncNowButton()->isEnabled());
    view.issuesButton()->click();
    EXPECT_EQ(issuesOpened, 1);
    EXPECT_EQ(view.badge()->kind(), CloudSyncBadgeKind::warning);
    EXPECT_EQ(view.primaryCard()->symbol(), "exclamationmark.icloud");

    // Only the conflicts and the switch change; the diagnostics still carry the conflict status.
    // The badge must then say disabled all the same, so the switched-off setting outranks the
    // status.
    backend->change([](testing::FakeCloudSyncBackend& b) {
        b.conflicts.clear();
        b.settings.cloudSyncEnabled = false;
    });
    // Awaits a reload directly, so the checks below see the changed backend without waiting for a
    // notification.
    QCoro::waitFor(view.model()->load());
    EXPECT_FALSE(view.issuesButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.syncNowButton()->isEnabled());
    EXPECT_EQ(view.badge()->title().toStdString(), L10n::text("cloud.disabled"));
}

TEST_F(CloudSyncSettingsViewTest, TheStatusBadgeShowsItsWholeTitleOnAWideWindow)
{
    backend->settings.cloudSyncEnabled = true;
    // The font belongs to the whole application and outlives this test, so it is put back at the
    // end. The checks in between do not return early, which keeps that last line within reach.
    const QFont original = QApplication::font();
    // Text sizes whose captions have fractional advances, as desktop fonts do.
    for (const double points : {9.0, 10.3, 11.7}) {
        // Starts from the original font in each round and is set before the page is built, so the
        // page measures its texts with this size from the beginning.
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        auto& view = shownPage(1600);
        for (const auto status : {Kind::idle, Kind::waiting, Kind::error, Kind::pausedRestore, Kind::restoreWaiting}) {
            backend->change([&](testing::FakeCloudSyncBackend& b) {
                b.diagnosticsValue->status = CollectionCloudSyncStatus::of(status);
            });
            QCoro::waitFor(view.model()->load());
            QCoreApplication::processEvents();
            const auto* badge = view.badge();
            // An empty title would equal an empty shown title, and the comparison below would pass
            // without saying anything.
            EXPECT_FALSE(badge->title().isEmpty());
            // shownTitle is the text after any shortening to fit, so being equal to the title
            // means that nothing was cut.
            EXPECT_EQ(badge->shownTitle().toStdString(), badge->title().toStdString()) << points;
        }
        // Drops the page before the next font is set, so each size is tried on a page made for it.
        page.reset();
    }
    QApplication::setFont(original);
}

TEST_F(CloudSyncSettingsViewTest, ThePendingTileNamesWhatItCounts)
{
    // The caption must stay the same for 0 and 3. The number is in the accessible description, so
    // a screen reader gets "0" too and not a missing value.
    for (const std::int64_t pending : {0, 3}) {
        backend->diagnosticsValue->pendingUploads = pending;
        auto& view = shownPage();
        const auto* tile = view.findChild<TzStatCard*>("cloud.metric.pending");
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->label().toStdString(), "Changes waiting to sync") << pending;
        EXPECT_EQ(tile->accessibleDescription().toStdString(), std::to_string(pending));
        page.reset();
    }
}

TEST_F(CloudSyncSettingsViewTest, APausedStatusShowsItsCardBetweenThePrimaryAndTheOptionsCards)
{
    backend->settings.cloudSyncEnabled = true;
    // Each row gives a status and which of the two cards it should show. The idle row makes sure
    // that neither card appears without a pause, even with sync switched on.
    for (const auto& [status, restore, accountChange] :
         std::vector<std::tuple<Kind, bool, bool>>{{Kind::pausedRestore, true, false},
                                                   {Kind::pausedAccountChange, false, true},
                                                   {Kind::idle, false, false}}) {
        backend->diagnosticsValue->status = CollectionCloudSyncStatus::of(status);
        auto& view = shownPage();
        EXPECT_EQ(view.restoreCard()->isVisibleTo(&view), restore);
        EXPECT_EQ(view.accountChangeCard()->isVisibleTo(&view), accountChange);
        if (accountChange) {
            // Beside keeping the collection here, the card names the way to sync it with the new account.
            const auto* reset = view.accountChangeCard()->findChild<QLabel*>("cloud.accountChange.reset");
            ASSERT_NE(reset, nullptr);
            EXPECT_TRUE(reset->isVisibleTo(&view));
            EXPECT_EQ(reset->text(), localizedText("cloud.account_changed_reset"));
        }
        // A hidden card has no meaningful place in the layout, so the order is checked only while
        // it shows, after the pending layout events.
        if (restore) {
            QCoreApplication::processEvents();
            EXPECT_GT(top(view.restoreCard(), &view), top(view.primaryCard(), &view));
            EXPECT_LT(top(view.restoreCard(), &view), top(view.optionsCard(), &view));
        }
    }
}

TEST_F(CloudSyncSettingsViewTest, SyncNowShowsTheBannerOfTheStatusItEndsWith)
{
    backend->settings.cloudSyncEnabled = true;
    // Set apart from diagnosticsValue, which holds the status the page loads. Offline counts as a
    // failed sync, so the banner has to report failure although nothing was thrown.
    backend->status = CollectionCloudSyncStatus::of(Kind::offline);
    auto& view = shownPage();
    QCoro::waitFor(view.syncNow());
    EXPECT_EQ(backend->calls("syncNow"), 1);
    // ASSERT because the next line looks into the optional, which is undefined when it is empty.
    ASSERT_TRUE(feedback.current().has_value());
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.cloud_sync_failed"));

    view.cloudSwitch()->toggle()->click();
    // The click returns before the work is done. Waiting for the call alone would be too early, as
    // the model can still be working after the backend was asked.
    ASSERT_TRUE(waitFor([&] { return backend->calls("disable") == 1 && !view.model()->isWorking(); }));
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.cloud_disabled"));
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::info);
}

TEST_F(CloudSyncSettingsViewTest, ResetAndDeleteAskFirstAndReportTheirOutcome)
{
    auto& view = shownPage();
    confirming->answer = false;
    view.resetButton()->click();
    view.deleteCloudButton()->click();
    ASSERT_EQ(confirming->asked.size(), 2u);
    EXPECT_EQ(confirming->asked[0].title, localizedText("cloud.reset_confirm"));
    EXPECT_EQ(confirming->asked[1].title, localizedText("cloud.delete_cloud_confirm"));
    // Gives queued work a chance to run first, so that a wrongly started action would show up in
    // the two counts below.
    QCoreApplication::processEvents();
    EXPECT_EQ(backend->calls("resetSyncState"), 0);
    EXPECT_EQ(backend->calls("deleteCloudData"), 0);

    confirming->answer = true;
    // The failure is set for the reset only; the delete further down runs against the same backend
    // and succeeds.
    backend->fail("resetSyncState", std::make_exception_ptr(AppError::database("disk full")));
    // Created after the declined clicks, so it counts only confirmed actions. The signal comes
    // after failure as well as success: 1 after the failed reset, 2 after the delete.
    QSignalSpy settled(&view, &CloudSyncSettingsView::destructiveActionSettled);
    view.resetButton()->click();
    ASSERT_TRUE(waitFor([&] { return settled.count() == 1; }));
    ASSERT_TRUE(feedback.current().has_value());
    EXPECT_EQ(feedback.current()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_sync"));

    view.deleteCloudButton()->click();
    ASSERT_TRUE(waitFor([&] { return settled.count() == 2; }));
    EXPECT_EQ(backend->calls("deleteCloudData"), 1);
    // The success banner has replaced the error left by the reset, so an earlier failure does not
    // linger.
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.cloud_data_deleted"));
}

// Reloads are counted by the backend's diagnostics calls: 1 from the first load, 2 after the
// window returns, 3 after the status change. The focus event and the option change at the end are
// expected to leave it at 3.
TEST_F(CloudSyncSettingsViewTest, TheWindowsReturnAndEachStatusChangeReloadThePageOnce)
{
    auto& view = shownPage();
    ASSERT_TRUE(waitFor([&] { return backend->calls("diagnostics") == 1; }));
    QSignalSpy refreshed(&view, &CloudSyncSettingsView::refreshed);
    activation.announce();
    ASSERT_TRUE(waitFor([&] { return backend->calls("diagnostics") == 2; }));
    notifications.post(NotificationName::collectionSyncStatusDidChange);
    ASSERT_TRUE(waitFor([&] { return backend->calls("diagnostics") == 3; }));
    // A focus change is no return of the window.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&view, &activate);
    view.model()->setSyncOnCellular(!view.model()->settings().syncOnCellular);
    ASSERT_TRUE(waitFor([&] { return refreshed.count() >= 1; }));
    EXPECT_EQ(backend->calls("diagnostics"), 3);
}

TEST_F(CloudSyncSettingsViewTest, TheExportShowsReadOnlyTextUntilAnExportFails)
{
    auto& view = shownPage();
    EXPECT_FALSE(view.exportText()->isVisibleTo(&view));
    QCoro::waitFor(view.exportDiagnostics());
    EXPECT_TRUE(view.exportText()->isVisibleTo(&view));
    EXPECT_TRUE(view.exportText()->isReadOnly());
    EXPECT_EQ(view.exportText()->toPlainText(), "schema=1");
    // The text of the first export is still showing at this point, so the second call tests that a
    // failure hides it rather than leaving an outdated export on screen. The error itself does not
    // reach the test.
    backend->fail("exportDiagnostics", std::make_exception_ptr(AppError::database("locked")));
    QCoro::waitFor(view.exportDiagnostics());
    EXPECT_FALSE(view.exportText()->isVisibleTo(&view));
}

TEST_F(CloudSyncSettingsViewTest, TheDiagnosticRowsNameTheZoneTheFeedAndTheLastErrorClass)
{
    backend->settings.cloudSyncEnabled = true;
    backend->diagnosticsValue->zoneState = "created";
    backend->diagnosticsValue->changeTokenPresent = true;
    backend->diagnosticsValue->schemaBlockedUploads = 2;
    backend->diagnosticsValue->schemaBlockReason = "";
    backend->diagnosticsValue->lastErrorClass = "network";
    auto& view = shownPage();
    // The zone state and the error class appear as the backend gives them, while a present change
    // token becomes a translated word. Lists are compared in order, so a missing, extra or moved
    // row fails too.
    const std::vector<std::pair<QString, QString>> expected{
        {localizedText("cloud.zone_state"), "created"},
        {localizedText("cloud.change_token"), localizedText("cloud.synced")},
        {localizedText("cloud.schema_blocked"), "2"},
        {localizedText("cloud.error_class"), "network"},
    };
    EXPECT_EQ(view.diagnosticRows(), expected);
}

TEST_F(CloudSyncSettingsViewTest, TheNeedsAccountPhasePointsToTheAccountCardWhoseStoredPasswordIsNeverShown)
{
    backend->settings.cloudSyncEnabled = true;
    backend->diagnosticsValue->account = CloudAccountState::noAccount;
    account->stored = {.serverURL = "https://couch.example", .username = "ash", .database = "cards"};
    // Makes details() report a stored password. The page learns only that one exists, and its
    // field has to stay empty.
    account->password = "pikachu";
    auto& view = shownPage();
    EXPECT_EQ(view.model()->screenState().phase.kind, CollectionSyncScreenState::Phase::Kind::needsAccount);
    EXPECT_TRUE(view.needsAccountText()->isVisibleTo(&view));
    EXPECT_TRUE(view.openAccountButton()->isVisibleTo(&view));
    // The account is read apart from the load that shownPage waits for, so its fields can fill in
    // later.
    ASSERT_TRUE(waitFor([&] { return view.serverField()->text() == "https://couch.example"; }));
    EXPECT_EQ(view.usernameField()->text(), "ash");
    EXPECT_TRUE(view.passwordField()->text().isEmpty());
    view.openAccountButton()->click();
    // A widget has keyboard focus only in the active window. Where the desktop does not activate
    // the test's window, the second condition lets the check pass.
    EXPECT_TRUE(view.serverField()->hasFocus() || !view.isActiveWindow());
}

TEST_F(CloudSyncSettingsViewTest, TheAccountCardSavesValidFieldsAndSaysWhenNoKeyringKeepsThePassword)
{
    auto& view = shownPage();
    // An address with a scheme other than the web ones is refused before anything is stored, so
    // the account stays empty and the message names the fields, not the keyring.
    view.serverField()->setText("ftp://nowhere");
    view.usernameField()->setText("ash");
    QCoro::waitFor(view.saveAccount());
    EXPECT_EQ(view.accountModel()->messageKey(), std::optional<std::string>("cloud.account_invalid"));
    EXPECT_TRUE(account->stored.serverURL.empty());

    account->keyring = false;
    // The spaces around the address must be gone in the stored value. With the keyring off, the
    // details are still saved and only the password is lost, which is why the message speaks of
    // the password alone.
    view.serverField()->setText(" https://couch.example ");
    view.databaseField()->setText("cards");
    view.passwordField()->setText("pikachu");
    QCoro::waitFor(view.saveAccount());
    EXPECT_EQ(account->stored.serverURL, "https://couch.example");
    EXPECT_EQ(account->stored.database, "cards");
    EXPECT_TRUE(account->password.empty());
    EXPECT_TRUE(view.passwordField()->text().isEmpty());
    EXPECT_EQ(view.accountModel()->messageKey(), std::optional<std::string>("cloud.account_password_not_saved"));
    EXPECT_TRUE(view.accountMessage()->isVisibleTo(&view));

    account->keyring = true;
    // Typed again because the field is cleared even when the keyring refuses the password.
    view.passwordField()->setText("pikachu");
    QCoro::waitFor(view.saveAccount());
    EXPECT_EQ(account->password, "pikachu");
    EXPECT_EQ(view.accountModel()->messageKey(), std::optional<std::string>("cloud.account_saved"));
    EXPECT_TRUE(view.accountModel()->passwordStored());
}

TEST_F(CloudSyncSettingsViewTest, AnAccountReadThatEndsAfterASaveLeavesTheSavedFieldsShown)
{
    std::promise<void> release;
    // The held read has copied the still empty account, and the save below finishes while it
    // waits. If its late answer were applied, it would blank the fields just saved.
    account->holdFirstRead = release.get_future().share();
    auto& view = shownPage();
    view.serverField()->setText("https://couch.example");
    view.usernameField()->setText("ash");
    view.databaseField()->setText("cards");
    QCoro::waitFor(view.saveAccount());
    EXPECT_EQ(account->stored.serverURL, "https://couch.example");
    release.set_value();
    // The read first has to end on its pool thread, and then its answer has to be delivered as an
    // event. Checking before both steps would pass without the late answer ever arriving.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.serverField()->text(), "https://couch.example");
    EXPECT_EQ(view.usernameField()->text(), "ash");
    EXPECT_EQ(view.accountModel()->draft().database, "cards");
}

TEST_F(CloudSyncSettingsViewTest, FlippingAnOptionSavesTheSettingsAndAFailedSaveSaysSo)
{
    auto& view = shownPage();
    view.imagesTile()->toggle()->click();
    ASSERT_TRUE(
        waitFor([&] { return backend->observed([](const auto& recorded) { return recorded.saved.size(); }) == 1; }));
    // The saved value is true after one click, so the option was off before and the whole settings
    // record went out with the new state.
    EXPECT_TRUE(backend->saved[0].syncPersonalImages);
    backend->fail("saveSettings", std::make_exception_ptr(AppError::database("read-only")));
    view.cellularTile()->toggle()->click();
    ASSERT_TRUE(waitFor([&] { return feedback.current().has_value(); }));
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.unable_to_save_settings"));
    // The failed save shows a banner but does not flip the switch back.
    EXPECT_TRUE(view.cellularTile()->toggle()->isChecked());
}

} // namespace
} // namespace tessavane
