/*
 * Starts the desktop application inside the test process, from the agreement through the database
 * bootstrap to the deferred work, and checks windows, files, log lines and services on the way. A
 * test prepares what the start is to find, builds the app with makeApp, shows it and waits for a
 * phase, a signal or a visible widget, because the launch needs a running event loop. Preferences,
 * clock, termination and cameras are injected, so quitting only raises a counter. Whatever a start
 * must find, such as an accepted agreement or a stored file, has to be in place before the app is
 * shown.
 */
#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "app/desktop_install_wiring.h"
#include "app/desktop_launch_root.h"
#include "app/tessavane_desktop_app.h"
#include "data/database/sqlite_database.h"
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/stores/catalog_snapshot/catalog_snapshot_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/vellor_catalog_file.h"
#include "data/support/zip_package_writer.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_home_view.h"
#include "desktop/desktop_menu_bar.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_sidebar.h"
#include "desktop/desktop_workspace.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/artwork/catalog_image_view.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_services.h"
#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/feedback/user_action_feedback_banner.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/feedback/user_action_feedback_overlay.h"
#include "features/install/desktop_install_launch_model.h"
#include "features/install/fixed_manifest_source.h"
#include "features/launch/app_launch_failure_view.h"
#include "features/license/license_acceptance_view.h"
#include "features/notices/app_notice_router.h"
#include "features/notices/notice_center_button.h"
#include "features/notices/notice_detail_view.h"
#include "features/portability/personal_data_purge_sheet.h"
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "foundation/checksum/checksum.h"
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/storage/product_brand.h"
#include "models/catalog_distribution/catalog_distribution_paths.h"
#include "models/notices/app_notices_file.h"
#include "models/notices/catalog_notice_plan.h"
#include "services/camera/file_fed_camera_backend.h"
#include "services/catalog_distribution/catalog_distribution_service.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "services/install/memory_secret_store.h"
#include "services/install/recorded_registration_service.h"
#include "services/license/license_document.h"
#include "services/memory/memory_management_service.h"
#include "services/notices/app_notice_center.h"
#include "support/scoped_environment_variable.h"
#include "support/silent_loopback_port.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"
#include "ui/platform/window_activation.h"

#include <QCoroTask>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using Phase = ApplicationLaunchSession::Phase;
using namespace std::chrono_literals;

// Hold sleeps end at once, so an ordinary launch does not wait two seconds in a test.
class InstantClock final : public LaunchHoldClock {
public:
    // The time is real and only the waiting is cut short, so durations measured with this clock
    // stay true.
    Instant now() const override { return std::chrono::steady_clock::now(); }
    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration) override
    {
        // Kept so that a test can tell whether a hold was asked for: there is one entry after a
        // start with the agreement accepted earlier, and none after a first start.
        sleeps.push_back(duration);
        co_return;
    }
    std::vector<std::chrono::milliseconds> sleeps;
};

class LaunchFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resources are registered before the test body reads the agreement or builds an app.
        TessavaneDesktopApp::installEmbeddedResources();
        // Workers log while the main thread does, and a record already in flight may arrive after the observer is
        // removed: the lines live in a locked sink that outlives the test.
        m_logToken = AppLogger::addObserver([sink = m_logSink](const AppLogRecord& record) {
            std::lock_guard lock(sink->mutex);
            sink->lines.push_back(record.message);
        });
    }

    void TearDown() override { AppLogger::removeObserver(m_logToken); }

    // Builds the app from the fixture's members as they are now, so a test that wants its own
    // install services sets them before this call. Without an argument the bootstrap option stays
    // empty, and the app then opens its database at databasePath.
    std::unique_ptr<TessavaneDesktopApp> makeApp(ApplicationLaunchSession::Bootstrap bootstrap = {})
    {
        TessavaneDesktopAppOptions options;
        options.bootstrap = std::move(bootstrap);
        // Made from the same three values as the store in acceptTheAgreement, so that an
        // acceptance recorded there is found by the app.
        options.store = LicenseAcceptanceStore(defaults, std::string(64, 'e'), 10);
        options.clock = clock;
        // Counts and does not end the process, so a test goes on after a quit and can even quit a
        // second time.
        options.terminate = [this] { ++terminateCalls; };
        options.installServices = installServices;
        options.cameraBackend = cameras;
        return std::make_unique<TessavaneDesktopApp>(std::move(options));
    }

    // The agreement accepted at a previous start.
    void acceptTheAgreement()
    {
        // Recorded through the store and not by writing preference keys, so the entry has the form
        // that the app's own store reads.
        LicenseAcceptanceStore(defaults, std::string(64, 'e'), 10)
            .recordAcceptance(LicenseAgreement::current(), std::chrono::system_clock::now(), {});
    }

    // Shows the app; whether its ready content then loaded.
    static bool shownUntilReadyContentLoaded(TessavaneDesktopApp& app)
    {
        // The spy is attached before the window is shown, so a load that ends early is not missed.
        QSignalSpy loaded(app.window().launchRoot(), &DesktopLaunchRoot::readyContentLoaded);
        app.show();
        return waitFor([&] { return loaded.count() == 1; });
    }

    // A start with the agreement already accepted, once its ready content has loaded.
    std::unique_ptr<TessavaneDesktopApp> launchedWithTheAgreementAccepted()
    {
        acceptTheAgreement();
        auto app = makeApp();
        // ASSERT cannot be used in a function that returns a value. A load that does not come is
        // recorded as a failure, and the app is returned all the same.
        EXPECT_TRUE(shownUntilReadyContentLoaded(*app));
        return app;
    }

    // The log lines written so far.
    std::vector<std::string> logLines() const
    {
        // The result is a copy made under the lock, so iterators into it stay valid while workers
        // go on logging.
        std::lock_guard lock(m_logSink->mutex);
        return m_logSink->lines;
    }

    // The place below the temporary data home where the launched container keeps its database.
    // Tests that need an older, refused or half-swapped file put it here before the start.
    std::filesystem::path databasePath() const { return folder / "data" / "Tessavane" / "catalog.sqlite"; }

    // Polls for up to 10 seconds and keeps the event loop running meanwhile, without which the
    // launch would not move on. The result says whether the condition came true.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

    template <typename Widget> static Widget* visible(QWidget& root, const char* name)
    {
        // A hidden widget counts as absent and gives null, so the callers' waits and null checks
        // ask what is on screen and not what has been built. A widget inside a hidden parent is
        // not visible either.
        auto* widget = root.findChild<Widget*>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }

    static DesktopRootView* rootView(QWidget& window) { return visible<DesktopRootView>(window, "desktop.root"); }

    // Copies in the collection of the launched database.
    static std::int64_t collectionItemCount(const TessavaneDesktopApp& app)
    {
        // Counts through the running container's own database and not through a second connection,
        // so it can be called only once the launch has produced its dependencies.
        return CollectionStore(*app.launchSession().dependencies()->coreWiring().database()).collectionItemCount();
    }

    static void expectWindow(const QWidget& window, QSize size, QSize minimum)
    {
        EXPECT_EQ(window.size(), size);
        EXPECT_EQ(window.minimumSize(), minimum);
    }

    // Declared before the preferences whose file lies inside it, so it is created before them and
    // destroyed after them.
    testing::TemporaryDataHome folder;
    PreferenceStore defaults{folder / "config" / "defaults.json"};
    std::shared_ptr<InstantClock> clock = std::make_shared<InstantClock>();
    int terminateCalls = 0;
    // Stays unset unless a test assigns it, which has to happen before makeApp copies it into the
    // options.
    DesktopLaunchRoot::InstallServicesFactory installServices;
    // Shared by the fixture and the app, so a test can change the list of devices while the app is
    // running.
    std::shared_ptr<FileFedCameraBackend> cameras = std::make_shared<FileFedCameraBackend>();

