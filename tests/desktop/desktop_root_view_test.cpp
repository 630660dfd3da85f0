/*
 * Runs the desktop window over a temporary database and partly faked services, and checks how
 * requests turn into pages. Sidebar rows, menu commands, notices and posted notifications change
 * the workspace; the window then picks a root page for the destination, pushes detail pages on the
 * column's path or opens a sheet. Going back or closing a sheet clears the request in the
 * workspace, so that it can be made again. Pages load asynchronously, so tests wait for a model
 * state before they read it. The workspace and the services must outlive the window that uses
 * them.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "data/repositories/sqlite_collection_analytics_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/repositories/sqlite_pricing_repository.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/analytics/analytics_payload_store.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/support/one_card_catalog.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_home_view.h"
#include "desktop/desktop_menu_bar.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_sidebar.h"
#include "desktop/desktop_workspace.h"
#include "desktop/unbuilt_destination_page.h"
#include "features/analytics/collection_analytics_view.h"
#include "features/analytics/collection_analytics_view_model.h"
#include "features/camera/live_card_scanner_fixture.h"
#include "features/camera/live_card_scanner_view.h"
#include "features/card_details/card_details_view.h"
#include "features/catalog/catalog_image_download_status_view.h"
#include "features/catalog/fake_offline_artwork_services.h"
#include "features/catalog/series_detail_view.h"
#include "features/catalog/set_detail_card_browser.h"
#include "features/catalog/set_detail_view.h"
#include "features/catalog/set_list_view.h"
#include "features/catalog_browser/catalog_browser_view.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "features/cloud_sync/fake_cloud_sync_backend.h"
#include "features/cloud_sync/sync_conflict_review_view.h"
#include "features/cloud_sync/sync_issues_view.h"
#include "features/collection/collection_browse_session.h"
#include "features/collection/desktop_collection_workspace.h"
#include "features/condition/condition_analysis_results_view.h"
#include "features/condition/condition_picture_view.h"
#include "features/condition/desktop_condition_workspace.h"
#include "features/condition/desktop_image_drop_zone.h"
#include "features/decks/decks_dashboard_view.h"
#include "features/evolution/evolved_pokemon_view.h"
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "features/intelligence/missing_cards_view.h"
#include "features/intelligence/set_checklist_view.h"
#include "features/memory/desktop_resource_usage_control.h"
#include "features/notices/app_notice_router.h"
#include "features/notices/notice_center_button.h"
#include "features/notices/notice_center_control.h"
#include "features/pokedex/pokemon_detail_view.h"
#include "features/pokedex/pokemon_list_view.h"
#include "features/portability/backup_restore_view.h"
#include "features/portability/desktop_import_export_view.h"
#include "features/pricing/pricing_page_view.h"
#include "features/scanner/desktop_scan_import_view.h"
#include "features/scanner/desktop_scan_queue_panel.h"
#include "features/scanner/scan_queue_test_fixture.h"
#include "features/storage/inventory_issues_view.h"
#include "features/storage/storage_view.h"
#include "features/wishlist/fake_wishlist_tracked_repository.h"
#include "features/wishlist/wishlist_view.h"
#include "foundation/localization/localizable_resource.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "models/analytics/analytics_collection_query_box.h"
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "services/catalog_distribution/catalog_sync_service.h"
#include "services/condition/local_card_condition_analysis_service.h"
#include "services/notices/app_notice_center.h"
#include "support/manual_timer_source.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"
#include "support/test_environment.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/navigation/desktop_detail_route.h"
#include "ui/navigation/navigation_path.h"
#include "ui/navigation/unbuilt_route_page.h"
#include "ui/platform/window_activation.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// The test framework builds a new fixture for each test, so the folder, database and workspace
// start empty. The shared notification center, the active window, the global thread pool and the
// selected wishlist tab belong to the process instead, and a test that changes one of the last
// three has to settle it before it ends.
class DesktopRootViewTest : public ::testing::Test {
protected:
    // The members are initialized before this body runs, so the database object exists, but it
    // must be opened and given its schema before a repository reads it. One repository serves both
    // the sync service and the coordinator, so a card inserted by a test is what the coordinator
    // finds.
    DesktopRootViewTest()
    {
        database->open();
        database->ensureSchema("1.0.0");
        auto repository = std::make_shared<SQLiteCatalogRepository>(database);
        bootstrap = std::make_shared<CatalogBootstrapCoordinator>(
            std::make_shared<CatalogSyncService>(nullptr, repository), repository, repository);
    }

    // The base that tests extend: they take this value, fill in another field and build the window
    // from it. Pages whose dependencies are left out still appear, as the test over all rows
    // shows. The router is passed as a plain pointer, so the fixture has to outlive the window.
    DesktopRootServices services()
    {
        DesktopRootServices made;
        made.notices = notices;
        made.noticeRouter = &router;
        made.catalogBootstrap = bootstrap;
        made.cloudSyncScreens = CloudSyncScreenServices{cloudSync, nullptr};
        made.windowActivation = windowActivation;
        return made;
    }

    // The scan import page's model over a real scan queue and this database.
    DesktopScanImportDependencies scanImportOver(const testing::ScanQueueHarness& scanQueue) const
    {
        return DesktopScanImportDependencies{.database = database,
                                             .scans = scanQueue.scans,
                                             .search = std::make_shared<CatalogStore>(*database),
                                             .imageCache = scanQueue.imageCache,
                                             .scanQueue = scanQueue.queue,
                                             .recognition = scanQueue.engine,
                                             .decodedImages = scanQueue.decoded,
                                             .timers = scanQueue.timers};
    }

    // Passing false gives the window no services at all, which is different from services with
    // empty fields: the bell becomes a placeholder and two destinations have no page. The window
    // is returned hidden, so a test that depends on visibility or focus shows it itself.
    std::unique_ptr<DesktopRootView> makeView(bool withServices = true)
    {
        auto view = std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(),
                                                      withServices ? std::optional<DesktopRootServices>(services())
                                                                   : std::nullopt);
        view->resize(1280, 800);
        return view;
    }

    // A shown window whose set pages read this database.
    std::unique_ptr<DesktopRootView> showViewWithSetPages()
    {
        // This facade is local and is not handed on; the services taken from it are what travels
        // into the window.
        const auto repository = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        DesktopRootServices made = services();
        made.setPage = SetPageDependencies{SetDetailServices{repository->catalog(), repository->collectionAnalytics(),
                                                             repository->settings(), repository->pricing(), nullptr},
                                           std::nullopt, nullptr};
        auto view = std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), made);
        view->resize(1280, 800);
        view->show();
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this
        // function returns the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // Gives the object name of a sidebar row. fromUtf8 gets a bare pointer here and reads up to
    // the terminating zero, so toString has to return zero-terminated text.
    static QString rowName(DesktopDestination destination)
    {
        return QStringLiteral("desktop.sidebar.") + QString::fromUtf8(toString(destination).data());
    }

    // Returns a list although one row is expected: no selection or two selected rows then differ
    // from a one-element list, and the failure message shows which rows they were.
    std::vector<DesktopDestination> selectedRows(const DesktopRootView& view) const
    {
        std::vector<DesktopDestination> selected;
        for (const DesktopDestination destination : allDesktopDestinations) {
            if (view.sidebar().row(destination)->isSelected()) {
                selected.push_back(destination);
            }
        }
        return selected;
    }

    // A catalog card, so the coordinator finds the catalog ready.
    void addCatalogCard() { testing::insertOneCatalogCard(*database); }

    // Keeps the event loop running while it polls, so queued results can arrive. It returns as
    // soon as the condition holds; the five seconds are used up only when a test is about to fail.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    // The order of these members matters. The folder comes first because the preferences, the
    // database and the notice center take paths in it, and the workspace takes the preferences.
    // Destruction runs backwards, so the folder goes last, after the objects that were given paths
    // in it.
    testing::TemporaryDirectory folder;
    PreferenceStore defaults{folder / "defaults.json"};
    DesktopWorkspace workspace{DesktopDestination::home, defaults, std::make_shared<testing::ManualTimerSource>()};
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(folder / "main.sqlite");
    std::shared_ptr<CatalogBootstrapCoordinator> bootstrap;
    std::shared_ptr<AppNoticeCenter> notices = std::make_shared<AppNoticeCenter>(folder.path());
    AppNoticeRouter router;
    std::shared_ptr<testing::FakeCloudSyncBackend> cloudSync = std::make_shared<testing::FakeCloudSyncBackend>();
    std::shared_ptr<WindowActivation> windowActivation = std::make_shared<WindowActivation>();
};

TEST_F(DesktopRootViewTest, TheSidebarListsFiveSectionsOfEveryDestinationOnceWithTheBellInTheFooter)
{
    const auto view = makeView(false);
    std::vector<std::string> headers;
    std::vector<DesktopDestination> rows;
    for (const DesktopSidebarSection& section : desktopSidebarSections()) {
        headers.push_back(section.headerKey);
        rows.insert(rows.end(), section.destinations.begin(), section.destinations.end());
        const auto* header = view->findChild<QLabel*>(QStringLiteral("desktop.sidebar.section.") + section.headerKey);
        ASSERT_NE(header, nullptr);
        // The colour is looked up through the role that the label itself paints its text with, so
        // the check holds whichever palette role the header uses.
        EXPECT_EQ(header->palette().color(header->foregroundRole()), TessavaneColor::textSecondary());
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"desktop.library", "desktop.tools", "desktop.insights", "desktop.data",
                                                 "desktop.settings_section"}));
    // One comparison covers completeness, order and duplicates: the sections joined end to end
    // must equal the list of all destinations. A new destination has to take the same place in
    // both.
    EXPECT_EQ(rows, std::vector<DesktopDestination>(allDesktopDestinations.begin(), allDesktopDestinations.end()));
    for (const DesktopDestination destination : allDesktopDestinations) {
        auto* row = view->findChild<DesktopSidebarRow*>(rowName(destination));
        ASSERT_NE(row, nullptr) << toString(destination);
        EXPECT_EQ(row->text().toStdString(), title(destination));
        EXPECT_FALSE(symbolPixmap(systemImage(destination), 16, Qt::black).isNull()) << toString(destination);
    }
    auto* bell = view->findChild<NoticeCenterButton*>("desktop.notice.center");
    ASSERT_NE(bell, nullptr);
    // The bell is searched for in the whole window above, so its place in the footer needs a check
    // of its own.
    EXPECT_TRUE(view->sidebar().footer()->isAncestorOf(bell));
    // Without services the bell is the placeholder.
    EXPECT_EQ(bell->control(), nullptr);
}

TEST_F(DesktopRootViewTest, TheSelectedRowFollowsTheWorkspaceAndAClickOnItWritesNothing)
{
    const auto view = makeView(false);
    view->show();
    EXPECT_EQ(selectedRows(*view), std::vector<DesktopDestination>{DesktopDestination::home});

    workspace.setDestination(DesktopDestination::wishlist);
    EXPECT_EQ(selectedRows(*view), std::vector<DesktopDestination>{DesktopDestination::wishlist});

    // The spy is attached after the change to the wishlist, so it starts at zero. The click on the
    // selected row leaves it there, and the click on another row brings it to one.
    QSignalSpy changes(&workspace, &DesktopWorkspace::destinationChanged);
    view->sidebar().row(DesktopDestination::wishlist)->click();
    EXPECT_EQ(changes.count(), 0);
    view->sidebar().row(DesktopDestination::analytics)->click();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(workspace.destination(), DesktopDestination::analytics);
    EXPECT_EQ(selectedRows(*view), std::vector<DesktopDestination>{DesktopDestination::analytics});
}

TEST_F(DesktopRootViewTest, TheMemoryChipComesAndGoesWithTheSettingBesideTheBell)
{
    const auto view = makeView();
    EXPECT_EQ(view->sidebar().memoryChip(), nullptr);
    EXPECT_NE(view->sidebar().noticeBell()->control(), nullptr);

    workspace.setShowMemoryUsage(true);
    // Read straight after the setter, without a turn of the event loop: the chip has to be
    // created, and further down removed, before setShowMemoryUsage returns.
    auto* chip = view->sidebar().memoryChip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->objectName(), DesktopResourceUsageIDs::control);
    EXPECT_TRUE(view->sidebar().footer()->isAncestorOf(chip));

    workspace.setShowMemoryUsage(false);
    EXPECT_EQ(view->sidebar().memoryChip(), nullptr);
    // Removing the chip must leave its neighbour in the footer alone.
    EXPECT_NE(view->findChild<NoticeCenterButton*>("desktop.notice.center"), nullptr);
}

TEST_F(DesktopRootViewTest, EveryRowShowsItsPageAndWithoutServicesSettingsAndCloudSyncStayEmpty)
{
    // Both passes share the fixture's workspace. The second window therefore starts at the
    // destination clicked last in the first pass, not at home, and has to build its page from
    // there.
    for (const bool withServices : {true, false}) {
        const auto view = makeView(withServices);
        for (const DesktopDestination destination : allDesktopDestinations) {
            view->sidebar().row(destination)->click();
            QWidget* page = view->detailColumn().rootPage();
            const bool needsServices =
                destination == DesktopDestination::settings || destination == DesktopDestination::cloudSync;
            if (!withServices && needsServices) {
                // Null is expected even though another row's page may have been showing before the
                // click: a destination without a page must not leave the former one standing.
                EXPECT_EQ(page, nullptr) << toString(destination);
                continue;
            }
            ASSERT_NE(page, nullptr) << toString(destination);
            EXPECT_TRUE(page->isVisibleTo(view.get())) << toString(destination);
            if (destination == DesktopDestination::home) {
                EXPECT_NE(qobject_cast<DesktopHomeView*>(page), nullptr);
            } else if (destination == DesktopDestination::sets) {
                auto* sets = qobject_cast<SetListView*>(page);
                ASSERT_NE(sets, nullptr);
                // The type alone would not be enough, since a browser can also be limited to one
                // series; the sidebar row has to open the whole catalog.
                EXPECT_TRUE(sets->scope().isCatalog());
            } else if (destination == DesktopDestination::collection) {
                EXPECT_NE(qobject_cast<DesktopCollectionWorkspace*>(page), nullptr);
            } else if (destination == DesktopDestination::scanImport) {
                EXPECT_NE(qobject_cast<DesktopScanImportView*>(page), nullptr);
            } else if (destination == DesktopDestination::storage) {
                EXPECT_NE(qobject_cast<StorageView*>(page), nullptr);
            } else if (destination == DesktopDestination::audit) {
                EXPECT_NE(qobject_cast<InventoryIssuesView*>(page), nullptr);
            } else if (destination == DesktopDestination::pricing) {
                EXPECT_NE(qobject_cast<PricingPageView*>(page), nullptr);
            } else if (destination == DesktopDestination::condition) {
                EXPECT_NE(qobject_cast<DesktopConditionWorkspace*>(page), nullptr);
            } else if (destination == DesktopDestination::evolved) {
                EXPECT_NE(qobject_cast<EvolvedPokemonView*>(page), nullptr);
            } else if (destination == DesktopDestination::pokedex) {
                EXPECT_NE(qobject_cast<PokemonListView*>(page), nullptr);
            } else if (destination == DesktopDestination::analytics) {
                EXPECT_NE(qobject_cast<CollectionAnalyticsView*>(page), nullptr);
            } else if (destination == DesktopDestination::decks) {
                EXPECT_NE(qobject_cast<DecksDashboardView*>(page), nullptr);
            } else if (destination == DesktopDestination::importExport) {
                EXPECT_NE(qobject_cast<DesktopImportExportView*>(page), nullptr);
            } else if (destination == DesktopDestination::backup) {
                EXPECT_NE(qobject_cast<BackupRestoreView*>(page), nullptr);
            } else if (destination == DesktopDestination::cloudSync) {
                EXPECT_NE(qobject_cast<CloudSyncSettingsView*>(page), nullptr);
            } else if (destination == DesktopDestination::wishlist) {
                EXPECT_NE(qobject_cast<WishlistView*>(page), nullptr);
            } else {
                // Destinations without a branch above must show the placeholder, and it must name
                // the destination that was clicked. Once a destination gets a real page, it needs
                // its own branch here, or this assertion fails.
                auto* unbuilt = qobject_cast<UnbuiltDestinationPage*>(page);
                ASSERT_NE(unbuilt, nullptr) << toString(destination);
                EXPECT_EQ(unbuilt->destination(), destination);
            }
        }
    }
}

// Answers the images panel with the files a test chose.
class ScriptedRootImagePanels final : public DesktopFilePanels {
public:
    explicit ScriptedRootImagePanels(std::vector<std::filesystem::path> chosen)
        : m_chosen(std::move(chosen))
    {
    }
    // Ignores whether several files are allowed and returns a copy of the full list, so a test
    // decides alone how many files come back, and the panel can be asked again.
    std::vector<std::filesystem::path> openImages(bool) override { return m_chosen; }

private:
    std::vector<std::filesystem::path> m_chosen;
};

TEST_F(DesktopRootViewTest, FilesChosenFromTheFileMenuBecomeJobsOfTheScanImportPageAfterItsQueueLoads)
{
    // The harness works in a subfolder, apart from the chosen pictures, and uses the fixture's
    // database, which is also the one the page's search reads.
    testing::ScanQueueHarness scanQueue(database, folder / "root");
    std::vector<std::filesystem::path> chosen;
    for (const char* name : {"front.jpg", "back.png"}) {
        chosen.push_back(folder / name);
        const auto bytes = testing::scanQueueTestPhoto(Qt::darkGreen);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the panel hands out the path.
        std::ofstream(chosen.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Only the file panel is filled in. It has to be in place before openCardImages, which asks it
    // for the files.
    workspace.setPanels({nullptr, std::make_shared<ScriptedRootImagePanels>(chosen), nullptr});
    auto made = services();
    made.scanImport = scanImportOver(scanQueue);
    auto view = std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), made);
    view->resize(1280, 800);
    view->show();

    // At this moment the window still shows home, so no import page exists to take the files. They
    // wait in the workspace while the destination changes, and the new page takes them once its
    // queue has loaded.
    workspace.openCardImages(true);

    EXPECT_EQ(workspace.destination(), DesktopDestination::scanImport);
    auto* page = qobject_cast<DesktopScanImportView*>(view->detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->model(), nullptr);
    ASSERT_TRUE(waitFor([&] { return page->model()->jobs().size() == 2; }));
    EXPECT_TRUE(page->hasLoadedQueue());
    // Taking the files must also empty the waiting list; otherwise they would still be pending for
    // the next import page.
    EXPECT_TRUE(workspace.pendingImageURLs().empty());
    // The page reports to the workspace's feedback center, the one whose banners the window shows.
    EXPECT_EQ(page->model()->feedback(), &workspace.actionFeedback());
    // Ends the page while the scan queue and its stores still exist.
    view.reset();
}

TEST_F(DesktopRootViewTest, ScanWithCameraFromTheFileMenuShowsTheRunningLivePaneAndItsCaptureJoinsTheQueuePanel)
{
    testing::ScanQueueHarness scanQueue(database, folder / "root");
    // Declared before the window, so that the window is gone before the camera is.
    testing::LiveCameraRig camera;
    auto made = services();
    made.scanImport = scanImportOver(scanQueue);
    made.camera = camera.capture;
    auto view = std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), made);
    view->resize(1280, 800);
    view->show();
    // The menu bar knows the workspace but not the window. A command that shows up in the window
    // has therefore gone through the workspace.
    DesktopMenuBar menus(workspace, NotificationCenter::shared(), nullptr);

    menus.action(DesktopCommandID::scanWithCamera)->trigger();

    EXPECT_EQ(workspace.destination(), DesktopDestination::scanImport);
    auto* page = qobject_cast<DesktopScanImportView*>(view->detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->leftRegion() == DesktopScanImportView::LeftRegion::camera; }));
    // The request is used up when the camera pane appears. If it stayed set, a later visit to the
    // page would start the camera again.
    EXPECT_FALSE(workspace.openLiveCamera());
    auto* pane = page->findChild<LiveCardScannerView*>();
    ASSERT_NE(pane, nullptr);
    // The order of the conditions matters: the model is created later than the pane, so it is
    // tested for null before its engine is read. The capture button is pressed only when the
    // camera runs and the engine is looking for a card.
    ASSERT_TRUE(waitFor([&] {
        return pane->model() && camera.capture->isRunning() &&
               pane->model()->engine().state == LiveCardScanState::lookingForCard;
    }));

    pane->captureButton()->click();
    // The picture is followed to both ends: the list shows one row, and the model holds one job
    // with the name given to camera captures.
    ASSERT_TRUE(waitFor([&] { return page->queuePanel()->list()->model()->rowCount() == 1; }));
    ASSERT_EQ(page->model()->jobs().size(), 1U);
    EXPECT_EQ(page->model()->jobs().front().url.filename(), "camera-capture.jpg");
    view.reset();
}

TEST_F(DesktopRootViewTest, TheConditionPageOpensFromTheSidebarAndTheMenuAndAnalysesAPhotoOfACard)
{
    // A card lying almost straight on a plain surface, as a collector photographs it for grading.
    auto scene = cardPhotoScene(holdOutCardPhotoSeed(310), true);
    // The fixed seed gives the same card and scene on each run. The fields that distort the
    // picture are then set by hand: four degrees of rotation leave a slanted outline to find,
    // while tilt, glare and blur are zero.
    scene.rotationDegrees = 4;
    scene.tiltX = 0;
    scene.tiltY = 0;
    scene.glare = 0;
    scene.blurSigma = 0;
    const auto photo = cardPhoto(renderCardJPEG(renderedCardDesign(holdOutCardPhotoSeed(310))), scene);
    const auto file = folder / "front.jpg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(photo.jpeg.data()), static_cast<std::streamsize>(photo.jpeg.size()));
    auto made = services();
    // This uses the live analysis service and not a fake, so the test covers the way from a
    // dropped file to a result. The facade is a temporary that ends with this statement; the
    // collection repository taken from it lives on in the dependencies.
    made.condition = DesktopConditionDependencies{
        std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared())->collection(),
        LocalCardConditionAnalysisService::live()};
    auto view = std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), made);
    view->resize(1280, 900);
    view->show();
    DesktopMenuBar menus(workspace, NotificationCenter::shared(), nullptr);

    view->sidebar().row(DesktopDestination::condition)->click();
    EXPECT_NE(qobject_cast<DesktopConditionWorkspace*>(view->detailColumn().rootPage()), nullptr);
    // Going home in between gives the menu command something to change. Without it the destination
    // would already be right from the click on the row.
    view->sidebar().row(DesktopDestination::home)->click();
    menus.action(DesktopCommandID::showCondition)->trigger();
    EXPECT_EQ(workspace.destination(), DesktopDestination::condition);
    auto* page = qobject_cast<DesktopConditionWorkspace*>(view->detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->model() != nullptr; }));

    QMimeData data;
    // The drag events below keep a pointer to this data and do not copy it, so it has to live
    // until both have been delivered.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    // While a side has no picture, its zone offers this empty target. The events are sent to it
    // directly, first the enter and then the drop, in the order in which Qt delivers them during a
    // real drag.
    QWidget* target = page->zone(CardSide::front)->emptyTarget();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Accepting the drop and having the picture are two steps: the file is loaded afterwards, so
    // the model is polled before the zone is checked.
    ASSERT_TRUE(waitFor([&] { return page->model()->hasFrontImage(); }));
    EXPECT_TRUE(page->zone(CardSide::front)->showsLoadedCard());

    page->analyzeButton()->click();
    // A full analysis can take far longer than a page load, so the wait here is one minute instead
    // of the helper's five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->resultsState() == DesktopConditionWorkspace::ResultsState::results; }, 60000));
    const auto& result = *page->model()->result();
    EXPECT_EQ(result.algorithmVersion, "condition-v1");
    // The suggestion and the front image may be absent from a result. They are asserted first, so
    // that a failed analysis ends the test before the image is dereferenced.
    ASSERT_TRUE(result.suggested);
    ASSERT_TRUE(result.frontImage);
    EXPECT_TRUE(result.frontImage->didDetectQuad);
    EXPECT_EQ(result.evidence.corners.size(), 4u);
    ASSERT_NE(page->resultsView(), nullptr);
    EXPECT_TRUE(page->resultsView()->frontPreview()->hasPicture());
    EXPECT_FALSE(page->resultsView()->suggestedLabel()->text().isEmpty());
    view.reset();
}

TEST_F(DesktopRootViewTest, TheSetsPageOpensSeriesSetsAndCardsOnTheColumn)
{
    const auto view = makeView();
    view->sidebar().row(DesktopDestination::sets)->click();
    // The cast goes to the general browser type because the test needs just its open(); that the
    // page is a set list is checked in the test over all rows.
    auto* browser = qobject_cast<CatalogBrowserView*>(view->detailColumn().rootPage());
    ASSERT_NE(browser, nullptr);

    // None of the identifiers in this test is inserted into the database. Only what a page was
    // told to show is compared, which is known as soon as open() returns, so nothing has to be
    // waited for.
    browser->open(CatalogBrowserDestination::series(SeriesID("sv")));
    auto* seriesPage = qobject_cast<SeriesDetailView*>(view->detailColumn().currentPage());
    ASSERT_NE(seriesPage, nullptr);
    EXPECT_EQ(seriesPage->scope(), CatalogBrowserScope::series(SeriesID("sv")));

    seriesPage->open(CatalogBrowserDestination::set(SetID("sv1")));
    auto* setPage = qobject_cast<SetDetailView*>(view->detailColumn().currentPage());
    ASSERT_NE(setPage, nullptr);
    EXPECT_EQ(setPage->model().setID(), SetID("sv1"));
    // Its cards open on the window's catalog navigation.
    EXPECT_TRUE(setPage->navigation().owned);

    // The root browser is called while two pages already lie above it. The card still lands on
    // top, because the pages push on the one path of the column.
    browser->open(CatalogBrowserDestination::card(CardID("card.1")));
    auto* cardPage = qobject_cast<CardDetailsView*>(view->detailColumn().currentPage());
    ASSERT_NE(cardPage, nullptr);
    EXPECT_EQ(cardPage->identity(), CardDetailsIdentity::catalog(CardID("card.1")));
    // The origin follows from the sidebar destination under the pushed pages. The page and the
    // column have to give the same answer.
    EXPECT_EQ(cardPage->origin(), catalogDetailOrigin(DesktopDestination::sets));
    EXPECT_EQ(view->detailColumn().cardDetailOrigin(DesktopDetailRoute::catalogCard(CardID("card.1"))),
              catalogDetailOrigin(DesktopDestination::sets));
}

TEST_F(DesktopRootViewTest, TheSetRouteShowsTheSetPageWhoseCardsOpenOnTheColumn)
{
    // The card is inserted before the window exists, so the first read of the set page already
    // finds it.
    addCatalogCard();
    const auto shown = showViewWithSetPages();
    DesktopRootView& view = *shown;
    const CardID card("card.tcgdex.base1-1");

    workspace.openSet(SetID("set1"));
    auto* page = qobject_cast<SetDetailView*>(view.detailColumn().currentPage());
    ASSERT_NE(page, nullptr);
    // The page exists as soon as openSet returns, but its cards come from an asynchronous read.
    // openCard is called once the inserted card is listed.
    ASSERT_TRUE(waitFor([&] { return page->browser()->pageCardIDs() == std::vector<CardID>{card}; }));
    page->openCard(card);
    auto* cardPage = qobject_cast<CardDetailsView*>(view.detailColumn().currentPage());
    ASSERT_NE(cardPage, nullptr);
    EXPECT_EQ(cardPage->identity(), CardDetailsIdentity::catalog(card));
    // openSet also moved the destination to the sets, which is why the origin is no longer home.
    EXPECT_EQ(cardPage->origin(), CardDetailOrigin::sets);
}

TEST_F(DesktopRootViewTest, FindFocusesTheSearchOfThePageInFrontElseTheCollections)
{
    addCatalogCard();
    const auto shown = showViewWithSetPages();
    DesktopRootView& view = *shown;
    // QApplication reports a focus widget only while one of its windows is active, and a test
    // window may not be activated by the platform. It is set by hand and taken back at the end,
    // because the setting would outlast this test.
    QApplication::setActiveWindow(&view);

    workspace.openSet(SetID("set1"));
    auto* setPage = qobject_cast<SetDetailView*>(view.detailColumn().currentPage());
    ASSERT_NE(setPage, nullptr);
    ASSERT_TRUE(waitFor([&] { return setPage->browser()->pageCardIDs().size() == 1; }));
    workspace.focusSearch();
    EXPECT_EQ(workspace.destination(), DesktopDestination::sets);
    // Find must use the page that is already in front and neither replace it nor go back from it.
    EXPECT_EQ(view.detailColumn().currentPage(), setPage);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Two checks together identify the field: it is a line edit, and it lies inside the set page,
    // so a search field elsewhere in the window would not pass.
    EXPECT_TRUE(setPage->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    // A page without a search of its own leaves Find to the collection's.
    view.sidebar().row(DesktopDestination::home)->click();
    workspace.focusSearch();
    EXPECT_EQ(workspace.destination(), DesktopDestination::collection);
    // For the collection the focus travels as a flag in the workspace, since the page may only be
    // created by this very command.
    EXPECT_TRUE(workspace.searchFocused());
    QApplication::setActiveWindow(nullptr);
}

TEST_F(DesktopRootViewTest, ACardPushedFromTheHomePageGoesBackToItAndMayBeAskedForAgain)
{
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    QWidget* home = column.rootPage();
    ASSERT_NE(qobject_cast<DesktopHomeView*>(home), nullptr);
    const CardID card("card.tcgdex.base1-1");

    workspace.setShowCardDetail(card);
    // depth() counts pushed pages and leaves out the root page, so one card above home gives 1 and
    // going back gives 0.
    ASSERT_EQ(column.depth(), 1);
    auto* page = qobject_cast<CardDetailsView*>(column.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->identity(), CardDetailsIdentity::catalog(card));
    EXPECT_EQ(page->origin(), CardDetailOrigin::home);
    EXPECT_EQ(column.cardDetailOrigin(DesktopDetailRoute::catalogCard(card)), CardDetailOrigin::home);

    column.goBack();
    EXPECT_EQ(column.depth(), 0);
    // The same widget as before, not just the same type: the home page stays alive under the
    // pushed page and keeps its state.
    EXPECT_EQ(column.currentPage(), home);
    // An emptied path clears the request. If the old value stayed, asking for the same card again
    // would be no change, and the next lines would open nothing.
    EXPECT_EQ(workspace.showCardDetail(), std::nullopt);
    workspace.setShowCardDetail(card);
    EXPECT_EQ(column.depth(), 1);
}

TEST_F(DesktopRootViewTest, AnOwnedCopyRequestedTwicePushesOnceAndAgainAfterGoingBack)
{
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    const CollectionItemID item("item-1");

    workspace.openOwned(item, CardDetailOrigin::collection);
    workspace.openOwned(item, CardDetailOrigin::collection);
    // Two equal requests give one page: the second call finds the item already requested. After
    // both pages have been left, the same call counts as new and pushes again.
    EXPECT_EQ(column.path().count(), 1);
    EXPECT_EQ(column.cardDetailOrigin(DesktopDetailRoute::owned(item)), CardDetailOrigin::collection);

    // A second card on top, then one level back: the path is not empty, so neither request is cleared.
    workspace.setShowCardDetail(CardID("card-2"));
    EXPECT_EQ(column.depth(), 2);
    column.goBack();
    EXPECT_EQ(workspace.showOwnedDetail(), item);
    EXPECT_EQ(workspace.showCardDetail(), CardID("card-2"));

    // This step empties the path, from one page to none, and so clears what the step before had to
    // keep.
    column.goBack();
    EXPECT_EQ(column.depth(), 0);
    workspace.openOwned(item, CardDetailOrigin::collection);
    EXPECT_EQ(column.path().count(), 1);
}

TEST_F(DesktopRootViewTest, GoingBackFromASetPageClearsItsRequestAndAnotherDestinationKeepsThePushedPages)
{
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    const SetID set("set1");

    workspace.openSet(set);
    EXPECT_EQ(workspace.destination(), DesktopDestination::sets);
    ASSERT_EQ(column.depth(), 1);
    ASSERT_NE(qobject_cast<SetDetailView*>(column.currentPage()), nullptr);
    EXPECT_EQ(qobject_cast<SetDetailView*>(column.currentPage())->model().setID(), set);

    // A destination set from code changes the root page beneath the pushed one, and the set page
    // stays in front. Sidebar rows and menu commands act differently and empty the path, as the
    // next test shows.
    workspace.setDestination(DesktopDestination::decks);
    EXPECT_EQ(column.depth(), 1);
    EXPECT_NE(qobject_cast<DecksDashboardView*>(column.rootPage()), nullptr);

    column.goBack();
    // The request is cleared although the destination has changed since it was made; clearing
    // depends on the path and not on the page below.
    EXPECT_EQ(workspace.showSetDetail(), std::nullopt);
    EXPECT_EQ(column.depth(), 0);
    workspace.openSet(set);
    EXPECT_EQ(column.depth(), 1);
}

TEST_F(DesktopRootViewTest, SidebarRowsAndPageCommandsLeaveThePushedPagesForTheirDestination)
{
    const auto view = makeView();
    DesktopMenuBar menus(workspace, NotificationCenter::shared(), nullptr);
    DesktopDetailColumn& column = view->detailColumn();
    // One way to leave the pushed pages: a name for the failure trace, the action itself, and the
    // destination that must be shown afterwards.
    struct Case {
        const char* name;
        std::function<void()> act;
        DesktopDestination shown;
    };
    // The cases run in this order on one window, and the order counts. The second clicks the
    // wishlist row that the first one selected, so the destination does not change there and the
    // pushed pages must go all the same.
    const std::vector<Case> cases{
        {"another row", [&] { view->sidebar().row(DesktopDestination::wishlist)->click(); },
         DesktopDestination::wishlist},
        {"the selected row", [&] { view->sidebar().row(DesktopDestination::wishlist)->click(); },
         DesktopDestination::wishlist},
        {"Ctrl+1", [&] { menus.action(DesktopCommandID::showHome)->trigger(); }, DesktopDestination::home},
        {"a Tools command", [&] { menus.action(DesktopCommandID::showPricing)->trigger(); },
         DesktopDestination::pricing},
        {"Ctrl+F", [&] { menus.action(DesktopCommandID::focusSearch)->trigger(); }, DesktopDestination::collection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardID card("card-1");
        // Two requests of different kinds put two pages on the path, so a command that goes back
        // by a single page would leave a depth of 1 and fail.
        workspace.setShowCardDetail(card);
        workspace.setShowLocationDetail(LocationID("box-1"));
        ASSERT_EQ(column.depth(), 2);

        c.act();
        EXPECT_EQ(workspace.destination(), c.shown);
        EXPECT_EQ(column.depth(), 0);
        EXPECT_EQ(column.currentPage(), column.rootPage());
        EXPECT_EQ(workspace.showLocationDetail(), std::nullopt);
        // Re-armed: the same card opens again.
        workspace.setShowCardDetail(card);
        EXPECT_EQ(column.depth(), 1);
        // Leaves an empty path and a cleared request, so the next case can ask for the same card.
        column.goBack();
    }
}

TEST_F(DesktopRootViewTest, EscapeLeftByThePageAndAltLeftGoBackOnePage)
{
    const auto view = makeView();
    view->show();
    QApplication::setActiveWindow(view.get());
    DesktopDetailColumn& column = view->detailColumn();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // A scroll area of the page has the keys, as after a click into it.
        QWidget* page = column.currentPage();
        // The key is sent to a widget inside the page, not to the column, so the test covers the
        // way out of the page. A page without a scroll area gets the key itself.
        auto* scroll = page->findChild<QAbstractScrollArea*>();
        QTest::keyClick(scroll ? scroll->viewport() : page, key, modifiers);
    };
    // Both key combinations run through the same steps. The first round ends with an empty path
    // and no request, so the second can reuse the same two cards.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        workspace.setShowCardDetail(CardID("card-1"));
        workspace.setShowCardDetail(CardID("card-2"));
        ASSERT_EQ(column.depth(), 2);
        ASSERT_NE(qobject_cast<CardDetailsView*>(column.currentPage()), nullptr);

        press(key, modifiers);
        EXPECT_EQ(column.depth(), 1);
        press(key, modifiers);
        EXPECT_EQ(column.depth(), 0);
        EXPECT_EQ(workspace.showCardDetail(), std::nullopt);
        // Covers two things at once: the front page is the root page again, and it is a home view,
        // because a failed cast would give null and differ from the root.
        EXPECT_EQ(qobject_cast<DesktopHomeView*>(column.currentPage()), column.rootPage());
    }
    // At the root page Escape is left to the window's other handlers.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Qt offers an unaccepted key event to the parent widgets in turn, up to the window. The false
    // below thus speaks for the column and for the widgets above it.
    QApplication::sendEvent(&column, &escape);
    EXPECT_FALSE(escape.isAccepted());
    QApplication::setActiveWindow(nullptr);
}

TEST_F(DesktopRootViewTest, CatalogLinksPushOnTheRootPathAndGoBackToThePageThatOpenedThem)
{
    const auto view = makeView();
    DesktopDetailColumn& column = view->detailColumn();
    // The registered builder returns a bare widget named after the route. With the identifier set1
    // the name is catalog.set.set1, which shows that both the kind and the identifier arrived. The
    // widget belongs to the parent it is given.
    column.routePages().registerPage("catalog.set", [](const NavigationRoute& route, QWidget* parent) -> QWidget* {
        auto* page = new QWidget(parent);
        page->setObjectName(QString::fromStdString("catalog.set." + route.identifier));
        return page;
    });
    workspace.setShowCardDetail(CardID("card-1"));
    QWidget* cardPage = column.currentPage();

    // The catalog client pushes on the same path as the workspace's card request. This is why
    // going back leads to the card page, which was kept and is the same widget as before.
    column.catalogClient().open({"catalog.set", "set1"});
    EXPECT_EQ(column.currentPage()->objectName(), "catalog.set.set1");
    column.goBack();
    EXPECT_EQ(column.currentPage(), cardPage);
}

TEST_F(DesktopRootViewTest, ThePokedexAndACardPagesPokemonLinkShowTheSpeciesPages)
{
    // These three are passed to the window as plain pointers. They are declared ahead of it, so
    // they are destroyed after it.
    SQLiteSettingsRepository settings(database);
    CollectionProgressStore coverage(*database);
    CatalogStore species(*database);
    DesktopRootServices withPokedex = services();
    withPokedex.pokedex = PokedexDependencies{&settings, &coverage, &species};
    DesktopRootView view(&workspace, NotificationCenter::shared(), withPokedex);
    view.resize(1280, 800);
    view.show();
    DesktopDetailColumn& column = view.detailColumn();

    view.sidebar().row(DesktopDestination::pokedex)->click();
    auto* pokedex = qobject_cast<PokemonListView*>(column.rootPage());
    ASSERT_NE(pokedex, nullptr);
    // The model may not exist yet, so it is tested before its loading state is read. Waiting here
    // means that the first list has finished before further pages are opened.
    ASSERT_TRUE(waitFor([&] { return pokedex->model() && !pokedex->model()->isLoading(); }));

    // A card page's Pokémon link pushes the species on the column's path.
    column.path().push(MoreOwnedDestination::pokemon(PokemonID("pokemon.national.025")).route());
    EXPECT_NE(qobject_cast<PokemonDetailView*>(column.currentPage()), nullptr);
    // The species list can be a pushed page as well as the root page. This one is a second list
    // above the species, and two steps back lead to the first.
    column.path().push(MoreOwnedDestination::pokedex().route());
    EXPECT_NE(qobject_cast<PokemonListView*>(column.currentPage()), nullptr);
    column.goBack();
    column.goBack();
    EXPECT_EQ(column.currentPage(), pokedex);

    view.sidebar().row(DesktopDestination::evolved)->click();
    EXPECT_NE(qobject_cast<EvolvedPokemonView*>(column.rootPage()), nullptr);
    // The pushed list's load still reads the stores on a worker: they outlive it.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(DesktopRootViewTest, MissingCardsTheChecklistAndTheSetListOpenOnTheColumnOverTheWindowsServices)
{
    auto facade = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    DesktopRootServices withSets = services();
    // All three services come from one facade over the fixture's database, and the pushed pages
    // are built from them and not from services of their own.
    withSets.setIntelligence =
        SetIntelligenceServices{facade->catalog(), facade->collectionAnalytics(), facade->settings()};
    DesktopRootView view(&workspace, NotificationCenter::shared(), withSets);
    view.resize(1280, 800);
    view.show();
    DesktopDetailColumn& column = view.detailColumn();

    column.path().push(MoreOwnedDestination::missingCards(SetID("set1")).route());
    auto* missing = qobject_cast<MissingCardsView*>(column.currentPage());
    ASSERT_NE(missing, nullptr);
    // This test inserts no set, so the name to wait for is the identifier itself.
    ASSERT_TRUE(waitFor([&] { return missing->model() && missing->model()->setName() == "set1"; }));
    // The completion mode is part of the route, so the pushed page opens in the mode that was
    // asked for, without a call after it was built.
    column.path().push(SetChecklistDestination{SetID("set1"), CompletionMode::master}.route());
    auto* checklist = qobject_cast<SetChecklistView*>(column.currentPage());
    ASSERT_NE(checklist, nullptr);
    EXPECT_EQ(checklist->mode(), CompletionMode::master);
    // Three kinds of destination are turned into routes and pushed on one path. The set list
    // appears here as a pushed page, although it is also the root page of a sidebar row.
    column.path().push(WishlistTrackedDestination::browseSets().route());
    EXPECT_NE(qobject_cast<SetListView*>(column.currentPage()), nullptr);
}

TEST_F(DesktopRootViewTest, NoticeRoutesOpenTheirPageOnlyWithServices)
{
    const auto without = makeView(false);
    router.request(AppNoticeDestination::cloudSync);
    // Lets queued deliveries run. Without this the check below could pass merely because a
    // delivery had not happened yet.
    QApplication::processEvents();
    EXPECT_EQ(workspace.destination(), DesktopDestination::home);

    const auto view = makeView();
    router.request(AppNoticeDestination::catalogSettings);
    // The window answers a notice later than the request, so the destination is waited for. The
    // category is read afterwards, since the notice has to choose the catalog part of the settings
    // as well.
    ASSERT_TRUE(waitFor([&] { return workspace.destination() == DesktopDestination::settings; }));
    EXPECT_EQ(workspace.settingsCategory(), DesktopSettingsCategory::catalog);
}

TEST_F(DesktopRootViewTest, ANoticeOpensTheCloudSyncPageWhoseConflictsOpenTheirReviewOnTheColumn)
{
    // The backend is filled before the window exists, so the page's first load already finds
    // syncing enabled and one conflict.
    cloudSync->settings.cloudSyncEnabled = true;
    SyncConflictRecord conflict;
    conflict.id = SyncConflictID("c1");
    conflict.entityID = "item-1";
    conflict.conflictType = SyncConflictType::notes;
    cloudSync->conflicts = {conflict};
    const auto view = makeView();
    view->show();
    router.request(AppNoticeDestination::cloudSync);
    ASSERT_TRUE(waitFor([&] { return workspace.destination() == DesktopDestination::cloudSync; }));
    auto* page = qobject_cast<CloudSyncSettingsView*>(view->detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->model() && page->model()->isLoaded(); }));
    ASSERT_TRUE(page->issuesButton()->isVisibleTo(page));
    page->issuesButton()->click();
    auto* issues = qobject_cast<SyncIssuesView*>(view->detailColumn().currentPage());
    ASSERT_NE(issues, nullptr);
    ASSERT_TRUE(waitFor([&] { return issues->rows().size() == 1; }));
    // The cast is unchecked and relies on each row of the issues page being a button.
    static_cast<QAbstractButton*>(issues->rows()[0])->click();
    QWidget* review = view->detailColumn().currentPage();
    // A route without a page of its own would show a placeholder, which would also bring the depth
    // to 2. The type is therefore checked before the depth.
    EXPECT_EQ(qobject_cast<UnbuiltRoutePage*>(review), nullptr);
    ASSERT_NE(qobject_cast<SyncConflictReviewView*>(review), nullptr);
    EXPECT_EQ(view->detailColumn().depth(), 2);
}

TEST_F(DesktopRootViewTest, TheWindowsReturnReloadsTheCloudSyncPageOnceAndAFocusChangeDoesNot)
{
    const auto view = makeView();
    view->show();
    view->sidebar().row(DesktopDestination::cloudSync)->click();
    auto* page = qobject_cast<CloudSyncSettingsView*>(view->detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->model() && page->model()->isLoaded(); }));
    // The first load has already asked for the diagnostics, so the later counts are measured from
    // here and not from zero.
    const int loads = cloudSync->calls("diagnostics");
    QEvent focus(QEvent::WindowActivate);
    // The event that Qt sends when a window gains focus must not reload the page; the announcement
    // after it must.
    QCoreApplication::sendEvent(view.get(), &focus);
    windowActivation->announce();
    ASSERT_TRUE(waitFor([&] { return cloudSync->calls("diagnostics") == loads + 1; }));
    QSignalSpy refreshed(page, &CloudSyncSettingsView::refreshed);
    // A second, awaited load settles the count. With n calls at the start, the announcement makes
    // n+1 and this load n+2. Had the focus event started a load too, the total would now be
    // higher.
    QCoro::waitFor(page->model()->load());
    EXPECT_EQ(cloudSync->calls("diagnostics"), loads + 2);
}

TEST_F(DesktopRootViewTest, TheAnalyticsPageLoadsAndItsSetPageOpensAboveItUntilGoingBack)
{
    auto made = services();
    auto repository = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    made.analytics = CollectionAnalyticsDependencies{.analytics = std::make_shared<AnalyticsPayloadStore>(*database),
                                                     .settings = repository->settings(),
                                                     .pricing = repository->pricing(),
                                                     .defaults = &defaults};
    DesktopRootView view(&workspace, NotificationCenter::shared(), made);
    view.resize(1280, 800);
    view.show();
    DesktopMenuBar menus(workspace, NotificationCenter::shared(), nullptr);
    menus.action(DesktopCommandID::showAnalytics)->trigger();
    auto* page = qobject_cast<CollectionAnalyticsView*>(view.detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->model(), nullptr);
    // A snapshot exists only after the first load. The collection has no items in this test, so
    // the page must then show its empty state and not an empty chart page.
    ASSERT_TRUE(waitFor([&] { return page->model()->snapshot() != nullptr; }));
    EXPECT_EQ(page->body(), CollectionAnalyticsView::Body::emptyCollection);

    page->route(AnalyticsDrillDown{SetID("set1")});
    ASSERT_EQ(view.detailColumn().depth(), 1);
    // The dereference is covered by the depth asserted just above, which shows that the path has a
    // top entry.
    EXPECT_EQ(*view.detailColumn().path().top(), CatalogBrowserDestination::set(SetID("set1")).route());
    EXPECT_EQ(page->model()->navigationSetID(), SetID("set1"));
    view.detailColumn().goBack();
    EXPECT_EQ(view.detailColumn().depth(), 0);
    // The model remembers which set is open above the page. Going back happens in the column, so
    // the column's change has to reach the model, or the page would still count the set as open.
    EXPECT_EQ(page->model()->navigationSetID(), std::nullopt);
}

TEST_F(DesktopRootViewTest, AnalyticsRequestsOpenTheCollectionWithItsDrillDownOrTheWishlist)
{
    const auto view = makeView();
    auto& center = NotificationCenter::shared();
    // Neither post may do anything: the first carries no payload, and the second carries one of
    // the wrong type, which the receiver has to notice before using it.
    center.post(NotificationName::analyticsOpenCollection);
    center.post(NotificationName::analyticsOpenCollection, nullptr, std::make_shared<int>(1));
    EXPECT_EQ(workspace.destination(), DesktopDestination::home);
    EXPECT_FALSE(workspace.collectionBrowse().isInAnalyticsDrillDown());

    CollectionQuery query;
    query.gradedOnly = true;
    // The boxed query is what makes the request valid. It opens the collection and becomes the
    // browse query there, shown by gradedOnly arriving as true.
    center.post(NotificationName::analyticsOpenCollection, nullptr,
                std::make_shared<const AnalyticsCollectionQueryBox>(AnalyticsCollectionQueryBox{query}));
    EXPECT_EQ(workspace.destination(), DesktopDestination::collection);
    EXPECT_TRUE(workspace.collectionBrowse().isInAnalyticsDrillDown());
    EXPECT_TRUE(workspace.collectionBrowse().query().gradedOnly);

    center.post(NotificationName::analyticsOpenWishlist);
    EXPECT_EQ(workspace.destination(), DesktopDestination::wishlist);
    QSignalSpy changes(&workspace, &DesktopWorkspace::destinationChanged);
    // Asking for the page that is already shown must not announce a change, so the spy attached
    // after the first post stays at zero.
    center.post(NotificationName::analyticsOpenWishlist);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(DesktopRootViewTest, ARefreshFindingTheCatalogReadyClosesTheSetupSheetWhichRereadsTheState)
{
    const auto view = makeView();
    view->show();
    // The catalog is still empty, so the first read ends in the state that requires a setup.
    ASSERT_TRUE(waitFor([&] { return view->catalogSetupState() == CatalogSetupState::required(); }));
    workspace.setShowCatalogSetup(true);
    ASSERT_NE(view->catalogSetupSheet(), nullptr);
    EXPECT_TRUE(view->catalogSetupSheet()->isVisible());
    EXPECT_GE(view->catalogSetupSheet()->minimumWidth(), 480);

    QSignalSpy refreshed(view.get(), &DesktopRootView::catalogStateRefreshed);
    NotificationCenter::shared().post(NotificationName::desktopRefresh);
    // A read that is over before the post returns ends the refresh inside it, before any wait could start.
    ASSERT_TRUE(waitFor([&] { return refreshed.count() > 0; }));
    EXPECT_EQ(view->catalogSetupState(), CatalogSetupState::required());
    // A refresh that still finds no catalog leaves the sheet open; closing depends on the state
    // found and not on the refresh itself.
    EXPECT_TRUE(workspace.showCatalogSetup());

    // The one card turns the next read from required to ready. The window then closes the sheet by
    // clearing the workspace's flag.
    addCatalogCard();
    NotificationCenter::shared().post(NotificationName::desktopRefresh);
    ASSERT_TRUE(waitFor([&] { return !workspace.showCatalogSetup(); }));
    EXPECT_EQ(view->catalogSetupState(), CatalogSetupState::ready());
    // The home page holds its own copy of the state, so the window has to pass the new one on.
    EXPECT_EQ(qobject_cast<DesktopHomeView*>(view->detailColumn().rootPage())->catalogSetupState(),
              CatalogSetupState::ready());
    // The flag is cleared first and the sheet disappears later, so the pointer is waited for and
    // not read at once.
    ASSERT_TRUE(waitFor([&] { return view->catalogSetupSheet() == nullptr; }));
}

TEST_F(DesktopRootViewTest, ClosingASheetClearsItsFlag)
{
    const auto view = makeView(false);
    workspace.setShowKeyboardShortcuts(true);
    QDialog* sheet = view->keyboardShortcutsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GE(sheet->minimumHeight(), 520);
    // reject() is what Escape does in a dialog. The sheet closes itself here, so the flag has to
    // follow it; if it stayed set, opening the sheet again would be no change.
    sheet->reject();
    EXPECT_FALSE(workspace.showKeyboardShortcuts());

    workspace.setShowCatalogSetup(true);
    ASSERT_NE(view->catalogSetupSheet(), nullptr);
    view->catalogSetupSheet()->reject();
    EXPECT_FALSE(workspace.showCatalogSetup());
}

TEST_F(DesktopRootViewTest, TheWindowShowsTheWorkspacesBanners)
{
    const auto view = makeView(false);
    view->show();
    workspace.actionFeedback().presentSuccess(LocalizableResource{"feedback.restore_completed"});
    auto* overlay = view->findChild<UserActionFeedbackOverlay*>();
    ASSERT_NE(overlay, nullptr);
    // The overlay must watch the workspace's own center. With another center it would exist but
    // show none of the workspace's banners.
    EXPECT_EQ(overlay->center(), &workspace.actionFeedback());
    EXPECT_NE(overlay->banner(), nullptr);
}

TEST_F(DesktopRootViewTest, ABannerPresentedWhileTheSetupSheetIsOpenShowsOnTheSheetAlone)
{
    // The installer is one setting for the whole process and must be in place before the sheet is
    // built. Each overlay becomes a child of its sheet and is deleted with it. The function
    // captures the fixture, so it is cleared at the end of the test, before the fixture goes away.
    setSheetFeedbackOverlayInstaller(
        [this](QWidget* sheet) { new UserActionFeedbackOverlay(sheet, &workspace.actionFeedback()); });
    const auto view = makeView(false);
    view->show();
    workspace.setShowCatalogSetup(true);
    QDialog* sheet = view->catalogSetupSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));

    workspace.actionFeedback().presentSuccess(LocalizableResource{"feedback.catalog_updated"});
    // The sheet is a child of the window, so the search finds the window's overlay and the
    // sheet's. Both watch the same center, and exactly one of them may carry the banner.
    std::vector<UserActionFeedbackOverlay*> showing;
    for (auto* overlay : view->findChildren<UserActionFeedbackOverlay*>()) {
        if (overlay->banner() != nullptr) {
            showing.push_back(overlay);
        }
    }
    ASSERT_EQ(showing.size(), 1U);
    EXPECT_EQ(showing.front()->parent(), sheet);
    setSheetFeedbackOverlayInstaller({});
}

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

TEST_F(DesktopRootViewTest, TheHomeTrackedLinkOpensTheWishlistOnItsTrackedTabWhoseBannerOpensTheDownloadStatus)
{
    auto repository = std::make_shared<testing::FakeWishlistTrackedRepository>();
    repository->goals = {testing::setGoal(1)};
    auto artwork = std::make_shared<testing::FakeOfflineArtworkServices>();
    artwork->summary = testing::scopeSummary(20, 5, 5);
    artwork->runUnderWay = true;
    DesktopRootServices made = services();
    // The wishlist page and the window get the same artwork object, so the banner and the status
    // page it opens speak of the same run.
    made.wishlist = WishlistTrackedDependencies{repository, artwork};
    made.offlineArtwork = artwork;
    auto view = std::make_unique<DesktopRootView>(&workspace, NotificationCenter::shared(), made);
    view->resize(1280, 800);
    view->show();
    // What the home page's "show all tracked sets" does.
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::tracked);
    workspace.setDestination(DesktopDestination::wishlist);
    auto* page = qobject_cast<WishlistView*>(view->detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    // The content and its banner are built after the page, so both are tested for null, in this
    // order, while waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->content() && page->content()->trackedBanner(); }, 10000));
    EXPECT_EQ(page->model()->tab(), WishlistTrackedTab::tracked);
    page->content()->trackedBanner()->findChild<QAbstractButton*>("catalogImageDownload.viewProgress")->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<CatalogImageDownloadStatusView*>(view->detailColumn().currentPage()) != nullptr; },
        10000));
    WishlistTrackedSession::setSelectedTab(WishlistTrackedTab::wishlist);
    view.reset();
    // Work started by the pages may still run on the pool after the window is gone. Waiting here
    // lets it end while the fakes and the database still exist.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
} // namespace tessavane
