/*
 * Runs the desktop commands and the menu bar against a real workspace, with fakes in place of the
 * file panels, the restore confirmation and the export, backup and restore models. The fakes log
 * what they were asked, so tests can check what ran as well as what stayed untouched. A published
 * collection session decides the titles and enablement of the selection commands. Asynchronous
 * work is either awaited as a task or started through perform() and polled while the event loop
 * runs. The menu bar tests reuse the same fixture and build a bar over its workspace.
 */
#include "desktop/desktop_backup_restoring.h"
#include "desktop/desktop_commands.h"
#include "desktop/desktop_file_restore_session.h"
#include "desktop/desktop_keyboard_shortcuts_view.h"
#include "desktop/desktop_menu_bar.h"
#include "desktop/desktop_portability.h"
#include "desktop/desktop_restore_confirmation.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_session.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/localization/l10n.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QAction>
#include <QCoroSignal>
#include <QCoroTask>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tessavane {

// The container is opaque to the commands: only its presence counts.
class AppDependencies {};

namespace {

using ID = DesktopCommandID;

// Answers each panel request at once with `chosen`. Left empty, as it is by default, it acts as a
// user who cancels. The counters and saved requests tell whether a panel was asked for at all,
// which separates a cancelled command from a disabled one.
class FakeFilePanels : public TessavaneFilePanels {
public:
    std::optional<std::filesystem::path> openFile(const std::vector<FileContentType>&, bool) override
    {
        ++opened;
        return chosen;
    }
    std::optional<std::filesystem::path> saveFile(const std::string& name, FileContentType type) override
    {
        saveRequests.emplace_back(name, type);
        return chosen;
    }
    std::optional<std::filesystem::path> chooseDirectory() override
    {
        ++folderRequests;
        return chosen;
    }

    std::optional<std::filesystem::path> chosen;
    int opened = 0;
    int folderRequests = 0;
    std::vector<std::pair<std::string, FileContentType>> saveRequests;
};

// Says yes without a dialog, so the restore tests here depend on the chosen path and the container
// alone.
class AlwaysConfirm : public DesktopRestoreConfirming {
public:
    bool confirmRestore() override { return true; }
};

// What the fake models saw.
struct PortabilityRecord {
    // Logged when an export is asked to run, whatever exportSucceeds then makes it report.
    std::vector<std::filesystem::path> exports;
    bool exportSucceeds = true;
    // The options each backup was created with: include images, include analytics.
    std::vector<std::pair<bool, bool>> backups;
    bool backupSucceeds = true;
    int restores = 0;
};

class FakeExport : public DesktopCollectionExporting {
public:
    explicit FakeExport(PortabilityRecord& record)
        : m_record(record)
    {
    }
    QCoro::Task<bool> exportWholeCollectionAsJSON(std::filesystem::path destination) override
    {
        m_record.exports.push_back(destination);
        // The flag is read at the time of the call, so a test can flip it between two exports in
        // one fixture.
        co_return m_record.exportSucceeds;
    }

private:
    PortabilityRecord& m_record;
};

// Like the real model: starts with both options on and sets the saved ones (off here) from a main-thread task.
class FakeBackup : public DesktopBackupCreating {
public:
    explicit FakeBackup(PortabilityRecord& record)
        : m_record(record)
    {
        // A zero timer fires only once control is back in the event loop, so the options are still
        // unloaded for a caller that uses the model straight after constructing it.
        m_load.setSingleShot(true);
        // The timer is a member, so the connection ends with this object and the captured pointer
        // does not outlive it.
        QObject::connect(&m_load, &QTimer::timeout, [this] {
            m_includeImages = false;
            m_includeAnalytics = false;
            m_loaded = true;
        });
        m_load.start(0);
    }
    QCoro::Task<void> optionsLoaded() override
    {
        // The timer is single-shot: a caller arriving after it fired would wait for a signal that
        // does not come again.
        if (!m_loaded) {
            // Qt runs slots in connection order and the constructor connected first, so the
            // options are already set when this wait resumes.
            co_await qCoro(&m_load, &QTimer::timeout);
        }
    }
    QCoro::Task<bool> create(std::filesystem::path) override
    {
        // Takes the options as they stand now. Called straight after construction this logs {true,
        // true}; called after optionsLoaded() it logs {false, false}, which is how a test tells
        // whether the command waited.
        m_record.backups.emplace_back(m_includeImages, m_includeAnalytics);
        co_return m_record.backupSucceeds;
    }

private:
    PortabilityRecord& m_record;
    QTimer m_load;
    bool m_loaded = false;
    bool m_includeImages = true;
    bool m_includeAnalytics = true;
};

class FakeRestore : public DesktopBackupRestoring {
public:
    explicit FakeRestore(PortabilityRecord& record)
        : m_record(record)
    {
    }
    QCoro::Task<bool> restore(std::filesystem::path) override
    {
        // Counts the call and ignores the path; the restore then reports success.
        ++m_record.restores;
        co_return true;
    }

private:
    PortabilityRecord& m_record;
};

class FakePortability : public DesktopPortability {
public:
    std::unique_ptr<DesktopCollectionExporting> makeExport() override { return std::make_unique<FakeExport>(record); }
    std::unique_ptr<DesktopBackupCreating> makeBackup() override { return std::make_unique<FakeBackup>(record); }
    std::shared_ptr<DesktopBackupRestoring> makeRestore() override { return std::make_shared<FakeRestore>(record); }