private:
    struct LogSink {
        std::mutex mutex;
        std::vector<std::string> lines;
    };

    std::shared_ptr<LogSink> m_logSink = std::make_shared<LogSink>();
    int m_logToken = 0;
};

TEST_F(LaunchFlowTest, FirstStartShowsTheAgreementAndAcceptingOpensTheMainWindowOnANewDatabase)
{
    auto app = makeApp();
    ApplicationWindow& window = app->window();
    QSignalSpy loaded(window.launchRoot(), &DesktopLaunchRoot::readyContentLoaded);
    app->show();
    // A new preference file holds no acceptance, so the start stops at the review until the button
    // is pressed.
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::reviewingLicense; }));
    ASSERT_TRUE(waitFor([&] { return visible<QPushButton>(window, "license.accept") != nullptr; }));
    // The agreement has the narrow frame. The same window gets the wide one further down, once the
    // ready content has loaded.
    expectWindow(window, {800, 900}, {740, 800});
    const auto* agreement = window.findChild<QWidget*>("license.agreement");
    ASSERT_NE(agreement, nullptr);

    visible<QPushButton>(window, "license.accept")->click();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    ASSERT_NE(rootView(window), nullptr);
    // Compared by address: the root view has to act on the app's own workspace and not on a second
    // one.
    EXPECT_EQ(&rootView(window)->workspace(), &app->workspace());

    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    SQLiteDatabase& database = *app->launchSession().dependencies()->coreWiring().database();
    EXPECT_EQ(database.filePath(), databasePath());
    // A version other than 0 shows that the schema was set up and that the file is more than an
    // empty database.
    EXPECT_NE(database.schemaVersion(), 0);
    EXPECT_EQ(collectionItemCount(*app), 0);
    expectWindow(window, {1440, 900}, {1280, 800});
    // A first start asks for no hold, unlike a start with the agreement already accepted, which
    // asks for one.
    EXPECT_TRUE(clock->sleeps.empty());
    EXPECT_TRUE(app->launchSession().store().hasAcceptedCurrentAgreement());

    const std::vector<std::string> expected{"[Launch] opening database", "[Launch] migrations complete",
                                            "[Launch] catalog ready", "[Launch] collection ready",
                                            "[Launch] startup services ready"};
    const auto log = logLines();
    std::vector<std::string> milestones;
    // Other lines are dropped before the comparison, so just the five milestones count: one that
    // is repeated, lost or out of order fails, while a further log line between them does not.
    std::copy_if(log.begin(), log.end(), std::back_inserter(milestones), [&](const std::string& line) {
        return std::find(expected.begin(), expected.end(), line) != expected.end();
    });
    EXPECT_EQ(milestones, expected);
}

TEST_F(LaunchFlowTest, ASecondStartSkipsTheAgreementAndOpensWide)
{
    acceptTheAgreement();
    auto app = makeApp();
    // The window is wide before it is shown, so it does not jump from the agreement's size. Its
    // minimum is still 0 by 0 here and becomes 1280 by 800 in the course of the launch.
    expectWindow(app->window(), {1440, 900}, {0, 0});
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    // The history of phases is searched and not just the current one, so a review that came and
    // went between two polls would be found as well.
    EXPECT_EQ(std::count(app->launchSession().observedPhases().begin(), app->launchSession().observedPhases().end(),
                         Phase::reviewingLicense),
              0);
    // One hold was asked for, and the instant clock ended it at once.
    EXPECT_EQ(clock->sleeps.size(), 1u);
    expectWindow(app->window(), {1440, 900}, {1280, 800});
    EXPECT_NE(rootView(app->window()), nullptr);
}

