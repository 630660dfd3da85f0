#include "app/app_dependencies.h"
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_home_view.h"
#include "desktop/desktop_menu_bar.h"
#include "desktop/desktop_portability_models.h"
#include "desktop/desktop_restore_confirmation.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_collection_workspace.h"
#include "features/dashboard/collection_dashboard_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/backup_view_model.h"
#include "foundation/files/file_contents.h"
#include "foundation/localization/l10n.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"
#include "ui/platform/tessavane_file_panels.h"

#include <QAction>
#include <QCoroTask>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

// Turns the event loop while it polls, so page loads can finish; gives false if the condition
// still fails after 20 seconds.
bool portabilityAppEventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// Answers each panel with the same path and ignores the file types and the suggested name. A test
// therefore sets `chosen` before each command: a file for an export, a folder for a backup, a
// manifest for a restore.
class PortabilityAppPanels final : public TessavaneFilePanels {
public:
    std::optional<fs::path> openFile(const std::vector<FileContentType>&, bool) override { return chosen; }
    std::optional<fs::path> saveFile(const std::string&, FileContentType) override { return chosen; }
    std::optional<fs::path> chooseDirectory() override { return chosen; }

    std::optional<fs::path> chosen;
};

class PortabilityAppConfirmation final : public DesktopRestoreConfirming {
public:
    // Agrees at once, since a real question would block the test.
    bool confirmRestore() override { return true; }
};

class PortabilityAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container = QCoro::waitFor(AppDependencies::bootstrap(true));
        ASSERT_TRUE(container);
        testing::fillSmallCatalog(*container->coreWiring().database());
        // The workspace shares the panels object with the test, so a path set later through
        // `files` is seen by its commands too.
        workspace.setPanels({files, nullptr, std::make_shared<PortabilityAppConfirmation>()});
    }
    void TearDown() override
    {
        // Workers may still be running or have posted results; both are drained while the
        // container and the workspace still exist, as the members are destroyed only after this.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    std::int64_t copies()
    {
        // Counts rows, not the sum of their quantities.
        return container->coreWiring().database()->scalarInt("SELECT COUNT(*) FROM collection_items;");
    }

    // Declared first and so destroyed last: the folder outlives the container whose files lie in
    // it.
    testing::TemporaryDataHome folder;
    std::shared_ptr<AppDependencies> container;
    std::shared_ptr<PortabilityAppPanels> files = std::make_shared<PortabilityAppPanels>();
    DesktopWorkspace workspace;
};