    // Lives here and is passed by reference because each make call builds a new model: the log
    // outlasts the models, while this factory has to outlive them.
    PortabilityRecord record;
};

class DesktopCommandsTest : public ::testing::Test {
protected:
    DesktopCommandsTest()
    {
        // The workspace gets the same panels object as `commands`, so one set of counters covers
        // requests made through either.
        workspace.setPanels({files, nullptr, std::make_shared<AlwaysConfirm>()});
        // The notification centre is shared by the whole process, so this counts refreshes from
        // whichever command object posts them, including the extra ones some tests build.
        m_token = NotificationCenter::shared().addObserver(NotificationName::desktopRefresh,
                                                           [this](const Notification&) { ++refreshes; });
    }
    // The body runs before the members are destroyed, so the observer is gone while `refreshes`
    // still exists. Left registered, it would be called in later tests with a dangling pointer.
    ~DesktopCommandsTest() override { NotificationCenter::shared().removeObserver(m_token); }

    // Publishes a session of `count` selected entries whose actions record their names.
    void select(int count)
    {
        auto session = std::make_shared<DesktopCollectionSession>();
        session->selectedCount = count;
        // Builds an action that appends its own name to `calls`. The name is captured as a
        // pointer, which stays valid because the callers pass string literals.
        const auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        session->selectAll = record("selectAll");
        session->open = record("open");
        session->edit = record("edit");
        session->move = record("move");
        session->favorite = record("favorite");
        session->trade = record("trade");
        session->sale = record("sale");
        session->exportSelection = record("export");
        session->remove = record("remove");
        // The undo action and its name are not set here, so selecting cards alone does not offer
        // undo.
        workspace.setCollectionSession(session);
    }

