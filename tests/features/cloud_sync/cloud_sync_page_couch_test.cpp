// The cloud sync page over the real engine: the CouchDB provider logged in from the account card's settings and
// keychain entry, against the CouchDB-protocol test server on 127.0.0.1.

#include "data/database/sqlite_database.h"
#include "data/providers/cloud_sync/cloud_sync_account_store.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/repositories/sqlite_settings_repository.h"
#include "data/stores/collection/collection_store.h"
#include "data/support/catalog_fixture.h"
#include "features/cloud_sync/cloud_sync_account_model.h"
#include "features/cloud_sync/cloud_sync_components.h"
#include "features/cloud_sync/cloud_sync_screen_backend.h"
#include "features/cloud_sync/cloud_sync_settings_view.h"
#include "features/cloud_sync/cloud_sync_settings_view_model.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/localization/l10n.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "support/answering_confirming.h"
#include "support/couch_test_server.h"
#include "support/manual_cancellable_wait.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"
#include "ui/components/user_confirming.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tessavane {
namespace {

// Wires the page to the real store, keychain, HTTP transport, provider and coordinator. Each test
// enters an account through the page's own fields, switches sync on and then compares the page,
// the local database and the server's copy. Only the confirmation, the feedback timers and the
// coordinator's waiting are replaced by doubles.
class CloudSyncPageCouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing::CouchTestServer::isAvailable()) {
            GTEST_SKIP() << "the CouchDB-protocol server is not installed; run scripts/setup.sh";
        }
        if (!testing::hasSessionBus()) {
            GTEST_SKIP() << "no D-Bus session; run the tests through scripts/test.sh";
        }
        // Started only after both checks, so a skipped test launches no server.
        server = std::make_unique<testing::CouchTestServer>();
        database = std::make_shared<SQLiteDatabase>(folder / "page.sqlite");
        database->open();
        database->ensureSchema("1.0.0");
        testing::fillSmallCatalog(*database);
        // Keeps the catalog but removes the fixture's personal rows and sync records, so the tests
        // can expect exact counts: one item and one successful run.
        database->execute("DELETE FROM collection_activity; DELETE FROM collection_item_valuations; "
                          "DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM price_snapshots; "
                          "DELETE FROM sync_outbox; DELETE FROM sync_entity_metadata;");
        CollectionStore collection(*database);
        collection.realignCollectionStacks();
        CollectionItem item;
        item.id = CollectionItemID("item-1");
        item.cardID = CardID(testing::CatalogFixtureKeys::charizard);
        // Two copies of one card are still a single collection item, which is why the snapshots
        // below are expected to hold one entry.
        item.quantity = 2;
        // Stored without a sync entry or an activity, as if the item had been there before sync
        // was switched on. The first pass has to find it by itself.
        static_cast<void>(collection.insertCollectionItem(item, CollectionActivitySource::manual,
                                                          {.enqueueSync = false, .recordsActivity = false}));

        // Starts without a stored password, so a test can only log in with the one it enters.
        credentials->remove(CouchSyncLogin::passwordAccount);
        account = std::make_shared<StoredCloudSyncAccount>(database, credentials);
        // The login function asks the account each time it is called, so the provider, built
        // before any account exists, uses what the page saves later. It holds its own shared
        // pointer to the account.
        provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
            .login = [held = account] { return held->login(); },
            .transport = std::make_shared<CurlHTTPTransport>(),
            .database = database,
            .storageRoot = folder.path(),
        });
        coordinator = std::make_shared<CloudSyncCoordinator>(
            CloudSyncCoordinator::Options{
                .database = database,
                .provider = provider,
                .imageRoot = folder.path(),
                .wait = std::make_shared<testing::ManualCancellableWait>(),
            },
            notifications);
        // The page and the provider share one account object, and the backend shares the
        // coordinator and the database. What the page saves is therefore what the engine reads.
        CloudSyncPageEnvironment environment;
        environment.services = {
            std::make_shared<CoordinatorCloudSyncScreenBackend>(
                coordinator, provider, std::make_shared<SQLiteSettingsRepository>(database), database),
            account};
        environment.feedback = &feedback;
        environment.confirming = confirming;
        environment.notifications = &notifications;
        page = std::make_unique<CloudSyncSettingsView>(environment);
        page->resize(1100, 3000);
        page->show();
        // Loading is asynchronous and the model may not exist at first, hence the null check. If
        // this wait fails, the test body does not run.
        ASSERT_TRUE(waitFor([&] { return page->model() && page->model()->isLoaded(); }));
    }

    void TearDown() override
    {
        // The page goes first so that it starts nothing new. Then the pool is drained, and the
        // events its workers posted are delivered while the fixture's members still exist.
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // TearDown also runs after a skipped SetUp, so the session bus is checked again before the
        // keychain is used.
        if (credentials && testing::hasSessionBus()) {
            credentials->remove(CouchSyncLogin::passwordAccount);
        }
    }

    // Types into the page's fields and saves as the user would. Saving does not try the login, so
    // a wrong password also ends in the saved message. The ASSERT leaves only this helper, not the
    // calling test.
    void enterAccount(const std::string& password)
    {
        page->serverField()->setText(QString::fromStdString(server->url()));
        page->usernameField()->setText(QString::fromStdString(server->username()));
        page->databaseField()->setText(QString::fromStdString(databaseName));
        page->passwordField()->setText(QString::fromStdString(password));
        QCoro::waitFor(page->saveAccount());
        ASSERT_EQ(page->accountModel()->messageKey(), std::optional<std::string>("cloud.account_saved"));
    }

    // Flips the switch, so it expects sync to be off. The wait covers the whole first pass: the
    // setting must be on and the model no longer working. A pass that was refused ends the wait as
    // well.
    void switchOn()
    {
        page->cloudSwitch()->toggle()->click();
        ASSERT_TRUE(waitFor([&] { return page->model()->settings().cloudSyncEnabled && !page->model()->isWorking(); }));
    }

    std::string statusText() const { return page->model()->screenState().statusText(); }

    // A generous limit, because a real server, database and keychain answer here.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); }

    std::unique_ptr<testing::CouchTestServer> server;
    // Each test gets its own database name, so documents left by another test do not enter its
    // counts.
    std::string databaseName = testing::CouchTestServer::freshDatabaseName();
    testing::TemporaryDirectory folder;
    // Declared before the coordinator and the page, which are both given it, so it is destroyed
    // after them.
    NotificationCenter notifications;
    std::shared_ptr<SQLiteDatabase> database;
    // One service per test process: the tests run side by side against one Secret Service.
    std::shared_ptr<KeychainCredentialStore> credentials =
        std::make_shared<KeychainCredentialStore>("tessavane.tests.cloud-sync-page." + std::to_string(getpid()));
    std::shared_ptr<StoredCloudSyncAccount> account;
    std::shared_ptr<CouchPersonalSyncProvider> provider;
    std::shared_ptr<CloudSyncCoordinator> coordinator;
    std::shared_ptr<testing::AnsweringConfirming> confirming = std::make_shared<testing::AnsweringConfirming>();
    // Feedback runs on a manual timer source, so its timing is not left to the clock while a test
    // waits for the server.
    UserActionFeedbackCenter feedback{std::make_shared<testing::ManualTimerSource>()};
    std::unique_ptr<CloudSyncSettingsView> page;
};

