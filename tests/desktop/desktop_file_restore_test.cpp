/*
 * Follows a restore from the file panel through the confirmation and the restorer to the banner
 * and the notifications. The fixture gives a real workspace three fakes, each with a settable
 * answer and a log, and counts two notifications on the shared centre. Most checks go through
 * restoreFromMenu(), which blocks until the whole flow has ended. The cases cover stopping early,
 * the outcomes of a finished run and a second request made while the first is still running.
 */
#include "desktop/desktop_backup_restoring.h"
#include "desktop/desktop_file_restore_session.h"
#include "desktop/desktop_restore_confirmation.h"
#include "desktop/desktop_workspace.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QCoroTask>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tessavane {
namespace {

// Besides returning the preset path, keeps the arguments of the last request, so a test can check
// what the user would have been allowed to pick. An empty `chosen` means cancelled.
class desktopFileRestoreFakeFilePanels : public TessavaneFilePanels {
public:
    std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>& types, bool directories) override
    {
        ++opened;
        lastTypes = types;
        lastDirectories = directories;
        return chosen;
    }
    std::optional<std::filesystem::path> saveFile(const std::string&, FileContentType) override { return {}; }
    std::optional<std::filesystem::path> chooseDirectory() override { return {}; }

    std::optional<std::filesystem::path> chosen;
    int opened = 0;
    std::vector<FileContentType> lastTypes;
    bool lastDirectories = false;
};

class FakeConfirmation : public DesktopRestoreConfirming {
public:
    bool confirmRestore() override
    {
        // Counted apart from the answer, to tell a declined restore from one that was not asked
        // about.
        ++asked;
        return answer;
    }

    bool answer = true;
    int asked = 0;
};

class FakeRestorer : public DesktopBackupRestoring {
public:
    QCoro::Task<bool> restore(std::filesystem::path from) override
    {
        restored.push_back(from);
        // Runs in the middle of the restore, before its outcome is known, so a test can act while
        // the session still counts as restoring.
        if (duringRestore) {
            duringRestore();
        }
        co_return succeeds;
    }

    bool succeeds = true;
    std::vector<std::filesystem::path> restored;
    std::function<void()> duringRestore;
};

class DesktopFileRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default answers are a cancelled panel, a confirmed restore and a restorer that
        // succeeds; each test changes just what it needs.
        workspace.setPanels({files, nullptr, confirmation});
        m_token = NotificationCenter::shared().addObserver(NotificationName::desktopRefresh,
                                                           [this](const Notification&) { ++refreshes; });
        m_replacedToken = NotificationCenter::shared().addObserver(NotificationName::catalogStoreDidReplace,
                                                                   [this](const Notification&) { ++replaced; });
    }
    void TearDown() override
    {
        // The shared centre outlives the fixture, so both observers, which hold a pointer to it,
        // have to go before the next test.
        NotificationCenter::shared().removeObserver(m_token);
        NotificationCenter::shared().removeObserver(m_replacedToken);
    }

    void restoreFromMenu(std::shared_ptr<DesktopBackupRestoring> using_)
    {
        // Waits for the task to finish, so the checks after it need no polling. A null restorer is
        // passed on as it is and stands for the case without a container.
        QCoro::waitFor(workspace.performFileRestoreFromMenu(std::move(using_), NotificationCenter::shared()));
    }

    std::optional<UserActionFeedback> banner() const { return workspace.actionFeedback().current(); }

    tessavane::testing::TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::home, store,
                               std::make_shared<tessavane::testing::ManualTimerSource>()};
    std::shared_ptr<desktopFileRestoreFakeFilePanels> files = std::make_shared<desktopFileRestoreFakeFilePanels>();
    std::shared_ptr<FakeConfirmation> confirmation = std::make_shared<FakeConfirmation>();
    std::shared_ptr<FakeRestorer> restorer = std::make_shared<FakeRestorer>();
    int refreshes = 0;
    // The catalog store is read again after every restore that ran, as every page is.
    int replaced = 0;

private:
    NotificationCenter::Token m_token = 0;
    NotificationCenter::Token m_replacedToken = 0;
};

