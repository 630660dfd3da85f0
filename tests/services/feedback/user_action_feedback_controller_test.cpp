/*
 * Drives a banner controller on a hand-moved clock and checks what it shows, for how long, and
 * what it logs. The fixture gives one manual timer source to the controller, so a test presents a
 * banner, advances the time and reads current() without real waiting. A banner with a time limit
 * leaves one pending timer behind, while a progress banner leaves none and stays until it is
 * replaced or dismissed. The later tests turn text resources and cloud sync states into banners
 * and compare them with the localized text.
 */
#include "foundation/localization/l10n.h"
#include "services/feedback/user_action_feedback_controller.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using userActionFeedbackControllerKind = UserActionFeedbackKind;

class UserActionFeedbackControllerTest : public ::testing::Test {
protected:
    // Declared before the controller because members are built in declaration order and the
    // controller's initializer reads this pointer.
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackController controller{timers};

    // Compares the whole feedback, not just its title. An empty current() compares unequal to a
    // banner, so it gives false rather than failing.
    bool shows(const UserActionFeedback& feedback) const { return controller.current() == feedback; }
};

TEST_F(UserActionFeedbackControllerTest, EachKindGoesAfterItsOwnTimeAndProgressStays)
{
    // The exact lifetimes. For success the banner must still be there after 2799 ms and gone 1 ms
    // later, which pins the limit from both sides.
    const std::vector<std::pair<userActionFeedbackControllerKind, std::chrono::milliseconds>> cases{
        {userActionFeedbackControllerKind::success, 2800ms},
        {userActionFeedbackControllerKind::info, 3200ms},
        {userActionFeedbackControllerKind::warning, 4200ms},
        {userActionFeedbackControllerKind::error, 5500ms}};
    for (const auto& [kind, duration] : cases) {
        const auto feedback = UserActionFeedback::make(kind, "Title");
        controller.present(feedback);
        timers->advance(duration - 1ms);
        EXPECT_TRUE(shows(feedback)) << rawValue(kind);
        timers->advance(1ms);
        EXPECT_EQ(controller.current(), std::nullopt) << rawValue(kind);
    }

    const auto progress = UserActionFeedback::make(userActionFeedbackControllerKind::progress, "Working");
    controller.present(progress);
    // The stronger of the two checks: with nothing scheduled, no amount of time can take the
    // banner down.
    EXPECT_EQ(timers->pendingCount(), 0u);
    timers->advance(1h);
    EXPECT_TRUE(shows(progress));
}

TEST_F(UserActionFeedbackControllerTest, NewerBannerReplacesAndKeepsItsFullTime)
{
    int changes = 0;
    // Set before the first present, so the count covers both presents and the final expiry, 3 in
    // all.
    controller.setChangeHandler([&] { ++changes; });
    const auto first = UserActionFeedback::make(userActionFeedbackControllerKind::success, "First");
    const auto second = UserActionFeedback::make(userActionFeedbackControllerKind::success, "Second");

    controller.present(first);
    timers->advance(2000ms);
    // The first banner has used 2000 of its 2800 ms. A timer left over from it would fire 800 ms
    // from here, in the middle of the second banner's time.
    controller.present(second);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(timers->pendingCount(), 1u);

    // This is 4799 ms after the first present, well past that banner's end at 2800 ms, so the
    // second one still showing proves that its time was counted afresh.
    timers->advance(2799ms);
    EXPECT_TRUE(shows(second));
    timers->advance(1ms);
    EXPECT_EQ(controller.current(), std::nullopt);
    EXPECT_EQ(changes, 3);
}

TEST_F(UserActionFeedbackControllerTest, ProgressReplacedBySuccessThenSuccessGoesOnTime)
{
    controller.presentProgress(LocalizableResource{"feedback.kind_progress"});
    ASSERT_TRUE(controller.current());
    EXPECT_EQ(controller.current()->kind, userActionFeedbackControllerKind::progress);
    EXPECT_EQ(controller.current()->title, L10n::text("feedback.kind_progress"));

    // Progress has no timer that could be carried over, so the success replacing it must start its
    // own 2800 ms.
    controller.presentSuccess(std::string("Done"));
    timers->advance(2800ms);
    EXPECT_EQ(controller.current(), std::nullopt);
}

TEST_F(UserActionFeedbackControllerTest, DismissByIdRemovesOnlyTheCurrentBanner)
{
    const auto old = UserActionFeedback::make(userActionFeedbackControllerKind::progress, "Old");
    const auto newer = UserActionFeedback::make(userActionFeedbackControllerKind::warning, "Newer");
    controller.present(old);
    controller.present(newer);

    // An id that is no longer shown must change nothing. The pending count of 1 shows that the
    // warning's timer went on running as well.
    controller.dismiss(old.id);
    EXPECT_TRUE(shows(newer));
    EXPECT_EQ(timers->pendingCount(), 1u);

    // Dismissing the shown banner has to cancel its timer too, or the count would stay at 1.
    controller.dismiss(newer.id);
    EXPECT_EQ(controller.current(), std::nullopt);
    EXPECT_EQ(timers->pendingCount(), 0u);
}