TEST_F(LaunchFlowTest, TheFileMenusExportBackupAndRestoreAreEnabledOnceLaunchIsReady)
{
    acceptTheAgreement();
    auto app = makeApp();
    auto* menus = qobject_cast<DesktopMenuBar*>(app->window().menuBar());
    ASSERT_NE(menus, nullptr);
    // Looked at on both sides of the launch, because these commands need the launched container: a
    // menu enabled from the start would already fail in the first loop.
    const DesktopCommandID portable[] = {DesktopCommandID::exportCollection, DesktopCommandID::createBackup,
                                         DesktopCommandID::restoreBackup};
    for (const auto id : portable) {
        EXPECT_FALSE(menus->action(id)->isEnabled()) << "before launch";
    }
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    for (const auto id : portable) {
        EXPECT_TRUE(menus->action(id)->isEnabled()) << static_cast<int>(id);
    }
}

TEST_F(LaunchFlowTest, CtrlQAndTheFileMenusQuitEndTheApplicationFromTheScanPage)
{
    auto app = launchedWithTheAgreementAccepted();
    // Qt matches an application shortcut only while one of the application's windows is active.
    // The activation is therefore set by hand and taken back at the end of the test.
    QApplication::setActiveWindow(&app->window());
    app->workspace().showDestination(DesktopDestination::scanImport);
    QCoreApplication::processEvents();
    // The focus is put on a control inside the scan page, so the key press starts where a user
    // working on that page would make it and not at the window itself.
    QWidget* focused = app->window().centralWidget()->findChild<QWidget*>("scanImport.actions.chooseMultiple");
    ASSERT_NE(focused, nullptr);
    focused->setFocus();
    QCoreApplication::processEvents();

    // The key goes to the widget that really has the focus; the button is the fallback for when
    // there is none.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focused, Qt::Key_Q,
                    Qt::ControlModifier);
    EXPECT_EQ(terminateCalls, 1);
    auto* menus = qobject_cast<DesktopMenuBar*>(app->window().menuBar());
    ASSERT_NE(menus, nullptr);
    menus->action(DesktopCommandID::quit)->trigger();
    // From 1 to 2: the key and the menu command both reach the termination callback, each exactly
    // once.
    EXPECT_EQ(terminateCalls, 2);
    QApplication::setActiveWindow(nullptr);
}

TEST_F(LaunchFlowTest, CtrlQQuitsFromAModalSheetOverTheWindow)
{
    auto app = launchedWithTheAgreementAccepted();
    const auto purging = app->launchSession().dependencies()->rootServices().personalDataPurge;
    ASSERT_TRUE(purging);
    // A QPointer turns null when the sheet is deleted, so the check below also catches a sheet
    // that is already gone.
    QPointer<PersonalDataPurgeSheet> sheet = PersonalDataPurgeSheet::present(&app->window(), {*purging, nullptr, {}});
    // The test depends on this: a modal sheet blocks input to the window behind it, so the
    // shortcut has to work from within the sheet.
    ASSERT_TRUE(sheet && sheet->isModal());
    QApplication::setActiveWindow(sheet);
    QCoreApplication::processEvents();

    QTest::keyClick(sheet, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(terminateCalls, 1);
    sheet->close();
    QApplication::setActiveWindow(nullptr);
}

TEST_F(LaunchFlowTest, TheStoredMemoryUsageSettingReachesTheWorkspaceAndItsSidebar)
{
    std::filesystem::create_directories(databasePath().parent_path());
    {
        // The setting is written through a connection of its own, which is closed before the app
        // starts, so the app can get it only from the file.
        SQLiteDatabase database(databasePath());
        database.open();
        database.ensureSchema(AppDependencies::applicationVersion());
        // The settings are loaded, changed in one field and saved as a whole, so the other fields
        // keep the values they were loaded with.
        AppSettings settings = SettingsStore(database).loadSettings();
        settings.showMemoryUsage = true;
        SettingsStore(database).saveSettings(settings);
        database.close();
    }
    acceptTheAgreement();
    auto app = makeApp();
    QSignalSpy loaded(app->window().launchRoot(), &DesktopLaunchRoot::readyContentLoaded);
    // False before the start and true after it: the value is brought in by the launch and is not
    // the workspace's default.
    EXPECT_FALSE(app->workspace().showMemoryUsage());
    app->show();
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(app->workspace().showMemoryUsage());
    ASSERT_NE(rootView(app->window()), nullptr);
    EXPECT_NE(rootView(app->window())->sidebar().memoryChip(), nullptr);
    // The bell is the container's notice center control.
    EXPECT_NE(rootView(app->window())->sidebar().noticeBell()->control(), nullptr);

    // The menu bar acts on the same workspace: its shortcut command opens the sheet.
    auto* menus = qobject_cast<DesktopMenuBar*>(app->window().menuBar());
    ASSERT_NE(menus, nullptr);
    menus->action(DesktopCommandID::keyboardShortcuts)->trigger();
    EXPECT_TRUE(app->workspace().showKeyboardShortcuts());

    // Sheets show the banners of the workspace's feedback center.
    QDialog* sheet = rootView(app->window())->keyboardShortcutsSheet();
    ASSERT_NE(sheet, nullptr);
    const auto overlays = sheet->findChildren<UserActionFeedbackOverlay*>();
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays.front()->center(), &app->workspace().actionFeedback());
    sheet->reject();
}