    std::optional<UserActionFeedback> banner() const { return workspace.actionFeedback().current(); }
    // Runs the event loop until the condition holds or five seconds have passed. It is needed
    // after perform(), where the tests have no task to await.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    tessavane::testing::TemporaryDirectory folder;
    // Members are built in declaration order: the folder before the store whose file lies in it,
    // the store before the workspace, and the fakes before the commands that receive them. Moving
    // one up would hand an unbuilt object to another's constructor.
    PreferenceStore store{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::home, store,
                               std::make_shared<tessavane::testing::ManualTimerSource>()};
    std::shared_ptr<FakeFilePanels> files = std::make_shared<FakeFilePanels>();
    std::shared_ptr<FakePortability> portability = std::make_shared<FakePortability>();
    std::shared_ptr<AppDependencies> container = std::make_shared<AppDependencies>();
    DesktopCommands commands{workspace, NotificationCenter::shared(), container, portability, files};
    std::vector<std::string> calls;
    int refreshes = 0;

private:
    NotificationCenter::Token m_token = 0;
};

// The order counts: the test that performs them one after another expects the session's calls in
// this same sequence. Undo is left out because it depends on what the session offers and not on
// the count.
const ID selectionCommands[] = {ID::selectAll,       ID::editSelected, ID::moveSelected,
                                ID::openCardDetails, ID::markFavorite, ID::markForTrade,
                                ID::exportSelected,  ID::markForSale,  ID::removeSelected};

TEST_F(DesktopCommandsTest, CountedTitlesAndSelectionRulesFollowTheShownSession)
{
    struct Case {
        // Empty means no session is published at all. That differs from zero selected cards, where
        // a page is shown and Select All is already possible.
        std::optional<int> selected;
        const char* move;
        const char* exportSelected;
        std::set<ID> enabled;
    };
    // What two or more selected cards allow. Editing and opening details work on a single card, so
    // they are added only to the set used for a count of one.
    const std::set<ID> some{ID::selectAll,   ID::moveSelected,   ID::markFavorite,  ID::markForTrade,
                            ID::markForSale, ID::exportSelected, ID::removeSelected};
    std::set<ID> all = some;
    all.insert({ID::editSelected, ID::openCardDetails});
    const Case cases[] = {
        {std::nullopt, "Move 0 Cards\u2026", "Export 0 Selected Cards\u2026", {}},
        {0, "Move 0 Cards\u2026", "Export 0 Selected Cards\u2026", {ID::selectAll}},
        {1, "Move 1 Card\u2026", "Export 1 Selected Card\u2026", all},
        {2, "Move 2 Cards\u2026", "Export 2 Selected Cards\u2026", some},
        {3, "Move 3 Cards\u2026", "Export 3 Selected Cards\u2026", some},
    };
    for (const Case& c : cases) {
        // A failure in the case without a session is reported under -1, to keep it apart from the
        // case of zero cards.
        SCOPED_TRACE(c.selected.value_or(-1));
        if (c.selected) {
            select(*c.selected);
        } else {
            workspace.setCollectionSession(nullptr);
        }
        EXPECT_EQ(commands.selectedCount(), c.selected.value_or(0));
        EXPECT_EQ(commands.title(ID::moveSelected).toStdString(), c.move);
        EXPECT_EQ(commands.title(ID::exportSelected).toStdString(), c.exportSelected);
        for (const ID id : selectionCommands) {
            EXPECT_EQ(commands.isEnabled(id), c.enabled.count(id) == 1) << static_cast<int>(id);
        }
        // Commands marked as always available have to stay enabled in each of the five cases, even
        // with no session.
        for (const DesktopCommand& row : DesktopCommands::table()) {
            if (row.enablement == DesktopCommandEnablement::always) {
                EXPECT_TRUE(commands.isEnabled(row.id)) << row.titleKey;
            }
        }
    }
}

TEST_F(DesktopCommandsTest, UndoAndSelectionCommandsAreOfferedOnlyWhenTheSessionOffersThem)
{
    EXPECT_FALSE(commands.isEnabled(ID::undo));
    EXPECT_EQ(commands.title(ID::undo), "Undo");
    select(2);
    EXPECT_FALSE(commands.isEnabled(ID::undo)) << "nothing to undo";

    // Publishes a changed copy instead of editing the current session in place, so the workspace
    // is handed a new session while the two selected cards and the other actions carry over.
    auto session = std::make_shared<DesktopCollectionSession>(*workspace.collectionSession());
    session->undoName = "Remove";
    session->undo = [this] { calls.push_back("undo"); };
    // An empty action withdraws its command even though two cards are selected.
    session->exportSelection = nullptr;
    workspace.setCollectionSession(session);
    EXPECT_TRUE(commands.isEnabled(ID::undo));
    EXPECT_EQ(commands.title(ID::undo), "Undo Remove");
    EXPECT_FALSE(commands.isEnabled(ID::exportSelected)) << "the page offers no export";
    // Performed although disabled: `calls` must end up holding just "undo", so the empty export
    // action was neither called nor recorded.
    commands.perform(ID::exportSelected);
    commands.perform(ID::undo);
    EXPECT_EQ(calls, std::vector<std::string>{"undo"});
}

TEST_F(DesktopCommandsTest, SelectionCommandsCallTheSessionAndDisabledOnesDoNothing)
{
    // One card is the count that enables all nine commands, so each of them leaves exactly one
    // name in the log.
    select(1);
    for (const ID id : selectionCommands) {
        commands.perform(id);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"selectAll", "edit", "move", "open", "favorite", "trade", "export",
                                               "sale", "remove"}));
    calls.clear();
    // Covers two reasons for being disabled: too many cards for edit and open, then no session at
    // all for remove.
    select(2);
    commands.perform(ID::editSelected);
    commands.perform(ID::openCardDetails);
    workspace.setCollectionSession(nullptr);
    commands.perform(ID::removeSelected);
    EXPECT_TRUE(calls.empty());
}

