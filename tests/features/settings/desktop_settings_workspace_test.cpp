/*
 * Opens the desktop settings page over a temporary catalog database and checks its categories, its
 * readability in both appearances and the path of each edit. The page takes its category from the
 * shared workspace and writes the user's choice back to it, while edits go through a model that
 * comes into being only once the page is shown. Several tests therefore act before and after
 * opening to compare the two states. The model changes at once but the database is written later,
 * so stored values are waited for.
 */
#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_sidebar.h"
#include "desktop/desktop_workspace.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_settings_view.h"
#include "features/install/desktop_support_email_settings_section.h"
#include "features/memory/empty_memory_source.h"
#include "features/memory/memory_diagnostics_view.h"
#include "features/memory/memory_diagnostics_view_model.h"
#include "features/settings/desktop_settings_workspace.h"
#include "features/settings/settings_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/preferences/preference_store.h"
#include "services/camera/camera_availability_monitor.h"
#include "services/camera/file_fed_camera_backend.h"
#include "services/install/memory_secret_store.h"
#include "support/appearance_switches.h"
#include "support/drawn_contrast.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/theme_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Keeps the database, the notifications and the workspace that a page works on, so a test can
// change them behind the page or read what it has saved.
class DesktopSettingsWorkspaceTest : public ::testing::Test {
protected:
    DesktopSettingsWorkspaceTest()
    {
        // The members are complete before this body runs; the schema must be there before the
        // catalog rows are added.
        database->open();
        database->ensureSchema("1.0.0");
        testing::fillSmallCatalog(*database);
    }

    // The install services of an offline computer: every telemetry request fails.
    DesktopInstallServices offlineInstall()
    {
        // The request function throws instead of answering, so no test reaches the network, and
        // the secrets stay in the fixture's memory store.
        return {nullptr,
                DesktopInstallTelemetryClient(
                    [](const HTTPRequest&) -> HTTPResponse { throw std::runtime_error("offline"); }),
                secrets.store(),
                {"1.4.2", "57", "12.0.0"}};
    }

    DesktopSettingsServices services()
    {
        DesktopSettingsServices made;
        made.model.database = database;
        // The card store posts to the shared centre while the page gets the fixture's own below,
        // which keeps the store's posts apart from the ones a test sends to the page.
        made.model.store = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
        made.model.storageRoot = root.path();
        made.memoryDiagnostics = std::make_shared<testing::EmptyMemorySource>();
        made.notifications = &notifications;
        return made;
    }

    std::unique_ptr<DesktopSettingsWorkspace> makePage(DesktopSettingsServices made)
    {
        // The page is sized but not shown, so it has no model yet; a test that needs one calls
        // open.
        auto page = std::make_unique<DesktopSettingsWorkspace>(workspace, std::move(made));
        page->resize(1100, 800);
        return page;
    }

    // Shows the page and waits for its first load.
    void open(DesktopSettingsWorkspace& page)
    {
        // The spy has to exist before show(), or a signal sent during showing would be missed and
        // the wait would run out.
        QSignalSpy started(&page, &DesktopSettingsWorkspace::started);
        page.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() > 0; }, 10000));
    }

    void click(DesktopSettingsWorkspace& page, const char* name)
    {
        auto* button = page.findChild<QPushButton*>(name);
        // Ends this helper on a missing button, so the null pointer is not clicked; the name in
        // the message tells which one was looked for.
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Reads the saved row through a store of its own, not through the page's model. It is empty as
    // long as the key has not been saved.
    std::optional<std::string> stored(std::string_view key) { return SettingsStore(*database).setting(key); }

    testing::MemorySecretStore secrets;
    NotificationCenter notifications;
    testing::TemporaryDirectory root;
    // The path lies inside root, which is therefore declared above it.
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(root / "catalog.sqlite");
    // Starts at the settings destination, which the root view test relies on to find the settings
    // page.
    DesktopWorkspace workspace{DesktopDestination::settings};
};