TEST_F(LaunchFlowTest, TheContainerHoldsTheNoticesOfTheStorageRoot)
{
    acceptTheAgreement();
    AppNotice notice;
    notice.id = UUID::random();
    // The title differs in case from the one expected below, "required" against "Required", so the
    // check can tell the updated text from the stored one.
    notice.title = "Catalog required";
    notice.deduplicationKey = "catalog.required";
    testing::writeFile(folder / "data" / "Tessavane" / "VellorCatalog" / "notices.json",
                       AppNoticesFile::encode({notice}));
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    const auto& container = app->launchSession().dependencies();
    ASSERT_NE(container, nullptr);
    // Still one notice, so the evaluation has updated the stored entry and not added a second
    // beside it.
    ASSERT_EQ(container->coreWiring().notices()->notices().size(), 1u);
    // The stored notice is the one loaded from the file; the launch's release evaluation (no catalog installed)
    // has brought its content in line with the required-catalog notice, keeping its identity.
    EXPECT_EQ(container->coreWiring().notices()->notices()[0].id, notice.id);
    EXPECT_EQ(container->coreWiring().notices()->notices()[0].title, "Catalog Required");
    // A notice waiting in the list is not opened by the launch: no route is set.
    EXPECT_EQ(container->coreWiring().noticeRouter().route(), std::nullopt);
}

TEST_F(LaunchFlowTest, TheTrustManifestIsActivatedAfterTheMilestoneAndRefreshedOnceByTheDeferredWork)
{
    acceptTheAgreement();
    // The registration awaits a refresh of its own once the first has ended; only the deferred one is counted here.
    installServices = [](const AppDependencies& dependencies) {
        auto services = desktopInstallServices(dependencies);
        services.trustManifest = nullptr;
        return services;
    };
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    TrustManifestPublisher& trustManifest = app->launchSession().dependencies()->catalogWiring().trustManifest();
    // The shipped copy is valid; the refresh goes to the test environment's closed local port.
    ASSERT_TRUE(waitFor([&] { return trustManifest.snapshot().lastRefreshError.has_value(); }));
    const TrustManifestSnapshot& snapshot = trustManifest.snapshot();
    // The refresh has failed by now, and the bundled manifest is still the one in use.
    EXPECT_EQ(snapshot.source, "bundled");
    EXPECT_EQ(snapshot.publishedCatalogRelease, "r000000");
    // Either name will do, as the test needs only a refresh that ended in an error.
    EXPECT_TRUE(snapshot.lastRefreshError == "network" || snapshot.lastRefreshError == "offline");
    EXPECT_TRUE(trustManifest.coordinator().activationClaimed());

    const auto log = logLines();
    const auto milestone = std::find(log.begin(), log.end(), "[Launch] startup services ready");
    const auto loaded = std::find(log.begin(), log.end(), "trust.manifest.bundled.loaded release=r000000");
    const auto started = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("trust.manifest.refresh.started endpoint=", 0) == 0;
    });
    // The three iterators point into one copy of the log, so a smaller one means an earlier line:
    // first the milestone, then the bundled manifest, then the refresh.
    EXPECT_LT(milestone, loaded);
    EXPECT_LT(loaded, started);
    const auto refreshes = [this] {
        const auto lines = logLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("trust.manifest.refresh.started", 0) == 0;
        });
    };
    EXPECT_EQ(refreshes(), 1);

    // The activation is claimed already; going to the background opens the claim for the next one.
    app->window().launchRoot()->handleScenePhase(DesktopScenePhase::active);
    app->window().launchRoot()->handleScenePhase(DesktopScenePhase::background);
    EXPECT_FALSE(trustManifest.coordinator().activationClaimed());
    app->window().launchRoot()->handleScenePhase(DesktopScenePhase::active);
    EXPECT_TRUE(trustManifest.coordinator().activationClaimed());
    // The second refresh is awaited to its end, so that no fetch of this test is still under way
    // when the app goes.
    ASSERT_TRUE(waitFor([&] { return !trustManifest.coordinator().isRefreshing(); }));
    // Two and not three: the call with the active phase made while the claim was still held
    // started no refresh.
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(LaunchFlowTest, TheCloudSyncPageFollowsTheWindowsReturnFromMinimisedButNotAFocusChange)
{
    acceptTheAgreement();
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    ASSERT_TRUE(waitFor([&] { return rootView(app->window()) != nullptr; }));
    app->workspace().showDestination(DesktopDestination::cloudSync);
    // Checked without a wait, so the page has to be in place when showDestination returns.
    ASSERT_NE(qobject_cast<CloudSyncSettingsView*>(rootView(app->window())->detailColumn().rootPage()), nullptr);
    QSignalSpy returns(app->launchSession().dependencies()->cloudSyncWiring().windowActivation().get(),
                       &WindowActivation::becameActive);
    // A bare activation event is what a change of focus between windows brings. The window was
    // neither hidden nor minimised before it, so it must not count as a return.
    QEvent focus(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&app->window(), &focus);
    EXPECT_EQ(returns.count(), 0);
    app->window().showMinimized();
    app->window().showNormal();
    // Minimising gives no signal and restoring gives one, so a single return is counted for the
    // pair.
    EXPECT_EQ(returns.count(), 1);
}