TEST_F(DesktopCommandsTest, PageCommandsShowTheirDestinationAndHelpShowsTheShortcutSheet)
{
    // Home comes last on purpose: the workspace starts there, so as the first row it would pass
    // even if the command did nothing.
    const std::pair<ID, DesktopDestination> pages[] = {
        {ID::showCollection, DesktopDestination::collection},
        {ID::showSets, DesktopDestination::sets},
        {ID::showPokedex, DesktopDestination::pokedex},
        {ID::importCollection, DesktopDestination::importExport},
        {ID::showScanImport, DesktopDestination::scanImport},
        {ID::showWishlist, DesktopDestination::wishlist},
        {ID::showCondition, DesktopDestination::condition},
        {ID::showAudit, DesktopDestination::audit},
        {ID::showStorage, DesktopDestination::storage},
        {ID::showAnalytics, DesktopDestination::analytics},
        {ID::showPricing, DesktopDestination::pricing},
        {ID::showSettings, DesktopDestination::settings},
        {ID::showHome, DesktopDestination::home},
    };
    for (const auto& [id, destination] : pages) {
        commands.perform(id);
        EXPECT_EQ(workspace.destination(), destination) << toString(destination);
    }
    for (const ID id : {ID::help, ID::keyboardShortcuts}) {
        // Hidden again before each command, or the second one would pass on the sheet the first
        // left open.
        workspace.setShowKeyboardShortcuts(false);
        commands.perform(id);
        EXPECT_TRUE(workspace.showKeyboardShortcuts());
    }
    commands.perform(ID::refresh);
    // Checked with no event loop turn in between, so the refresh has to be posted and delivered
    // within perform().
    EXPECT_EQ(refreshes, 1);
}

TEST_F(DesktopCommandsTest, WithoutPortabilityExportBackupAndRestoreAreDisabled)
{
    // Differs from `commands` only in having no portability. Checking both objects side by side
    // shows that the difference in enablement comes from that argument and not from the state of
    // the workspace.
    DesktopCommands unbuilt(workspace, NotificationCenter::shared(), container, nullptr, files);
    for (const ID id : {ID::exportCollection, ID::createBackup, ID::restoreBackup}) {
        EXPECT_FALSE(unbuilt.isEnabled(id));
        EXPECT_TRUE(commands.isEnabled(id));
        // Performing a disabled command must stop before it reaches a panel, hence the three zero
        // counters below.
        unbuilt.perform(id);
    }
    EXPECT_EQ(files->saveRequests.size(), 0u);
    EXPECT_EQ(files->folderRequests, 0);
    EXPECT_EQ(files->opened, 0);
}