TEST_F(DesktopSettingsWorkspaceTest, TheSidebarListsTheElevenCategoriesInOrderAndOnlyTheirIdentifiersName)
{
    const auto page = makePage(services());
    std::vector<QString> names;
    // Takes every button in the sidebar, so the one comparison below covers names, order and
    // number: an extra button fails it too.
    for (auto* button : page->sidebar()->findChildren<QPushButton*>()) {
        names.push_back(button->objectName());
    }
    const std::vector<QString> expected{
        "settings.category.general",  "settings.category.collection", "settings.category.scanner",
        "settings.category.camera",   "settings.category.condition",  "settings.category.pricing",
        "settings.category.cloud",    "settings.category.catalog",    "settings.category.iPhoneCatalog",
        "settings.category.advanced", "settings.category.developer"};
    EXPECT_EQ(names, expected);
    // Each category must come back from its own text, so a value written as text can be read
    // again.
    for (const auto category : allDesktopSettingsCategories) {
        EXPECT_EQ(desktopSettingsCategoryFromString(toString(category)), category);
    }
    // Names are matched exactly: a capital letter, a different case inside the word or a trailing
    // space is enough to be refused.
    for (const char* text : {"General", "iphoneCatalog", "", "developer "}) {
        EXPECT_FALSE(desktopSettingsCategoryFromString(text)) << text;
    }
}

TEST_F(DesktopSettingsWorkspaceTest, EveryCategoryRowReadsAgainstItsBackgroundAfterEachAppearanceSwitch)
{
    // Keeps the preferences in the temporary folder, so switching the appearance leaves the user's
    // own settings alone.
    PreferenceStore defaults(root / "defaults.json");
    ThemeController theme(defaults, nullptr);
    const auto page = makePage(services());
    open(*page);
    // Dark comes twice, so it is also checked after a return from light, where a row that kept its
    // old colours would show.
    for (const auto appearance : {AppAppearance::dark, AppAppearance::light, AppAppearance::dark}) {
        theme.setAppearance(appearance);
        // Lets the rows take on the new appearance before their colours are measured.
        QApplication::processEvents();
        for (auto* row : page->sidebar()->findChildren<QPushButton*>()) {
            // The row of the chosen category is left out; only unselected rows are measured.
            if (row->isChecked()) {
                continue;
            }
            // Measures the colours as drawn, not those of the palette, so a style that overrides
            // the palette is covered too.
            const auto drawn = testing::drawnColours(*row);

            EXPECT_GE(drawn.contrast(), 4.5)
                << row->objectName().toStdString() << " in " << storedText(appearance) << ": "
                << drawn.ink.name().toStdString() << " on " << drawn.background.name().toStdString();
        }
    }
}

TEST_F(DesktopSettingsWorkspaceTest, EveryLinkAndCaptionOfGeneralReadsAfterEachAppearanceSwitch)
{
    PreferenceStore defaults(root / "defaults.json");
    ThemeController theme(defaults, nullptr);
    auto made = services();
    // With the install services the page also holds the support contact section, so its labels are
    // measured along with the others.
    made.install = offlineInstall();
    const auto page = makePage(std::move(made));
    open(*page);
    testing::afterEachAppearanceSwitch(theme, AppAppearance::dark, [&](AppAppearance appearance) {
        int links = 0;
        for (auto* label : page->findChildren<QLabel*>()) {
            // Hidden, empty or tiny labels draw no text that could be measured.
            if (!label->isVisibleTo(page.get()) || label->text().isEmpty() || label->width() < 4 ||
                label->height() < 4) {
                continue;
            }
            links += label->text().contains(QStringLiteral("<a ")) ? 1 : 0;
            const auto drawn = testing::drawnColours(*label);
            EXPECT_GE(drawn.contrast(), 4.5)
                << label->objectName().toStdString() << " \"" << label->text().left(40).toStdString() << "\" in "
                << storedText(appearance) << ": " << drawn.ink.name().toStdString() << " on "
                << drawn.background.name().toStdString();
        }
        // Guards against an empty pass: if the link labels were missing or hidden, the loop alone
        // would raise no failure.
        EXPECT_GE(links, 1) << storedText(appearance);
    });
}

TEST_F(DesktopSettingsWorkspaceTest, EveryTextOfEveryCategoryReadsAsDrawnInBothAppearancesAfterEachSwitch)
{
    PreferenceStore defaults(root / "defaults.json");
    ThemeController theme(defaults, nullptr);
    const auto page = makePage(services());
    open(*page);
    for (const auto category : allDesktopSettingsCategories) {
        // The category is changed through the workspace, and the page follows it without a click.
        workspace.setSettingsCategory(category);
        QApplication::processEvents();
        testing::afterEachAppearanceSwitch(theme, AppAppearance::light, [&](AppAppearance appearance) {
            // Comparing with an empty list, and not just testing for emptiness, makes a failure
            // print the texts that cannot be read.
            EXPECT_EQ(testing::unreadableTexts(*page), std::vector<std::string>{})
                << toString(category) << " in " << storedText(appearance);
        });
    }
}