TEST_F(LaunchFlowTest, AConfiguredCatalogChannelIsInstalledBeforeTheDeferredReleaseEvaluation)
{
    // A channel on disk offering one full release, its package beside it.
    const auto channel = folder / "channel";
    testing::writeVellorCatalog(folder / "source" / "catalog.sqlite", "r000123");
    // The bytes are read once and used twice, for the package and for the catalog's checksum, so
    // the two cannot disagree.
    const std::string catalogBytes = testing::readFile(folder / "source" / "catalog.sqlite");
    // One entry is stored as it is and the other is deflated, so installing has to read both
    // kinds.
    testing::ZipPackageWriter()
        .stored("manifest.json", R"({"schemaVersion":1,"release":"r000123","catalogId":"tessavane-kit"})")
        .deflated("catalog.sqlite", catalogBytes)
        .write(channel / "r000123.zip");
    // The artifact is a bare file name and has to be found beside the channel file. There are two
    // checksums because there are two stages: one is of the zip as it is fetched, the other of the
    // catalog once it is unpacked.
    const nlohmann::json document = {{"schemaVersion", 1},
                                     {"catalogId", "tessavane-kit"},
                                     {"releases",
                                      {{{"release", "r000123"},
                                        {"artifact", "r000123.zip"},
                                        {"packageSHA256", Checksum::sha256File(channel / "r000123.zip")},
                                        {"catalogSHA256", Checksum::sha256(catalogBytes)}}}}};
    testing::writeFile(channel / "stable.json", document.dump());
    // Declared before the app, so the channel is configured when the app is built and stays so
    // until after the app is gone.
    testing::ScopedEnvironmentVariable configured("TESSAVANE_CATALOG_MANIFEST_URL",
                                                  "file://" + (channel / "stable.json").string());

    acceptTheAgreement();
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    const auto container = app->launchSession().dependencies();
    ASSERT_TRUE(container);
    // Only the evaluation that follows the channel refresh can see a release installed.
    ASSERT_TRUE(waitFor(
        [&] { return container->catalogWiring().catalogRelease().controller().installedRelease() == "r000123"; }));

    EXPECT_EQ(container->catalogWiring().catalogDistribution().lastOutcome(),
              CatalogRefreshOutcome::installed("r000123"));
    // The start made a new database without a catalog, so the two cards counted here come from the
    // installed release.
    EXPECT_EQ(CatalogStore(*container->coreWiring().database()).catalogCounts().cards, 2);
    EXPECT_EQ(container->catalogWiring().catalogRelease().phase().kind(), CatalogReleasePhase::Kind::current);
    EXPECT_TRUE(
        std::filesystem::exists(CatalogDistributionPaths::currentCatalog(container->coreWiring().storageRoot())));
    // Staging serves the installation alone. Afterwards the current catalog is there and the
    // staging directory is not.
    EXPECT_FALSE(
        std::filesystem::exists(CatalogDistributionPaths::stagingDirectory(container->coreWiring().storageRoot())));

    // The home page, shown since the start, turns to the dashboard without being left.
    auto* root = rootView(app->window());
    ASSERT_NE(root, nullptr);
    auto* home = root->findChild<DesktopHomeView*>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(waitFor([&] { return home->dashboardBlock() != nullptr; }));
    const auto log = logLines();
    // A count of 1 shows that the evaluations following the refresh did not install the same
    // release again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "catalog.channel.installed release=r000123"), 1);
}

TEST_F(LaunchFlowTest, TheNoticeSheetsRetryStartsTheReleaseControllersDownload)
{
    acceptTheAgreement();
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    // Not const, because the pointer is reset at the end: as long as the test holds a reference,
    // the container cannot go with the app.
    auto container = app->launchSession().dependencies();
    CatalogReleaseController& controller = container->catalogWiring().catalogRelease().controller();
    // The deferred work (its channel refresh declines a download while it runs) and the refresh have ended, and the
    // evaluation has left a phase that offers the shipped release.
    ASSERT_TRUE(waitFor([&] { return app->launchSession().hasFinishedDeferredWork(); }));
    ASSERT_TRUE(waitFor([&] {
        return container->catalogWiring().trustManifest().snapshot().lastRefreshError.has_value() &&
               controller.phase().offer();
    }));
    // An evaluation the refresh queued may still be checking; Retry is offered once it has settled.
    QCoro::waitFor(container->catalogWiring().catalogRelease().evaluate());
    // Looked at again, since the evaluation just awaited may have changed the phase that the wait
    // above saw.
    ASSERT_TRUE(controller.phase().offer());
    // The failed phase is made up and applied to the notices alone, while the controller stays in
    // its offering phase. That gives a notice with a retry without having to let a real download
    // fail first.
    container->coreWiring().notices()->apply(
        CatalogNoticePlan::make(CatalogReleasePhase::failed(CatalogReleaseFailure::Kind::network, std::nullopt),
                                controller.allowsDirectDownload()),
        Timestamp(std::chrono::system_clock::now()));
    // Copied out of the list, so the sheet's notice does not change when a later phase updates the
    // notices in the center.
    const auto notice = *std::find_if(container->coreWiring().notices()->notices().begin(),
                                      container->coreWiring().notices()->notices().end(),
                                      [](const AppNotice& candidate) { return candidate.offersCatalogRetry; });

    int closes = 0;
    auto sheet = std::make_unique<NoticeDetailView>(notice, nullptr, &container->coreWiring().noticeRouter(),
                                                    &container->noticeReleaseActions(), [&closes] { ++closes; });
    sheet->show();
    QPushButton* retry = nullptr;
    // Picked by its text among the visible buttons, as a user could not press a hidden one.
    for (auto* button : sheet->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text() == "Retry") {
            retry = button;
        }
    }
    ASSERT_NE(retry, nullptr);
    retry->click();
    // The click does both before it returns: it closes the sheet through the callback and starts
    // the download. That is why none of these three checks waits.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(controller.isDownloadRunning());
    EXPECT_EQ(controller.phase().kind(), CatalogReleasePhase::Kind::downloading);
    // The shipped release is nowhere to be had here: the run ends in a failure phase, or is cancelled with the app.
    waitFor([&] { return !controller.isDownloadRunning(); });

    // Quitting now, with the evaluations the failure queued still running, lets the container go at once: no step
    // holding it is left awaiting a job the quit refused.
    sheet.reset();
    // The sheet has gone first because it was given pointers into the container. Now the test
    // drops its own reference, so that the app's end can also be the container's.
    container.reset();
    app.reset();
    const auto log = logLines();
    // This line tells of a shutdown that gave up waiting, so a count of 0 shows that no launch
    // step had to be left behind.
    EXPECT_EQ(std::count(log.begin(), log.end(), "[Shutdown] the launch step in flight did not end in time"), 0);
}

