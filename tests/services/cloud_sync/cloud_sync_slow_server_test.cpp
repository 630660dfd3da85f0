/*
 * Runs sync passes against servers that are slow, silent or holding one request, and checks how
 * each pass ends and what is recorded about it. The slow case goes through SyncDevice, while the
 * other two build the database, provider and coordinator by hand to set the timeout or the quit
 * token themselves. Outcomes are read from three places: the status syncNow returns, the row in
 * sync_runs and the coordinator's diagnostics. In the last test the pass runs on a second thread,
 * so that it can be stopped while the server holds its request.
 */
#include "foundation/localization/l10n.h"
#include "models/cloud_sync/collection_sync_screen_state.h"
#include "services/cloud_sync/cloud_sync_device.h"
#include "support/manual_cancellable_wait.h"
#include "support/silent_loopback_port.h"

#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;
using PhaseKind = CollectionSyncScreenState::Phase::Kind;
using namespace std::chrono_literals;

// A server that answers slowly is waited for like any server; one that does not answer at all is told as such,
// never as a problem with the account.
class CloudSyncSlowServerTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running.
    void SetUp() override
    {
        if (!CouchTestServer::isAvailable()) {
            GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
        }
    }
};

TEST_F(CloudSyncSlowServerTest, APassWithAServerAnsweringEveryRequestInFiveSecondsCompletes)
{
    CouchTestServer slow;
    const auto database = CouchTestServer::freshDatabaseName();
    SyncDevice desk(slow, database);
    desk.addCopies(0, 2);
    ASSERT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // Edited after the first pass, so that the slow pass has a change to upload.
    desk.editNotes("item-1", "sent to a slow server");

    slow.delayAnswers(5s);
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    // Lifted before the reader starts, which would otherwise wait five seconds for each answer
    // too.
    slow.delayAnswers(0ms);

    EXPECT_EQ(desk.lastRunResult(), "ok");
    EXPECT_EQ(desk.coordinator().lastError(), std::nullopt);
    // A fresh device has nothing but what the server holds, so finding the note there proves that
    // the slow pass uploaded it.
    SyncDevice reader(slow, database);
    ASSERT_EQ(reader.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(reader.text("SELECT notes FROM collection_items WHERE id = 'item-1';"), "sent to a slow server");
}

TEST_F(CloudSyncSlowServerTest, AServerThatTakesRequestsAndNeverAnswersIsNotAnswering)
{
    const testing::SilentLoopbackPort silent;
    const CouchSyncLogin login{"http://127.0.0.1:" + std::to_string(silent.port()), "collector", "secret", "db"};
    testing::TemporaryDirectory folder;
    auto database = std::make_shared<SQLiteDatabase>(folder / "device.sqlite");
    database->open();
    database->ensureSchema("1.0.0");
    SettingsStore(*database).setSetting("cloud_sync_enabled", "1");
    // A computer that synced before: its empty collection is no restore waiting.
    CloudSyncStateStore(*database).setCollectionSyncLifecycle(CollectionSyncLifecycle::ready);
    // The one-second request timeout keeps the test short, since no answer will ever end a
    // request.
    auto provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [login] { return std::optional(login); },
        .transport = std::make_shared<CurlHTTPTransport>(),
        .database = database,
        .requestTimeout = 1s,
    });
    NotificationCenter notifications;
    CloudSyncCoordinator coordinator(
        {.database = database, .provider = provider, .wait = std::make_shared<testing::ManualCancellableWait>()},
        notifications);

    EXPECT_EQ(coordinator.syncNow(), CollectionCloudSyncStatus::of(Kind::offline));

    // The database is new and has seen one pass, so the single row read is that pass. NULL columns
    // become empty strings and would fail the comparison below instead of ending the read.
    const auto run = database->queryOne("SELECT result, error_class FROM sync_runs;", {}, [](SQLiteStatement& row) {
        return std::pair(row.text(0).value_or(""), row.text(1).value_or(""));
    });
    EXPECT_EQ(run, std::pair(std::string("classified"), std::string("network")));
    EXPECT_EQ(coordinator.lastError(), std::string(PersonalSyncError::serverNotAnswering));
    const auto diagnostics = coordinator.diagnostics();
    // The silence must not count against the account: it stays available, the screen says that the
    // server is not answering, and the user can still start another pass.
    EXPECT_EQ(diagnostics.account, CloudAccountState::available);
    const auto shown = CollectionSyncScreenState::make(true, diagnostics, false);
    EXPECT_EQ(shown.phase.kind, PhaseKind::notAnswering);
    EXPECT_EQ(shown.statusText(), L10n::text("cloud.not_answering"));
    EXPECT_TRUE(shown.syncNowEnabled);
}