TEST_F(DesktopSettingsWorkspaceTest, ThePageFollowsTheWorkspacesCategoryAndWritesTheUsersChoiceBack)
{
    // Set before the page exists, so the page has to pick the category up at construction or on
    // its first show, not from a change signal.
    workspace.setSettingsCategory(DesktopSettingsCategory::catalog);
    const auto page = makePage(services());
    open(*page);
    EXPECT_EQ(page->category(), DesktopSettingsCategory::catalog);
    EXPECT_NE(page->findChild<QPushButton*>("settings.catalog.check"), nullptr);

    // From here the two directions are checked in turn: a click reaches the workspace, then a
    // change in the workspace reaches the page and its checked row.
    click(*page, "settings.category.pricing");
    EXPECT_EQ(workspace.settingsCategory(), DesktopSettingsCategory::pricing);
    workspace.setSettingsCategory(DesktopSettingsCategory::developer);
    EXPECT_EQ(page->category(), DesktopSettingsCategory::developer);
    EXPECT_TRUE(page->findChild<QPushButton*>("settings.category.developer")->isChecked());

    // Clicking the row already chosen changes nothing.
    QSignalSpy changes(&workspace, &DesktopWorkspace::settingsCategoryChanged);
    // The spy was attached after the earlier changes, so its count covers this click alone.
    click(*page, "settings.category.developer");
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(DesktopSettingsWorkspaceTest, EachCatalogReplacementWhileShownReloadsTheModel)
{
    const auto page = makePage(services());
    open(*page);
    // Written past the model, straight into the database, so GBP can reach the model only if the
    // notification makes it load again.
    SettingsStore(*database).setSetting("preferred_currency", "GBP");
    notifications.post(NotificationName::catalogStoreDidReplace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model()->settings().preferredCurrency == "GBP"; }, 10000));

    // Hidden, the page hears nothing.
    page->hide();
    SettingsStore(*database).setSetting("preferred_currency", "CAD");
    notifications.post(NotificationName::catalogStoreDidReplace);
    // Attached after the post sent while the page was hidden, so the reload counted here is the
    // one that showing the page brings.
    QSignalSpy reloaded(page->model(), &SettingsViewModel::settingsChanged);
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloaded.count() > 0; }, 10000));
    EXPECT_EQ(page->model()->settings().preferredCurrency, "CAD");
}

TEST_F(DesktopSettingsWorkspaceTest, ChoosingNotToSaveConditionPhotosStoresNeverAtOnce)
{
    workspace.setSettingsCategory(DesktopSettingsCategory::condition);
    const auto page = makePage(services());
    open(*page);
    auto* picker = page->findChild<TzDesktopSettingsPickerRow*>("settings.condition.savePhotos");
    ASSERT_NE(picker, nullptr);
    // Finds the entry by its stored value and not by its text, which depends on the language; a
    // missing entry gives -1.
    const int never = picker->menu()->findData(QVariant(static_cast<int>(ConditionPhotoRetention::never)));
    ASSERT_GE(never, 0);
    picker->menu()->setCurrentIndex(never);
    // Setting the index from code does not send activated, which Qt keeps for a choice by the
    // user, so the test sends it itself.
    emit picker->menu()->activated(never);
    // The model has the new value as soon as the signal returns; only the saved row has to be
    // waited for.
    EXPECT_EQ(page->model()->settings().conditionPhotoRetention, ConditionPhotoRetention::never);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored("condition_photo_retention") == "never"; }, 10000));
}

TEST_F(DesktopSettingsWorkspaceTest, TheMemorySwitchDrivesTheToolbarIndicatorAndTheLinkOpensTheDiagnostics)
{
    workspace.setSettingsCategory(DesktopSettingsCategory::developer);
    const auto page = makePage(services());
    // Before the model exists the switch still shows the indicator, and saves nothing.
    page->selectCategory(DesktopSettingsCategory::developer);
    auto* toggle = page->findChild<TzDesktopSettingsToggleRow*>("settings.developer.memoryUsage");
    ASSERT_NE(toggle, nullptr);
    toggle->toggle()->click();
    EXPECT_TRUE(workspace.showMemoryUsage());
    // The switch falls back to off because there is no model to keep its value, although the
    // indicator did appear.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(stored("show_memory_usage"));
    // Puts the indicator back, so that the next click has to turn it on again by itself.
    workspace.setShowMemoryUsage(false);

    open(*page);
    // Looked up again, so the test does not depend on the earlier row having survived the load.
    toggle = page->findChild<TzDesktopSettingsToggleRow*>("settings.developer.memoryUsage");
    toggle->toggle()->click();
    EXPECT_TRUE(workspace.showMemoryUsage());
    // The setting is saved as text, 1 for on and 0 for off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored("show_memory_usage") == "1"; }, 10000));
    toggle->toggle()->click();
    EXPECT_FALSE(workspace.showMemoryUsage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored("show_memory_usage") == "0"; }, 10000));

    // The diagnostics view is created only by the click on its link, so finding it afterwards
    // proves that the link opened it.
    EXPECT_EQ(page->findChild<MemoryDiagnosticsView*>(), nullptr);
    click(*page, "settings.developer.memory");
    auto* diagnostics = page->findChild<MemoryDiagnosticsView*>();
    ASSERT_NE(diagnostics, nullptr);
    EXPECT_TRUE(diagnostics->isVisibleTo(page.get()));
}