TEST_F(LaunchFlowTest, TheSupportContactScreenReplacesTheWorkspaceUntilAnswered)
{
    for (const char* key : {DesktopInstallIdentityStore::idKey, DesktopInstallIdentityStore::onboardingCompleteKey,
                            DesktopInstallIdentityStore::registrationKey, DesktopInstallIdentityStore::emailKey,
                            DesktopInstallIdentityStore::emailSyncKey}) {
        // These keys are in the standard store and not in the fixture's preference file, so an
        // earlier answer could still be there and keep the contact screen from appearing.
        PreferenceStore::standard().remove(key);
    }
    testing::RecordedRegistrationService service;
    testing::MemorySecretStore secrets;
    auto manifest = std::make_shared<testing::FixedManifestSource>(
        DesktopInstallManifestEndpoint{"https://register.example.test/v1/installations"});
    // The lambda refers to the test's locals. They are declared before the app and so outlive it,
    // and the factory is set before makeApp copies it.
    installServices = [&](const AppDependencies&) {
        return DesktopInstallServices{manifest, service.client(), secrets.store(), {"1.4.2", "57", "12.0.0"}};
    };
    acceptTheAgreement();
    auto app = makeApp();
    ApplicationWindow& window = app->window();
    QSignalSpy loaded(window.launchRoot(), &DesktopLaunchRoot::readyContentLoaded);
    app->show();
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(window, "desktop.support_contact") != nullptr; }));
    EXPECT_EQ(rootView(window), nullptr);
    // Loading does not wait for the answer: the signal arrives while the contact screen is still
    // up and Continue has not been pressed.
    ASSERT_TRUE(waitFor([&] { return loaded.count() == 1; }));

    // Continue is pressed with nothing filled in, and the workspace has to open all the same.
    visible<QPushButton>(window, "desktop.support_contact_continue")->click();
    ASSERT_TRUE(waitFor([&] { return rootView(window) != nullptr; }));
    EXPECT_EQ(collectionItemCount(*app), 0);
    EXPECT_EQ(visible<QWidget>(window, "desktop.support_contact"), nullptr);
    // The counts are exact, two requests and three manifest refreshes over the whole run, so a
    // repeated registration or one manifest read too many would show up here.
    ASSERT_TRUE(waitFor([&] { return service.requests.size() == 2; }));
    EXPECT_EQ(manifest->refreshes, 3);
}

TEST_F(LaunchFlowTest, DecliningShowsTheDeclinedStateAndEndsTheApplication)
{
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return visible<QPushButton>(app->window(), "license.decline") != nullptr; }));
    visible<QPushButton>(app->window(), "license.decline")->click();

    // Phase and counter are checked straight after the click, so declining has to take effect
    // within it. Only the screen that reports it is awaited.
    EXPECT_EQ(app->launchSession().phase(), Phase::licenseDeclined);
    EXPECT_EQ(terminateCalls, 1);
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(app->window(), "license.declined") != nullptr; }));
    expectWindow(app->window(), {800, 900}, {740, 800});
    // The database is not opened before the agreement is accepted, so declining leaves no file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(databasePath()));
}

TEST_F(LaunchFlowTest, ARefusedDatabaseShowsTheFailureScreenAndRetryRecovers)
{
    std::filesystem::create_directories(databasePath().parent_path());
    {
        SQLiteDatabase foreign(databasePath());
        foreign.open();
        // A schema version the application does not know makes the launch refuse the file. The
        // connection ends with this block, before the app opens the same file.
        foreign.setSchemaVersion(987654);
    }
    acceptTheAgreement();
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return visible<QPushButton>(app->window(), "launch.failure.retry") != nullptr; }));
    EXPECT_EQ(app->launchSession().phase(), Phase::failed);
    const auto log = logLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        // Matched by its beginning, since the text after the colon depends on the error.
        return line.rfind("[Launch] initialization failed: ", 0) == 0;
    }));

    // Retry runs the bootstrap again on the same path, so the refused file has to be out of the
    // way first or the second attempt would meet it too.
    std::filesystem::remove(databasePath());
    visible<QPushButton>(app->window(), "launch.failure.retry")->click();
    ASSERT_TRUE(waitFor([&] { return rootView(app->window()) != nullptr; }));
    // Two attempts: the refused one and the retry.
    EXPECT_EQ(app->launchSession().personalBootstrapCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
}

TEST_F(LaunchFlowTest, ALaunchAfterAnInterruptedCatalogSwapBringsThePreviousCatalogBack)
{
    // The files a swap killed after its rename leaves: a new catalog without the copy under the live name, the old
    // catalog with it as the previous file, and the swap's mark.
    const auto previousPath = databasePath().parent_path() / "catalog-prev.sqlite";
    std::filesystem::create_directories(databasePath().parent_path());
    {
        SQLiteDatabase previous(previousPath);
        previous.open();
        previous.ensureSchema(AppDependencies::applicationVersion());
        // Foreign keys are off because the card names the set "set.user.kept", for which no row is
        // inserted. With the check on, SQLite could refuse the card.
        previous.execute("PRAGMA foreign_keys = OFF;"
                         "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, created_at, "
                         "updated_at) VALUES ('card.user.kept', 'user', 'kept', 'set.user.kept', 'Kept', "
                         "'2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');"
                         "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) VALUES "
                         "('item-kept', 'card.user.kept', 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z');");
        previous.close();
    }
    // The live file starts as a copy of the previous one and is then emptied. Both have the same
    // schema, but the previous file holds one card and one collection item and the live file holds
    // none.
    std::filesystem::copy_file(previousPath, databasePath());
    {
        SQLiteDatabase live(databasePath());
        live.open();
        live.execute("DELETE FROM collection_items; DELETE FROM cards;");
        live.close();
    }
    // The path is asked of the store, so the mark lies where the recovery looks for it. The file
    // stays empty, as its presence is the mark.
    const auto markPath = CatalogSnapshotStore::swapInProgressMarkPath(databasePath());
    std::ofstream(markPath).close();

    const auto app = launchedWithTheAgreementAccepted();
    ASSERT_NE(rootView(app->window()), nullptr);
    // One item shows that the previous catalog is back under the live name; the emptied file would
    // give 0.
    EXPECT_EQ(collectionItemCount(*app), 1);
    // File and mark are both gone, so the next start has no swap left to undo.
    EXPECT_FALSE(std::filesystem::exists(previousPath));
    EXPECT_FALSE(std::filesystem::exists(markPath));
}