TEST_F(DesktopCommandsTest, RestoreWithoutTheContainerReportsFailureAndPostsNoRefresh)
{
    DesktopCommands beforeLaunch(workspace, NotificationCenter::shared(), nullptr, portability, files);
    // A path is chosen so that the failure cannot be mistaken for a cancelled panel: the null
    // container is the only thing that stops this restore.
    files->chosen = folder / "backup";
    beforeLaunch.perform(ID::restoreBackup);
    ASSERT_TRUE(waitFor([&] { return banner().has_value(); }));
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_restore"));
    // The error is shown without running the restore model, and no refresh follows since no data
    // can have changed.
    EXPECT_EQ(portability->record.restores, 0);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(DesktopCommandsTest, RestoreIsDisabledWhileItRuns)
{
    files->chosen = folder / "backup";
    std::vector<bool> enabledWhileRestoring;
    // Reads the enablement inside the change signal, at the very moment the state flips. The
    // signal comes once at the start and once at the end, which gives {false, true}; checking
    // after the restore would see only the second value.
    QObject::connect(&workspace.fileRestore(), &DesktopFileRestoreSession::isRestoringChanged,
                     [&] { enabledWhileRestoring.push_back(commands.isEnabled(ID::restoreBackup)); });
    commands.perform(ID::restoreBackup);
    ASSERT_TRUE(waitFor([&] { return enabledWhileRestoring.size() == 2; }));
    EXPECT_EQ(enabledWhileRestoring, (std::vector<bool>{false, true}));
    EXPECT_EQ(portability->record.restores, 1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(DesktopCommandsTest, MenuBackupWaitsForTheSavedOptions)
{
    files->chosen = folder.path();
    QCoro::waitFor(commands.createBackup());
    ASSERT_EQ(portability->record.backups.size(), 1u);
    // A backup created before its saved options arrived would have logged {true, true}, the
    // model's starting values.
    EXPECT_EQ(portability->record.backups.front(), std::make_pair(false, false));
    ASSERT_TRUE(banner().has_value());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::success);
    EXPECT_EQ(banner()->title, L10n::text("feedback.backup_completed"));

    // The next backup uses a new model but the same record, so it picks up the failure, and its
    // banner must replace the success still on show.
    portability->record.backupSucceeds = false;
    QCoro::waitFor(commands.createBackup());
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_backup"));
    EXPECT_EQ(banner()->detail, L10n::text("feedback.check_and_try_again"));
}

TEST_F(DesktopCommandsTest, ExportWritesTheCollectionJSONWhereTheUserChose)
{
    files->chosen = folder / "mine.json";
    QCoro::waitFor(commands.exportCollection());
    ASSERT_EQ(files->saveRequests.size(), 1u);
    EXPECT_EQ(files->saveRequests.front(),
              std::make_pair(std::string("tessavane-collection.json"), FileContentType::json));
    // The path goes to the export exactly as the panel returned it; the suggested file name plays
    // no part once the user has chosen.
    EXPECT_EQ(portability->record.exports, std::vector<std::filesystem::path>{folder / "mine.json"});
    EXPECT_EQ(banner()->title, L10n::text("feedback.export_completed"));

    portability->record.exportSucceeds = false;
    QCoro::waitFor(commands.exportCollection());
    EXPECT_EQ(banner()->kind, UserActionFeedbackKind::error);
    EXPECT_EQ(banner()->title, L10n::text("feedback.unable_to_export"));
    EXPECT_EQ(banner()->detail, L10n::text("feedback.check_and_try_again"));
}

TEST_F(DesktopCommandsTest, ExportAndBackupBeforeLaunchOrCancelledShowNothing)
{
    // Two kinds of silence are compared. With no container the commands end before asking for a
    // place to save; with one they ask, get no path and stop.
    DesktopCommands beforeLaunch(workspace, NotificationCenter::shared(), nullptr, portability, files);
    QCoro::waitFor(beforeLaunch.exportCollection());
    QCoro::waitFor(beforeLaunch.createBackup());
    EXPECT_TRUE(files->saveRequests.empty());
    EXPECT_EQ(files->folderRequests, 0);

    QCoro::waitFor(commands.exportCollection());
    QCoro::waitFor(commands.createBackup());
    // Both counts stem from the second pair of calls, since the first pair was just seen to leave
    // them at zero.
    EXPECT_EQ(files->saveRequests.size(), 1u);
    EXPECT_EQ(files->folderRequests, 1);
    EXPECT_TRUE(portability->record.exports.empty());
    EXPECT_TRUE(portability->record.backups.empty());
    EXPECT_FALSE(banner().has_value());
}

class DesktopMenuBarTest : public DesktopCommandsTest {
protected:
    // Base class members are built first, so the bar receives a finished workspace and finished
    // fakes.
    DesktopMenuBar bar{workspace, NotificationCenter::shared(), container, portability, files};
};

TEST_F(DesktopMenuBarTest, MenusFollowTheTableAndTheSelection)
{
    QStringList menus;
    for (QAction* action : bar.actions()) {
        menus << action->menu()->objectName();
    }
    EXPECT_EQ(menus, (QStringList{"desktop.menu.file", "desktop.menu.edit", "desktop.menu.collection",
                                  "desktop.menu.tools", "desktop.menu.help"}));
    // The same action object is held across the selection change, which shows that the bar updates
    // its actions in place. Nothing runs the event loop between select() and the checks, so the
    // update has to be immediate.
    QAction* move = bar.action(ID::moveSelected);
    EXPECT_EQ(move->text(), QString::fromUtf8("Move 0 Cards\u2026"));
    EXPECT_FALSE(move->isEnabled());
    select(3);
    EXPECT_EQ(move->text(), QString::fromUtf8("Move 3 Cards\u2026"));
    EXPECT_EQ(bar.action(ID::exportSelected)->text(), QString::fromUtf8("Export 3 Selected Cards\u2026"));
    EXPECT_TRUE(move->isEnabled());
    EXPECT_FALSE(bar.action(ID::editSelected)->isEnabled());

    bar.action(ID::showSets)->trigger();
    EXPECT_EQ(workspace.destination(), DesktopDestination::sets);

    // Undo shows its key, which the focused page's own undo answers.
    QAction* undo = bar.action(ID::undo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    // With this context a key reaches the action only when a widget holding it has focus, so the
    // menu can display the key without taking it from the page.
    EXPECT_EQ(undo->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(bar.findChild<QMenu*>("desktop.menu.edit")->actions().front(), undo);
}

TEST_F(DesktopMenuBarTest, TheFileMenuEndsWithQuitWhoseKeyTheWindowHolds)
{
    int quits = 0;
    // Counts the requests in place of really quitting, which would end the test run.
    bar.commands().setQuitHandler([&quits] { ++quits; });
    QAction* quit = bar.action(ID::quit);
    EXPECT_EQ(bar.findChild<QMenu*>("desktop.menu.file")->actions().back(), quit);
    EXPECT_EQ(quit->text(), "Quit Tessavane");
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The main window's own Quit action answers the key wherever focus is; two holders would make it ambiguous.
    EXPECT_EQ(quit->shortcutContext(), Qt::WidgetShortcut);
    quit->trigger();
    EXPECT_EQ(quits, 1);
}

TEST_F(DesktopMenuBarTest, EveryShortcutIsBoundOnceAndTheSheetListsTheMenuShortcuts)
{
    // Counts how many actions hold each key. Portable text is spelled the same on all platforms,
    // so it can be compared with the literals below.
    std::map<QString, int> bound;
    for (const DesktopCommand& row : DesktopCommands::table()) {
        // An action may hold several shortcuts, and each of them is counted.
        for (const QKeySequence& keys : bar.action(row.id)->shortcuts()) {
            ++bound[keys.toString(QKeySequence::PortableText)];
        }
    }
    for (const char* keys : {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+F", "Ctrl+E", "Ctrl+Shift+M", "Ctrl+R",
                             "Ctrl+N", "Ctrl+,", "Ctrl+Shift+/"}) {
        // Looking up an unknown key inserts a zero, so an unbound shortcut fails as 0 against 1
        // and one bound twice as 2 against 1.
        EXPECT_EQ(bound[keys], 1) << keys;
    }
    for (const DesktopKeyboardShortcutGroup& group : DesktopKeyboardShortcutsView::groups()) {
        for (const DesktopKeyboardShortcutRow& row : group.rows) {
            // Rows whose keys do not begin with Ctrl are passed over, so they need not match a
            // menu action.
            if (row.keys.startsWith("Ctrl+")) {
                EXPECT_EQ(bound[row.keys], 1) << row.keys.toStdString();
            }
        }
    }
}

} // namespace
} // namespace tessavane
