/*
 * Checks how the feedback center turns the course of an asynchronous action into banners and log
 * lines. perform() starts the work at once and suspends with it, and a WorkGate keeps the work
 * pending so that a test can look at the progress state. Finishing the gate with nothing, a
 * cancellation or an error then decides the result, which QCoro::waitFor collects.
 */
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/errors/app_error.h"
#include "foundation/localization/l10n.h"
#include "support/captured_log.h"
#include "support/manual_timer_source.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using userActionFeedbackCenterKind = UserActionFeedbackKind;

// Holds the work until the test lets it finish, with success or with the given failure.
class WorkGate {
public:
    UserActionFeedbackCenter::Work work()
    {
        // The suspended coroutine reaches this through the closure, so both the closure and the
        // gate must outlive the work.
        return [this]() -> QCoro::Task<void> {
            // objectNameChanged serves as a ready-made signal, which spares the gate a QObject
            // class of its own. The work must already be waiting here when finish() is called, as
            // an earlier signal would be missed.
            co_await qCoro(&m_trigger, &QObject::objectNameChanged);
            if (m_failure) {
                std::rethrow_exception(m_failure);
            }
        };
    }
    void finish(std::exception_ptr failure = nullptr)
    {
        // The failure is stored first because setting the name can resume the work inside that
        // very call. Setting the same name again emits nothing, so a gate serves for one piece of
        // work.
        m_failure = std::move(failure);
        m_trigger.setObjectName(QStringLiteral("done"));
    }

private:
    QObject m_trigger;
    std::exception_ptr m_failure;
};

class UserActionFeedbackCenterTest : public ::testing::Test {
protected:
    // Declared before center, whose initializer uses it.
    std::shared_ptr<testing::ManualTimerSource> timers = std::make_shared<testing::ManualTimerSource>();
    UserActionFeedbackCenter center{timers};
    WorkGate gate;

    QCoro::Task<bool> performWithProgress()
    {
        return center.perform(LocalizableResource{"feedback.kind_progress"},
                              LocalizableResource{"feedback.cloud_sync_completed"},
                              LocalizableResource{"feedback.cloud_sync_failed"}, "cloud_sync_now", gate.work());
    }
};

TEST_F(UserActionFeedbackCenterTest, TrackedActionShowsProgressThenSuccess)
{
    QSignalSpy changes(&center, &UserActionFeedbackCenter::currentChanged);
    auto task = performWithProgress();
    // The banner is up before anything awaits the task, because perform() runs as far as the gate
    // right away.
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, userActionFeedbackCenterKind::progress);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.kind_progress"));

    gate.finish();
    EXPECT_TRUE(QCoro::waitFor(std::move(task)));
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, userActionFeedbackCenterKind::success);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.cloud_sync_completed"));
    EXPECT_EQ(center.current()->detail, std::nullopt);
    // One change for the progress banner and one for the success that replaces it, with no empty
    // state between them.
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(UserActionFeedbackCenterTest, CancellationDismissesOnlyAProgressBanner)
{
    testing::CapturedLog log;
    auto withProgress = performWithProgress();
    gate.finish(std::make_exception_ptr(CancellationError()));
    EXPECT_FALSE(QCoro::waitFor(std::move(withProgress)));
    EXPECT_EQ(center.current(), std::nullopt);

    // Without a progress text, whatever banner is up when the work is cancelled stays.
    WorkGate second;
    auto withoutProgress = center.perform(std::nullopt, LocalizableResource{"feedback.cloud_sync_completed"},
                                          LocalizableResource{"feedback.cloud_sync_failed"}, "op", second.work());
    // This warning comes up while the work is still pending. The cancellation must leave it alone,
    // since the action put up no banner of its own.
    center.presentWarning(LocalizableResource{"cloud.pending_changes"});
    const auto warning = center.current();
    second.finish(std::make_exception_ptr(CancellationError()));
    EXPECT_FALSE(QCoro::waitFor(std::move(withoutProgress)));
    EXPECT_EQ(center.current(), warning);

    // Covers both actions above: a cancellation makes perform() return false but is not logged as
    // a failure.
    for (const auto& message : log.messages()) {
        EXPECT_EQ(message.find("user_action_failed"), std::string::npos) << message;
    }
}

TEST_F(UserActionFeedbackCenterTest, FailureIsLoggedAndShownWithItsDetail)
{
    testing::CapturedLog log;
    auto task = performWithProgress();
    gate.finish(std::make_exception_ptr(AppError::offline()));
    EXPECT_FALSE(QCoro::waitFor(std::move(task)));

    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->kind, userActionFeedbackCenterKind::error);
    EXPECT_EQ(center.current()->title, L10n::text("feedback.cloud_sync_failed"));
    EXPECT_EQ(center.current()->detail, L10n::text("feedback.check_network"));
    // The log line joins the operation name given to perform() with the error's debug description,
    // while the banner shows localized texts instead.
    const auto messages = log.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "user_action_failed cloud_sync_now " + AppError::offline().debugDescription()),
              messages.end());
}

TEST_F(UserActionFeedbackCenterTest, UninjectedCenterIsOneSharedCenter)
{
    // Compares addresses: repeated calls must give the same object, and it must differ from a
    // center built by hand.
    EXPECT_EQ(&UserActionFeedbackCenter::uninjected(), &UserActionFeedbackCenter::uninjected());
    EXPECT_NE(&UserActionFeedbackCenter::uninjected(), &center);
}

} // namespace
} // namespace tessavane