TEST_F(LaunchFlowTest, ALaunchAfterARestoreStoppedBeforeItsSwitchDropsEverythingItStaged)
{
    // The files a restore stopped before its mark leaves beside the untouched live data: whole copies of a
    // collection and its pictures.
    const auto root = databasePath().parent_path();
    std::filesystem::create_directories(root);
    {
        SQLiteDatabase live(databasePath());
        live.open();
        live.ensureSchema(AppDependencies::applicationVersion());
        live.close();
    }
    // Two of these are databases beside the live one, and the third is a picture deep in a folder
    // of its own. Single files and a whole directory tree are thus both covered.
    const std::filesystem::path staged[] = {root / "catalog.restore-staged.sqlite",
                                            root / "catalog.restore-backup.sqlite",
                                            root / ".restore-staged" / "Images" / "Collection" / "a" / "front.jpg"};
    for (const auto& file : staged) {
        std::filesystem::create_directories(file.parent_path());
        // Each file, even the picture, is simply a copy of the database, since the test checks
        // their removal and not what they hold.
        std::filesystem::copy_file(databasePath(), file);
    }

    const auto app = launchedWithTheAgreementAccepted();
    ASSERT_NE(rootView(app->window()), nullptr);
    for (const auto& file : staged) {
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    // The loop has asked only for the picture; this makes sure that the folders around it are gone
    // as well.
    EXPECT_FALSE(std::filesystem::exists(root / ".restore-staged"));
    // The clearing has to stop at the staged names and leave the live database where it is.
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
}

TEST_F(LaunchFlowTest, AFailingBootstrapClosureShowsTheFailureScreen)
{
    acceptTheAgreement();
    int calls = 0;
    auto app = makeApp([&]() -> QCoro::Task<std::shared_ptr<AppDependencies>> {
        // The first call throws inside the coroutine, so the error reaches the launch when it
        // awaits the task. The second call goes on to the real bootstrap.
        if (++calls == 1) {
            throw AppError::database("Database is not open");
        }
        co_return co_await AppDependencies::bootstrap(true);
    });
    app->show();
    ASSERT_TRUE(waitFor([&] { return visible<QWidget>(app->window(), "launch.failure") != nullptr; }));
    visible<QPushButton>(app->window(), "launch.failure.retry")->click();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    // Exactly two calls: the failing one and the retry, with no attempt that the launch made
    // unasked.
    EXPECT_EQ(calls, 2);
}

TEST_F(LaunchFlowTest, TheContainerWatchesMemoryAndHidingTheWindowReclaimsAtTheBackgroundLevel)
{
    acceptTheAgreement();
    auto app = makeApp();
    ASSERT_TRUE(shownUntilReadyContentLoaded(*app));
    const auto container = app->launchSession().dependencies();
    ASSERT_TRUE(container);
    const auto log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "[Memory] monitor started platform=Linux"), log.end());

    // The compressed and decoded image caches, the URL cache, the kept pricing ledger, the main database's
    // connection, the feature generation, the card recognition, the visual card index, the two artwork prefetches,
    // the scan queue and, from the deferred launch work on, the camera.
    ASSERT_TRUE(waitFor([&] { return container->memoryDiagnosticsSnapshot().registeredParticipantCount == 12; }));
    // The two image caches and the two prefetches are counted separately, which makes the 12
    // above. This snapshot belongs to the present moment, so the check after the reclaim takes a
    // new one.
    const MemoryDiagnosticsSnapshot snapshot = container->memoryDiagnosticsSnapshot();
    EXPECT_EQ(snapshot.platform, MemoryPlatform::desktop);
    EXPECT_TRUE(snapshot.application.sampleAvailable);
    // Nothing has been reclaimed before the window is hidden, so the effect seen below comes from
    // hiding it.
    EXPECT_FALSE(snapshot.lastReclaim);

    app->window().hide();
    ASSERT_TRUE(waitFor([&] { return container->coreWiring().memory().lastReclaimEffect().has_value(); }));
    EXPECT_EQ(container->coreWiring().memory().lastReclaimEffect()->level, MemoryReclaimLevel::background);
    // Only the main database's connection and the idle camera had something to let go.
    EXPECT_EQ(
        container->coreWiring().memory().lastCleanupRecord()->reports,
        (std::vector<std::string>{"sqlite-connection:sqlite-connection-released", "desktop-camera:camera-inactive"}));
    // The diagnostics and the memory service have to report the same reclaim, and not each its
    // own.
    EXPECT_EQ(container->memoryDiagnosticsSnapshot().lastReclaim, container->coreWiring().memory().lastReclaimEffect());
}