TEST_F(DesktopSettingsWorkspaceTest, TheCameraPanelShowsTheDefaultsBeforeTheModelAndSavesThroughItAfterwards)
{
    auto backend = std::make_shared<FileFedCameraBackend>();
    auto timers = std::make_shared<testing::ManualTimerSource>();
    auto monitor =
        std::make_shared<CameraAvailabilityMonitor>(CameraAvailabilityMonitor::Collaborators{backend, timers, {}, {}});
    // Each frame gets a default observation, so no card detection runs behind the panel.
    auto capture = std::make_shared<DesktopCameraCaptureService>(DesktopCameraCaptureService::Collaborators{
        backend, monitor, timers, [](const LiveCameraFrame&) { return CardFrameObservation{}; }});
    auto made = services();
    made.camera = capture;
    const auto page = makePage(std::move(made));
    page->selectCategory(DesktopSettingsCategory::camera);
    auto* panel = page->findChild<DesktopCameraSettingsView*>();
    ASSERT_NE(panel, nullptr);
    // The panel's one switch: resume the scanner after a scan.
    const auto resumeRow = [&] {
        // Searched anew on each call, so a panel rebuilt when the page opens leaves no stale
        // pointer behind.
        return page->findChild<DesktopCameraSettingsView*>()->findChild<TzDesktopSettingsToggleRow*>();
    };
    ASSERT_NE(resumeRow(), nullptr);
    EXPECT_TRUE(resumeRow()->isOn());
    // Without a model the edit goes nowhere.
    resumeRow()->toggle()->click();
    // Without a model, settings() gives the defaults, so the value stays true whatever the switch
    // was told.
    EXPECT_TRUE(page->settings().cameraResumeAfterScan);

    open(*page);
    page->selectCategory(DesktopSettingsCategory::camera);
    resumeRow()->toggle()->click();
    // One click gives false, so the switch started from true again and the edit made before
    // opening was not carried over.
    EXPECT_FALSE(page->model()->settings().cameraResumeAfterScan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored("camera_resume_after_scan") == "0"; }, 10000));
}

TEST_F(DesktopSettingsWorkspaceTest, GeneralHostsTheSupportContactSectionAndTheVersionOnceLoaded)
{
    auto made = services();
    made.install = offlineInstall();
    const auto page = makePage(std::move(made));
    auto* version = page->findChild<QLabel*>("settings.general.version");
    ASSERT_NE(version, nullptr);
    // Asks whether the label would be visible if the page were shown, so the answer is not false
    // merely because the page is still closed.
    EXPECT_FALSE(version->isVisibleTo(page.get()));
    open(*page);
    EXPECT_NE(page->findChild<DesktopSupportEmailSettingsSection*>(), nullptr);
    EXPECT_TRUE(version->isVisibleTo(page.get()));
    // The text is compared with what the model reports, so the test does not depend on a
    // particular version.
    EXPECT_EQ(version->text().toStdString(), page->model()->information()->applicationVersion);
}

TEST_F(DesktopSettingsWorkspaceTest, WithItsServicesTheRootViewShowsTheSettingsPageAtItsDestination)
{
    DesktopRootServices rootServices;
    rootServices.settings = services();
    DesktopRootView view(&workspace, NotificationCenter::shared(), std::move(rootServices));
    view.resize(1300, 860);
    view.show();
    // The cast gives null when another kind of page is at the root, so the check below covers the
    // type as well as the presence.
    auto* page = qobject_cast<DesktopSettingsWorkspace*>(view.detailColumn().rootPage());
    ASSERT_NE(page, nullptr);
    // A model shows that the root view handed its settings services on, and that the page has
    // started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model() != nullptr; }, 10000));
}

} // namespace
} // namespace tessavane
