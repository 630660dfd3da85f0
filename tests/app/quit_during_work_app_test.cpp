#include "app/app_dependencies.h"
#include "app/application_window.h"
#include "app/tessavane_desktop_app.h"
#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/cloud_sync_account_store.h"
#include "data/stores/settings/settings_store.h"
#include "desktop/desktop_detail_column.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_root_view.h"
#include "desktop/desktop_workspace.h"
#include "features/cloud_sync/cloud_sync_components.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "features/launch/launch_hold_clock.h"
#include "features/portability/personal_data_purge_sheet.h"
#include "features/portability/personal_data_purge_view_model.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/logging/app_logger.h"
#include "foundation/preferences/preference_store.h"
#include "services/camera/file_fed_camera_backend.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "services/license/license_document.h"
#include "support/answering_confirming.h"
#include "support/couch_test_server.h"
#include "support/temporary_data_home.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

using Phase = ApplicationLaunchSession::Phase;
using namespace std::chrono_literals;

// Longer than any test waits: only a cancelled request ends before the server answers.
constexpr auto serverHold = std::chrono::minutes(1);

// Hold sleeps end at once, so the launch does not wait two seconds in a test.
class ImmediateHoldClock final : public LaunchHoldClock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    QCoro::Task<void> sleepFor(std::chrono::milliseconds) override { co_return; }
};