TEST_F(DesktopFileRestoreTest, CancellingThePanelOrDecliningEndsSilently)
{
    // No path is set yet, so this run is a cancelled panel: the confirmation is not reached.
    restoreFromMenu(restorer);
    EXPECT_EQ(files->opened, 1);
    EXPECT_EQ(files->lastTypes, (std::vector<FileContentType>{FileContentType::folder, FileContentType::json}));
    EXPECT_TRUE(files->lastDirectories);
    EXPECT_EQ(confirmation->asked, 0);

    files->chosen = folder / "backup";
    // The second run gets one step further. A path is chosen and the question is asked once, but
    // the answer ends the flow before the restorer is called.
    confirmation->answer = false;
    restoreFromMenu(restorer);
    EXPECT_EQ(confirmation->asked, 1);

    EXPECT_TRUE(restorer->restored.empty());
    EXPECT_FALSE(banner().has_value());
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(workspace.fileRestore().isRestoring());
}

TEST_F(DesktopFileRestoreTest, OutcomesShowTheirBannerAndRefreshOnlyAfterARestoreRan)
{
    struct Case {
        const char* name;
        bool withContainer;
        bool succeeds;
        UserActionFeedbackKind kind;
        std::string title;
        std::optional<std::string> detail;
        // The expected count for both notifications. It is 1 for the failed restore too: a restore
        // that ran may have changed data before failing, so the pages read again.
        int refreshes;
    };
    const Case cases[] = {
        {"no container", false, false, UserActionFeedbackKind::error, L10n::text("feedback.unable_to_restore"),
         L10n::text("feedback.check_and_try_again"), 0},
        {"success", true, true, UserActionFeedbackKind::success, L10n::text("feedback.restore_completed"), std::nullopt,
         1},
        {"failure", true, false, UserActionFeedbackKind::error, L10n::text("feedback.unable_to_restore"),
         L10n::text("feedback.check_and_try_again"), 1},
    };
    files->chosen = folder / "backup.json";
    for (const auto& testCase : cases) {
        // The fixture is shared by the cases, so counters and banner are cleared first; otherwise
        // a banner left from one case could satisfy the next.
        refreshes = 0;
        replaced = 0;
        workspace.actionFeedback().dismiss();
        restorer->succeeds = testCase.succeeds;
        std::vector<bool> restoringSeen;
        const auto connection =
            QObject::connect(&workspace.fileRestore(), &DesktopFileRestoreSession::isRestoringChanged,
                             [&] { restoringSeen.push_back(workspace.fileRestore().isRestoring()); });

        restoreFromMenu(testCase.withContainer ? restorer : nullptr);
        // The slot refers to a vector local to this loop pass, so the connection must not last
        // into the next one.
        QObject::disconnect(connection);

        ASSERT_TRUE(banner().has_value()) << testCase.name;
        EXPECT_EQ(banner()->kind, testCase.kind) << testCase.name;
        EXPECT_EQ(banner()->title, testCase.title) << testCase.name;
        EXPECT_EQ(banner()->detail, testCase.detail) << testCase.name;
        EXPECT_EQ(refreshes, testCase.refreshes) << testCase.name;
        EXPECT_EQ(replaced, testCase.refreshes) << testCase.name;
        // The state goes on and off once in each case, even when there is no container to restore
        // with.
        EXPECT_EQ(restoringSeen, (std::vector<bool>{true, false})) << testCase.name;
    }
    // Two entries for three cases: the one without a container did not reach the restorer.
    EXPECT_EQ(restorer->restored, (std::vector<std::filesystem::path>{folder / "backup.json", folder / "backup.json"}));
}

TEST_F(DesktopFileRestoreTest, ASecondRequestWhileRestoringOpensNoPanelAndRestoresNothing)
{
    files->chosen = folder / "backup";
    // Tries both ways in while the first restore is held inside the hook: the menu request, which
    // would open a panel, and a direct run with a path. The awaited one has to end by itself,
    // because the outer restore cannot go on until the hook returns.
    restorer->duringRestore = [this] {
        EXPECT_TRUE(workspace.fileRestore().isRestoring());
        workspace.startFileRestore(restorer, NotificationCenter::shared());
        QCoro::waitFor(workspace.runFileRestore(folder / "other", restorer, NotificationCenter::shared()));
    };
    restoreFromMenu(restorer);
    // The single panel, path and refresh all belong to the outer request.
    EXPECT_EQ(files->opened, 1);
    EXPECT_EQ(restorer->restored, std::vector<std::filesystem::path>{folder / "backup"});
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(workspace.fileRestore().isRestoring());
}

} // namespace
} // namespace tessavane