TEST_F(CloudSyncSlowServerTest, CancelDisableAndQuitEndAPassWhoseAccountCheckTheServerHolds)
{
    enum class Stop { cancel, disable, quit };
    const struct {
        const char* name;
        Stop stop;
        // The account check's request the server holds for 20 seconds: the session, then the server's identity.
        const char* held;
    } cases[] = {{"cancel in the session check", Stop::cancel, "/_session"},
                 {"disable in the session check", Stop::disable, "/_session"},
                 {"quit in the session check", Stop::quit, "/_session"},
                 {"cancel in the account's identity", Stop::cancel, "/"},
                 {"quit in the account's identity", Stop::quit, "/"}};
    CouchTestServer slow;
    for (const auto& [name, stop, held] : cases) {
        SCOPED_TRACE(name);
        // Each case gets its own local database and its own database name on the shared server, so
        // sync_runs holds only the run of this case.
        testing::TemporaryDirectory folder;
        auto database = std::make_shared<SQLiteDatabase>(folder / "device.sqlite");
        database->open();
        database->ensureSchema("1.0.0");
        SettingsStore(*database).setSetting("cloud_sync_enabled", "1");
        const CouchSyncLogin login{slow.url(), slow.username(), slow.password(), CouchTestServer::freshDatabaseName()};
        auto provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
            .login = [login] { return std::optional(login); },
            .transport = std::make_shared<CurlHTTPTransport>(),
            .database = database,
        });
        NotificationCenter notifications;
        CancellationToken quit;
        CloudSyncCoordinator coordinator({.database = database,
                                          .provider = provider,
                                          .wait = std::make_shared<testing::ManualCancellableWait>(),
                                          .quit = quit},
                                         notifications);
        slow.delayAnswers(20s, held);
        // syncNow blocks until the pass ends, so it needs a thread of its own. The future is
        // declared after the coordinator and destroyed before it, and its destructor waits for the
        // thread: even when an assertion leaves the test early, the pass does not outlive what it
        // uses.
        auto pass = std::async(std::launch::async, [&] { return coordinator.syncNow(); });
        // Without this the stop could come before the pass has sent the request, and the case
        // would not test a held one.
        slow.waitForDelayedRequest("GET", held);

        const auto stopped = std::chrono::steady_clock::now();
        switch (stop) {
        case Stop::cancel:
            coordinator.cancel();
            break;
        case Stop::disable:
            coordinator.disable();
            break;
        case Stop::quit:
            quit.cancel();
            break;
        }
        // 15 seconds is less than the 20 the server holds the request, so a pass that ends only
        // with the answer fails here. The check below is the strict one: the stop itself must take
        // effect within 2 seconds.
        ASSERT_EQ(pass.wait_for(15s), std::future_status::ready) << "the pass waits out the held request";
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
        // Rethrows anything the pass threw; the outcome itself is judged by the stored run.
        pass.get();
        EXPECT_EQ(database->queryOne("SELECT result FROM sync_runs;", {},
                                     [](SQLiteStatement& row) { return row.text(0).value_or(""); }),
                  "cancelled");
        // Ends this hold before the next case sets its own: the cases that hold `/` need the
        // session check answered first.
        slow.delayAnswers(0ms);
    }
}

} // namespace
} // namespace tessavane