// The application on a fresh profile, quit while its work waits on a CouchDB-protocol server that holds the account
// check, as the user's would.
class QuitDuringWorkAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing::CouchTestServer::isAvailable()) {
            GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
        }
        if (!testing::hasSessionBus()) {
            GTEST_SKIP() << "no D-Bus session for the password; run the tests through scripts/test.sh";
        }
        server = std::make_unique<testing::CouchTestServer>();
        TessavaneDesktopApp::installEmbeddedResources();
        // Workers log while the main thread does: the records live in a locked sink that outlives the test.
        m_logToken = AppLogger::addObserver([sink = m_logSink](const AppLogRecord& record) {
            std::lock_guard lock(sink->mutex);
            sink->records.push_back(record);
            if (record.message == "[Shutdown] stopping services" && sink->coordinator) {
                sink->passRunningAtStop = sink->coordinator->isRunning();
            }
        });
        m_observing = true;
        LicenseAcceptanceStore(defaults, std::string(64, 'e'), 10)
            .recordAcceptance(LicenseAgreement::current(), std::chrono::system_clock::now(), {});
    }

    // The application started with the agreement accepted, once it is ready; with `background`, it runs its own
    // work (the launch's pass among it) as outside a test.
    void launch(bool background = false)
    {
        TessavaneDesktopAppOptions options;
        options.store = LicenseAcceptanceStore(defaults, std::string(64, 'e'), 10);
        options.clock = std::make_shared<ImmediateHoldClock>();
        options.terminate = [] {};
        options.cameraBackend = std::make_shared<FileFedCameraBackend>();
        options.policy = {.startsBackgroundWork = background, .drivesWindow = true};
        app = std::make_unique<TessavaneDesktopApp>(std::move(options));
        app->show();
        ASSERT_TRUE(waitFor([&] { return app->launchSession().phase() == Phase::ready; }));
        container = app->launchSession().dependencies();
        databasePath = container.lock()->coreWiring().database()->filePath();
    }

    void TearDown() override
    {
        app.reset();
        if (m_credentials) {
            m_credentials->remove(CouchSyncLogin::passwordAccount);
        }
        if (m_observing) {
            AppLogger::removeObserver(m_logToken);
        }
    }

    // Cloud sync logging in to a fresh database of the server as its administrator, switched on or not.
    void configureCloudSync(bool enabled)
    {
        const auto dependencies = container.lock();
        SettingsStore settings(*dependencies->coreWiring().database());
        settings.setSetting("cloud_sync_enabled", enabled ? "1" : "0");
        settings.setSetting(std::string(CouchSyncLogin::serverURLKey), server->url());
        settings.setSetting(std::string(CouchSyncLogin::usernameKey), server->username());
        settings.setSetting(std::string(CouchSyncLogin::databaseKey), testing::CouchTestServer::freshDatabaseName());
        m_credentials = dependencies->coreWiring().stores().credentials;
        dependencies->cloudSyncWiring().account()->savePassword(server->password());
    }

    CloudSyncSettingsView* openCloudSyncPage()
    {
        app->workspace().showDestination(DesktopDestination::cloudSync);
        auto* root = app->window().findChild<DesktopRootView*>("desktop.root");
        auto* page = root ? qobject_cast<CloudSyncSettingsView*>(root->detailColumn().rootPage()) : nullptr;
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(waitFor([&] { return page->model() && page->model()->isLoaded(); }));
        }
        return page;
    }

    // Quits as main does once the event loop has ended, and checks that the work ended before the services stopped
    // and the services before the database closed.
    void quitAndExpectTheWorkEndedFirst()
    {
        const auto before = static_cast<std::ptrdiff_t>(logRecords().size());
        static_cast<void>(watchAtStop(container.lock()->cloudSyncWiring().coordinator()));
        app.reset();
        EXPECT_TRUE(container.expired());
        EXPECT_FALSE(watchAtStop(nullptr));
        const auto records = logRecords();
        const auto at = [&](const std::string& message) {
            return std::find_if(records.begin() + before, records.end(),
                                [&](const AppLogRecord& record) { return record.message == message; });
        };
        const auto cancelled = at("[Shutdown] cancelling the work in flight");
        const auto stopped = at("[Shutdown] stopping services");
        const auto closed = at("[Shutdown] database closed");
        ASSERT_NE(cancelled, records.end());
        ASSERT_NE(stopped, records.end());
        ASSERT_NE(closed, records.end());
        EXPECT_LT(cancelled, stopped);
        EXPECT_LT(stopped, closed);
        for (auto line = stopped; line != records.end(); ++line) {
            EXPECT_NE(line->category, AppLogCategory::cloudSync) << line->message;
            EXPECT_NE(line->category, AppLogCategory::cloudAccount) << line->message;
        }
    }

    // The passes the database holds, and those of them that were cancelled.
    std::pair<std::int64_t, std::int64_t> passRuns() const
    {
        SQLiteDatabase database(databasePath);
        database.open();
        return {database.scalarInt("SELECT COUNT(*) FROM sync_runs;"),
                database.scalarInt("SELECT COUNT(*) FROM sync_runs WHERE result = 'cancelled';")};
    }

    // Notes from now on whether the coordinator runs a pass as the services begin to stop; whether the one watched
    // before did.
    bool watchAtStop(std::shared_ptr<CloudSyncCoordinator> coordinator)
    {
        std::lock_guard lock(m_logSink->mutex);
        m_logSink->coordinator = std::move(coordinator);
        return std::exchange(m_logSink->passRunningAtStop, false);
    }

    std::vector<AppLogRecord> logRecords() const
    {
        std::lock_guard lock(m_logSink->mutex);
        return m_logSink->records;
    }

    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); }

    testing::TemporaryDataHome folder;
    PreferenceStore defaults{folder / "config" / "defaults.json"};
    std::unique_ptr<testing::CouchTestServer> server;
    std::unique_ptr<TessavaneDesktopApp> app;
    std::weak_ptr<AppDependencies> container;
    std::filesystem::path databasePath;

private:
    struct LogSink {
        std::mutex mutex;
        std::vector<AppLogRecord> records;
        std::shared_ptr<CloudSyncCoordinator> coordinator;
        bool passRunningAtStop = false;
    };

    std::shared_ptr<LogSink> m_logSink = std::make_shared<LogSink>();
    int m_logToken = 0;
    bool m_observing = false;
    std::shared_ptr<KeychainCredentialStore> m_credentials;
};

struct PassStart {
    const char* name;
    // Sync Now, once the switch has turned sync on and its pass has ended; or the switch itself.
    bool syncNow;
};