TEST_F(CloudSyncPageCouchTest, EnteringTheAccountAndSwitchingSyncOnRunsAPassAndShowsItSynced)
{
    enterAccount(server->password());
    switchOn();
    EXPECT_EQ(statusText(), L10n::text("cloud.synced"));
    // The figures on the page are refreshed separately from the model, so they are waited for even
    // though the status text is already right.
    ASSERT_TRUE(waitFor([&] { return page->metrics().at(1).value == L10n::text("cloud.synced"); }));
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM sync_runs WHERE result = 'ok';"), 1);
    // Asks the server through the provider, which shows that the item really arrived and that the
    // page does not merely claim it.
    EXPECT_EQ(provider->fetchCollectionSnapshot().live.size(), 1u);
}

TEST_F(CloudSyncPageCouchTest, DeletingTheCloudDataAsksFirstAndLeavesTheServersCopyEmpty)
{
    enterAccount(server->password());
    switchOn();
    // Makes sure there is something to delete; without it the empty snapshot at the end would
    // prove nothing.
    ASSERT_EQ(provider->fetchCollectionSnapshot().live.size(), 1u);
    // Connected before the click so that the signal cannot be missed.
    QSignalSpy settled(page.get(), &CloudSyncSettingsView::destructiveActionSettled);
    page->deleteCloudButton()->click();
    ASSERT_TRUE(waitFor([&] { return settled.count() == 1; }));
    // One question for one click, answered by the confirming double.
    EXPECT_EQ(confirming->asked.size(), 1u);
    EXPECT_EQ(feedback.current()->title, L10n::text("feedback.cloud_data_deleted"));
    EXPECT_TRUE(provider->fetchCollectionSnapshot().live.empty());
    // The collection on this computer stays.
    EXPECT_EQ(database->scalarInt("SELECT COUNT(*) FROM collection_items;"), 1);
}

TEST_F(CloudSyncPageCouchTest, AWrongPasswordShowsTheNeedsAccountState)
{
    enterAccount("not-the-password");
    // Switching on succeeds even though the login is refused: the setting stays on and the refusal
    // appears as the phase.
    switchOn();
    EXPECT_EQ(page->model()->screenState().phase.kind, CollectionSyncScreenState::Phase::Kind::needsAccount);
    // The same state has to reach the page itself, in the explaining text and in the badge.
    EXPECT_TRUE(page->needsAccountText()->isVisibleTo(page.get()));
    EXPECT_EQ(page->badge()->title().toStdString(), L10n::text("cloud.sign_in_required"));
}

} // namespace
} // namespace tessavane