TEST_F(PortabilityAppTest, TheFileMenuExportsBacksUpAndRestoresRealFilesAndThePagesShowTheRestoredCopies)
{
    // The saved options, which the menu's backup waits for.
    auto settings = container->coreWiring().facade()->settings()->load();
    settings.includePersonalImagesInBackup = false;
    container->coreWiring().facade()->settings()->save(settings);
    DesktopMenuBar menus(workspace, container->coreWiring().notifications(), container,
                         std::make_shared<ViewModelDesktopPortability>(container->portabilityServices()), files);
    // Checked before any command runs, so that a disabled action is reported by its id and not as
    // a later missing file.
    for (const auto id :
         {DesktopCommandID::exportCollection, DesktopCommandID::createBackup, DesktopCommandID::restoreBackup}) {
        EXPECT_TRUE(menus.action(id)->isEnabled()) << static_cast<int>(id);
    }

    files->chosen = folder.path() / "whole.json";
    // Waits for the whole export, so the file is complete when it is parsed below.
    QCoro::waitFor(menus.commands().exportCollection());
    const auto exported = nlohmann::json::parse(readFileContents(*files->chosen).value_or("{}"));
    EXPECT_EQ(exported["collectionItems"].size(), 3u);
    EXPECT_EQ(workspace.actionFeedback().current()->title, L10n::text("feedback.export_completed"));

    const fs::path backups = folder.path() / "Backups";
    fs::create_directories(backups);
    files->chosen = backups;
    QCoro::waitFor(menus.commands().createBackup());
    EXPECT_EQ(workspace.actionFeedback().current()->title, L10n::text("feedback.backup_completed"));
    fs::path backup;
    // The folder was created just above for this backup, so the entry found is the backup,
    // whatever name it was given.
    for (const auto& entry : fs::directory_iterator(backups)) {
        backup = entry.path();
    }
    ASSERT_FALSE(backup.empty());
    const auto manifest = BackupViewModel::readManifest(backup);
    ASSERT_TRUE(manifest.has_value());
    EXPECT_FALSE(manifest->includesImages) << "the backup used the saved options";
    EXPECT_EQ(manifest->itemCount, 3);

    // With the table emptied before the window exists, the pages first load an empty collection,
    // and the three copies seen later can come only from the backup.
    container->coreWiring().database()->execute("DELETE FROM collection_items;");
    auto view = std::make_unique<DesktopRootView>(&workspace, container->coreWiring().notifications(),
                                                  container->rootServices());
    view->resize(1400, 1000);
    view->show();
    DesktopDetailColumn& column = view->detailColumn();
    workspace.setDestination(DesktopDestination::home);
    // Looks the page up anew on each call and gives null while another kind of page is shown, so
    // no pointer is kept across a page change.
    const auto home = [&] { return qobject_cast<DesktopHomeView*>(column.rootPage()); };
    ASSERT_TRUE(portabilityAppEventually([&] { return home() && home()->model(); }));
    // A catalog count above zero shows that the snapshot has loaded; without this wait, the zero
    // owned copies below could be just the model's initial state.
    ASSERT_TRUE(portabilityAppEventually([&] { return home()->model()->catalogCardCount() > 0; }));
    EXPECT_EQ(home()->model()->snapshot().totalOwned, 0);

    // A backup is a folder, and the restore is pointed at the manifest inside it.
    files->chosen = backup / "manifest.json";
    QCoro::waitFor(workspace.performFileRestoreFromMenu(
        std::make_shared<ViewModelDesktopPortability>(container->portabilityServices())->makeRestore(),
        container->coreWiring().notifications()));
    EXPECT_EQ(workspace.actionFeedback().current()->title, L10n::text("feedback.restore_completed"));
    EXPECT_EQ(copies(), 3);
    // The home page is still the current destination, so it has to pick up the restored copies
    // without being opened again.
    EXPECT_TRUE(portabilityAppEventually([&] { return home() && home()->model()->snapshot().totalOwned == 3; }));

    workspace.setDestination(DesktopDestination::collection);
    const auto collection = [&] { return qobject_cast<DesktopCollectionWorkspace*>(column.rootPage()); };
    ASSERT_TRUE(portabilityAppEventually([&] { return collection() && collection()->model(); }));
    // The collection page is opened only after the restore, so this covers a first load where the
    // check above covers a refresh.
    EXPECT_TRUE(portabilityAppEventually([&] { return collection()->model()->records().size() == 3; }));
}

TEST_F(PortabilityAppTest, TheCollectionPageExportsTheSelectedCopiesAsJSON)
{
    // A fourth copy beside the fixture's three. With three of four selected, an export of the
    // whole collection would give 4 items and fail the last check.
    container->coreWiring().database()->execute(R"SQL(
INSERT INTO collection_items (id, card_id, card_variant_id, quantity, is_for_trade, created_at, updated_at) VALUES
    ('item-ho-oh', 'card.tcgdex.sv03-030', NULL, 1, 0, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');
)SQL");
    auto view = std::make_unique<DesktopRootView>(&workspace, container->coreWiring().notifications(),
                                                  container->rootServices());
    view->resize(1400, 1000);
    view->show();
    workspace.setDestination(DesktopDestination::collection);
    const auto collection = [&] { return qobject_cast<DesktopCollectionWorkspace*>(view->detailColumn().rootPage()); };
    // All four records must be there before the model is bound to a reference and its records are
    // indexed.
    ASSERT_TRUE(portabilityAppEventually(
        [&] { return collection() && collection()->model() && collection()->model()->records().size() == 4; }));
    DesktopCollectionViewModel& model = *collection()->model();
    EXPECT_TRUE(model.selectionActions().offersExport());
    // A plain click first replaces whatever the page selected by itself; the others add to it.
    model.selection().select(model.records()[0].item.id, {});
    // Record 0 is selected already; adding 1 and 2 with the command modifier makes three, and
    // record 3 stays out.
    for (const std::size_t index : {1u, 2u}) {
        model.selection().select(model.records()[index].item.id, {.command = true});
    }
    // The selection reaches the workspace's session separately from the model, so its count is
    // waited for.
    ASSERT_TRUE(portabilityAppEventually(
        [&] { return workspace.collectionSession() && workspace.collectionSession()->selectedCount == 3; }));
    ASSERT_TRUE(workspace.collectionSession()->exportSelection);

    files->chosen = folder.path() / "selection.json";
    QCoro::waitFor(model.selectionActions().exportSelected());
    EXPECT_EQ(workspace.actionFeedback().current()->title, L10n::text("feedback.export_completed"));
    const auto document = nlohmann::json::parse(readFileContents(*files->chosen).value_or("{}"));
    EXPECT_EQ(document["format"], "tessavane-collection");
    EXPECT_EQ(document["collectionItems"].size(), 3u);
}

} // namespace
} // namespace tessavane