TEST_F(LaunchFlowTest, TheCamerasAreWatchedFromTheStartAndTheCaptureServiceJoinsMemoryManagement)
{
    acceptTheAgreement();
    // Set before the app is built, as the capture service is asked for its devices below before
    // the window is even shown.
    cameras->setDevices({CameraDevice{"cam-1", "Webcam", true, CameraDeviceKind::external}});
    auto app = makeApp();
    // The shared services exist from the building of the app until its end, not just while the
    // window is shown. The last check of this test looks at the other end of that span.
    ASSERT_NE(DesktopCameraServices::shared(), nullptr);
    DesktopCameraCaptureService& capture = DesktopCameraServices::shared()->capture();
    ASSERT_EQ(capture.devices().size(), 1U);

    ASSERT_TRUE(shownUntilReadyContentLoaded(*app));
    const auto container = app->launchSession().dependencies();
    ASSERT_TRUE(waitFor([&] { return container->memoryDiagnosticsSnapshot().registeredParticipantCount == 12; }));

    // Becoming active again reads the devices anew.
    cameras->setDevicesChangedHandler({});
    // The handler for changes has just been cleared, so the second camera is not announced. The
    // capture service can learn of it only by asking again, which is what the next call must make
    // it do.
    cameras->setDevices({CameraDevice{"cam-1", "Webcam", true, CameraDeviceKind::external},
                         CameraDevice{"cam-2", "Desk", true, CameraDeviceKind::external}});
    capture.handleSceneBecameActive();
    EXPECT_EQ(capture.devices().size(), 2U);

    app.reset();
    EXPECT_EQ(DesktopCameraServices::shared(), nullptr);
}

TEST_F(LaunchFlowTest, TheContainerHoldsOneEnglishCatalogSourceOnTheSharedTCGdexScheduler)
{
    acceptTheAgreement();
    auto app = makeApp();
    ASSERT_TRUE(shownUntilReadyContentLoaded(*app));
    const auto container = app->launchSession().dependencies();
    ASSERT_TRUE(container);

    const auto& provider = container->coreWiring().catalogProvider();
    ASSERT_TRUE(provider);
    // This compares the provider objects themselves, so a second provider with an equal
    // configuration would fail.
    EXPECT_EQ(provider->inner(), container->coreWiring().tcgdexProvider());
    EXPECT_EQ(provider->sourceName(), "tcgdex");
    EXPECT_EQ(provider->catalogLanguage(), CatalogLanguage::english);
    EXPECT_TRUE(provider->currentMetricsSummary().starts_with("[TCGdex] Request metrics"));
    const auto& source = *container->coreWiring().tcgdexProvider();
    EXPECT_EQ(source.configuration(), TCGdexConfiguration::production(ProductBrand::httpUserAgent()));
    // The client for card data and the one for pictures are both held against the same scheduler
    // object, so their requests are scheduled together and not side by side.
    EXPECT_EQ(source.client().scheduler(), container->coreWiring().tcgdexScheduler());
    EXPECT_EQ(container->coreWiring().tcgdexAssets()->scheduler(), container->coreWiring().tcgdexScheduler());
    EXPECT_EQ(container->coreWiring().tcgdexScheduler()->configuration().userAgent, ProductBrand::httpUserAgent());
}

TEST_F(LaunchFlowTest, CardPicturesLoadThroughTheContainersImageCaches)
{
    acceptTheAgreement();
    auto app = makeApp();
    ASSERT_TRUE(shownUntilReadyContentLoaded(*app));
    const auto container = app->launchSession().dependencies();
    ASSERT_TRUE(container && container->artworkWiring().artworkLoading());

    EXPECT_EQ(CatalogImageLoading::current(), container->artworkWiring().artworkLoading());
    // Created through the installed factory, as a screen would do it, and owned by the test. The
    // cast then tells which kind of view the launch has installed.
    const std::unique_ptr<CardArtworkView> view(CardArtworkViewFactory::current()->create(nullptr));
    EXPECT_NE(dynamic_cast<CatalogImageView*>(view.get()), nullptr);
    // Loader and factory are global and would outlast this test. Clearing them keeps later tests
    // from finding a loader that belongs to this container.
    CatalogImageLoading::install(nullptr);
    CardArtworkViewFactory::install(nullptr);
}

TEST_F(LaunchFlowTest, QuittingDuringTheDeferredManifestFetchEndsTheFetchBeforeTheContainerGoes)
{
    acceptTheAgreement();
    // Declared before the app, so the port is still there after the app has been reset and can be
    // asked what became of its connection.
    const testing::SilentLoopbackPort silent;
    const testing::ScopedEnvironmentVariable manifestURL(
        "TESSAVANE_TRUST_MANIFEST_URL", "https://127.0.0.1:" + std::to_string(silent.port()) + "/manifest.json");
    auto app = makeApp();
    app->show();
    ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
    TrustManifestPublisher& trustManifest = app->launchSession().dependencies()->catalogWiring().trustManifest();
    // The deferred work's refresh waits on a handshake the port never answers (for 30 s, its time-out).
    ASSERT_TRUE(waitFor([&] { return trustManifest.coordinator().isRefreshing(); }));
    const auto started = [this] {
        const auto lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("trust.manifest.refresh.started endpoint=https://127.0.0.1:", 0) == 0;
        });
    };
    ASSERT_TRUE(waitFor(started));
    // The refresh is marked as running and logged before the network is reached. Waiting for the
    // connection as well makes sure that there is a fetch in progress to be ended.
    ASSERT_TRUE(waitFor([&] { return silent.connectionWaiting(); }));

    // A weak reference does not keep the container alive, so it can show whether resetting the app
    // has released the last owner.
    const std::weak_ptr<AppDependencies> container = app->launchSession().dependencies();
    app.reset();

    // The container went with the application, nothing of its launch work holding it, and it cancelled the fetch
    // and waited for its worker: the connection is closed by the time it is gone.
    EXPECT_TRUE(container.expired());
    EXPECT_TRUE(silent.firstConnectionClosed());
}

} // namespace
} // namespace tessavane