TEST_F(UserActionFeedbackControllerTest, EachBannerLogsItsKind)
{
    // In place before the loop, so that the lines of all five banners land in it.
    testing::CapturedLog log;
    for (const userActionFeedbackControllerKind kind :
         {userActionFeedbackControllerKind::success, userActionFeedbackControllerKind::error,
          userActionFeedbackControllerKind::warning, userActionFeedbackControllerKind::info,
          userActionFeedbackControllerKind::progress}) {
        controller.present(UserActionFeedback::make(kind, "Title"));
    }
    ASSERT_EQ(log.records.size(), 5u);
    const std::vector<std::string> expected{"user_action_feedback kind=success", "user_action_feedback kind=error",
                                            "user_action_feedback kind=warning", "user_action_feedback kind=info",
                                            "user_action_feedback kind=progress"};
    // The order counts too: a banner replaced at once by the next one still has its line, at its
    // own place.
    EXPECT_EQ(log.messages(), expected);
    for (const auto& record : log.records) {
        EXPECT_EQ(record.category, AppLogCategory::ui);
        // The level does not follow the banner's kind: an error banner is logged at info level as
        // well.
        EXPECT_EQ(record.level, AppLogLevel::info);
    }
}

TEST_F(UserActionFeedbackControllerTest, PresentersApplyTheDetailRule)
{
    // A detail that says the same as the title is dropped, and the comparison ignores case and
    // accents: Café and CAFE count as equal.
    controller.presentError(std::string("Café"), std::string("CAFE"));
    EXPECT_EQ(controller.current()->detail, std::nullopt);
    controller.presentWarning(LocalizableResource{"feedback.cloud_sync_failed"},
                              LocalizableResource{"feedback.cloud_sync_failed"});
    EXPECT_EQ(controller.current()->kind, userActionFeedbackControllerKind::warning);
    EXPECT_EQ(controller.current()->detail, std::nullopt);
    // Two different texts, so here the detail stays.
    controller.presentInfo(LocalizableResource{"feedback.cloud_disabled"}, LocalizableResource{"cloud.issues"});
    EXPECT_EQ(controller.current()->detail, L10n::text("cloud.issues"));
}

TEST_F(UserActionFeedbackControllerTest, CloudSyncStatusBecomesItsBanner)
{
    using Status = CollectionCloudSyncStatus;
    using S = Status::Kind;
    // One sync state and the banner it must produce. Title and detail hold localization keys, not
    // texts; an empty detail means that the banner must have none.
    struct Row {
        Status status;
        userActionFeedbackControllerKind kind;
        std::string_view title;
        std::optional<std::string_view> detail;
    };
    // The banner's kind cannot be told from the state's name: waiting is a warning while
    // restoreWaiting is an error, and a conflict shares the title of a completed sync but warns
    // and adds a detail.
    const std::vector<Row> rows{
        {Status::conflict(3), userActionFeedbackControllerKind::warning, "feedback.cloud_sync_completed",
         "cloud.issues"},
        {Status::of(S::disabled), userActionFeedbackControllerKind::info, "feedback.cloud_disabled", std::nullopt},
        {Status::of(S::idle), userActionFeedbackControllerKind::success, "feedback.cloud_sync_completed", std::nullopt},
        {Status::of(S::waiting), userActionFeedbackControllerKind::warning, "cloud.pending_changes", std::nullopt},
        {Status::of(S::schemaBlocked), userActionFeedbackControllerKind::warning, "cloud.schema_blocked",
         "cloud.schema_blocked_detail"},
        {Status::of(S::restoring), userActionFeedbackControllerKind::info, "cloud.restore_from_icloud", std::nullopt},
        {Status::of(S::restoreWaiting), userActionFeedbackControllerKind::error, "cloud.restore_waiting",
         "cloud.restore_waiting_detail"},
        {Status::of(S::offline), userActionFeedbackControllerKind::error, "feedback.cloud_sync_failed",
         "feedback.check_network"},
        {Status::of(S::needsAccount), userActionFeedbackControllerKind::error, "feedback.cloud_sync_failed",
         "cloud.needs_account"},
        {Status::of(S::pausedRestore), userActionFeedbackControllerKind::info, "cloud.restored_title",
         "cloud.restored_detail"},
        {Status::of(S::pausedAccountChange), userActionFeedbackControllerKind::warning, "cloud.account_changed",
         std::nullopt},
        {Status::of(S::error), userActionFeedbackControllerKind::error, "feedback.cloud_sync_failed",
         "feedback.check_and_try_again"},
    };
    for (const auto& row : rows) {
        controller.presentCloudSync(row.status);
        ASSERT_TRUE(controller.current()) << row.title;
        EXPECT_EQ(controller.current()->kind, row.kind) << row.title;
        EXPECT_EQ(controller.current()->title, L10n::text(row.title));
        // The comparison above would pass even if the lookup handed back the bare key on both
        // sides; this one catches a missing text.
        EXPECT_NE(controller.current()->title, row.title) << "no English text for " << row.title;
        if (row.detail) {
            EXPECT_EQ(controller.current()->detail, L10n::text(*row.detail)) << row.title;
            EXPECT_NE(controller.current()->detail, *row.detail) << "no English text for " << *row.detail;
        } else {
            EXPECT_EQ(controller.current()->detail, std::nullopt) << row.title;
        }
    }

    // A copy, to compare after the next call. The last row left its error banner up, and syncing
    // must neither replace nor clear it.
    const auto shown = controller.current();
    controller.presentCloudSync(Status::of(S::syncing));
    EXPECT_EQ(controller.current(), shown);
}

} // namespace
} // namespace tessavane