class QuitDuringAPassAppTest : public QuitDuringWorkAppTest, public ::testing::WithParamInterface<PassStart> {};

TEST_P(QuitDuringAPassAppTest, QuittingWhileTheServerHoldsThePassesAccountCheckEndsThePassBeforeTheDatabaseCloses)
{
    launch();
    configureCloudSync(false);
    CloudSyncSettingsView* page = openCloudSyncPage();
    ASSERT_NE(page, nullptr);
    if (GetParam().syncNow) {
        page->cloudSwitch()->toggle()->click();
        ASSERT_TRUE(waitFor([&] { return page->syncNowButton()->isEnabled(); }));
        server->delayAnswers(serverHold, "/_session");
        page->syncNowButton()->click();
    } else {
        server->delayAnswers(serverHold, "/_session");
        page->cloudSwitch()->toggle()->click();
    }
    const auto coordinator = container.lock()->cloudSyncWiring().coordinator();
    ASSERT_TRUE(waitFor([&] { return coordinator->isRunning(); }));
    server->waitForDelayedRequest("GET", "/_session");

    quitAndExpectTheWorkEndedFirst();
    // The held pass wrote its end while the database was open.
    const auto [runs, cancelled] = passRuns();
    EXPECT_EQ(runs, GetParam().syncNow ? 2 : 1);
    EXPECT_EQ(cancelled, 1);
}

INSTANTIATE_TEST_SUITE_P(SyncNowAndTheSwitch, QuitDuringAPassAppTest,
                         ::testing::Values(PassStart{"SyncNow", true}, PassStart{"SyncMyCollection", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuitDuringWorkAppTest, QuittingWhileTheServerHoldsThePurgesAccountCheckErasesNothingAndEndsAtOnce)
{
    launch();
    configureCloudSync(true);
    const auto photo = container.lock()->coreWiring().storageRoot() / "Images/Collection/photo.jpg";
    testing::writeFile(photo, "x");
    // The sheet the settings page opens, over the window's services.
    const auto purging = container.lock()->rootServices().personalDataPurge;
    ASSERT_TRUE(purging);
    auto confirming = std::make_shared<testing::AnsweringConfirming>();
    QPointer<PersonalDataPurgeSheet> sheet =
        PersonalDataPurgeSheet::present(&app->window(), {*purging, nullptr, confirming});
    ASSERT_TRUE(waitFor([&] { return sheet->page().model() && sheet->page().model()->preview(); }));
    const auto cloudScope = QString::fromUtf8("personalData.scope.") +
                            QString::fromUtf8(toString(PersonalDataPurgeScope::cloudAndThisDevice).data());
    auto* scope = sheet->findChild<QRadioButton*>(cloudScope);
    ASSERT_NE(scope, nullptr);
    scope->click();
    ASSERT_TRUE(waitFor([&] { return sheet->page().model()->preview().has_value(); }));
    server->delayAnswers(serverHold, "/_session");
    sheet->findChild<QCheckBox*>("personalData.acknowledge")->click();
    sheet->findChild<QPushButton*>("personalData.confirm")->click();
    server->waitForDelayedRequest("GET", "/_session");

    quitAndExpectTheWorkEndedFirst();
    EXPECT_TRUE(std::filesystem::exists(photo));
}

TEST_F(QuitDuringWorkAppTest, QuittingWhileTheServerHoldsTheLaunchsOwnPassEndsThePassBeforeTheDatabaseCloses)
{
    // A first start sets cloud sync up; the launch of the next one runs a pass by itself.
    launch();
    configureCloudSync(true);
    app.reset();
    server->delayAnswers(serverHold, "/_session");
    launch(true);
    const auto coordinator = container.lock()->cloudSyncWiring().coordinator();
    ASSERT_TRUE(waitFor([&] { return coordinator->isRunning(); }));
    server->waitForDelayedRequest("GET", "/_session");

    quitAndExpectTheWorkEndedFirst();
    const auto [runs, cancelled] = passRuns();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(cancelled, 1);
}

} // namespace
} // namespace tessavane
