/*
 * Runs sync passes against a local HTTP server and checks how they end when stopped in the middle
 * of a wait, when the application has already quit and when nothing listens on the port. The
 * coordinator takes two wait objects, one for its provider and one for the pass itself, so a test
 * chooses which of them is watched. Where a pass has to be interrupted it runs on a second thread,
 * and the watched wait signals the test thread once waiting has begun. The outcome is then read
 * both from the returned status and from the newest row of sync_runs.
 */
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "support/local_http_server.h"
#include "support/manual_cancellable_wait.h"

#include <condition_variable>
#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using Kind = CollectionCloudSyncStatus::Kind;
using namespace std::chrono_literals;

// The real wait, telling the test when one has begun.
class ObservedSystemWait final : public CancellableWait {
public:
    // The duration is stored before the notify, so a woken test finds the list filled. The lock is
    // dropped before the real wait, because holding it would block started() and
    // waitUntilStarted() for up to the full 30 seconds.
    bool wait(Duration duration, const CancellationToken& cancellation) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_started.push_back(duration);
        }
        m_changed.notify_all();
        return CancellableWait::system()->wait(duration, cancellation);
    }

    // Returns at once if a wait began before the call, because the predicate looks at the list and
    // not at the signal. False after ten seconds means no wait ever began, which fails the test
    // instead of hanging it.
    bool waitUntilStarted()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return !m_started.empty(); });
    }

    std::vector<Duration> started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Duration> m_started;
};

// A signed-in account whose zone is always busy, advising `retryAfter` seconds.
class BusyCouchServer {
public:
    // Only the database route is refused. The session and root routes answer normally, so the pass
    // gets as far as PUT /db and is told there when to return. The handler copies retryAfter
    // because it runs long after the constructor's argument has gone.
    explicit BusyCouchServer(const std::string& retryAfter)
    {
        server.route("GET", "/_session", LocalHTTPResponse::text(R"({"ok":true,"userCtx":{"name":"u","roles":[]}})"));
        server.route("GET", "/", LocalHTTPResponse::text(R"({"couchdb":"Welcome","uuid":"busy"})"));
        server.route("PUT", "/db", [retryAfter](const LocalHTTPRequest&) {
            auto answer = LocalHTTPResponse::text(R"({"error":"busy"})", 503);
            answer.headers.push_back({"Retry-After", retryAfter});
            return answer;
        });
        server.start();
    }

    // The database name has to match the PUT /db route above, or the pass would never meet the 503
    // answer.
    CouchSyncLogin login() const { return {server.baseURL(), "u", "p", "db"}; }

    LocalHTTPServer server;
};

class CloudSyncWaitsTest : public ::testing::Test {
protected:
    CloudSyncWaitsTest() { SettingsStore(catalog.database()).setSetting("cloud_sync_enabled", "1"); }

    std::unique_ptr<CloudSyncCoordinator> coordinator(const CouchSyncLogin& login,
                                                      std::shared_ptr<CancellableWait> providerWait,
                                                      std::shared_ptr<CancellableWait> passWait)
    {
        auto provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
            .login = [login] { return std::optional(login); },
            .transport = std::make_shared<CurlHTTPTransport>(),
            .wait = std::move(providerWait),
        });
        return std::make_unique<CloudSyncCoordinator>(
            CloudSyncCoordinator::Options{
                .database = database,
                .provider = std::move(provider),
                .wait = std::move(passWait),
                .quit = quit,
            },
            notifications);
    }

    // Runs that share a started_at are told apart by rowid, so the latest insert wins. A table
    // without runs gives nullopt, which equals none of the expected texts.
    std::optional<std::string> lastRunResult()
    {
        return catalog.database()
            .queryOne("SELECT result FROM sync_runs ORDER BY started_at DESC, rowid DESC LIMIT 1;", {},
                      [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt);
    }

    testing::CatalogFixture catalog;
    // The fixture owns the database. The empty deleter only satisfies the coordinator's
    // shared_ptr, and nothing may use this pointer after catalog is destroyed.
    std::shared_ptr<SQLiteDatabase> database{&catalog.database(), [](SQLiteDatabase*) {}};
    NotificationCenter notifications;
    CancellationToken quit;
};

TEST_F(CloudSyncWaitsTest, CancelDisableAndQuitEndAPassWaitingOutTheServerWithinASecond)
{
    enum class Stop { cancel, disable, quit };
    struct Case {
        const char* name;
        Stop stop;
        // Where the pass waits: the provider's busy-zone wait (30 s advised) or the pass's own retry wait.
        bool inThePass;
    };
    for (const auto& testCase : std::vector<Case>{{"cancel", Stop::cancel, false},
                                                  {"disable", Stop::disable, false},
                                                  {"quit", Stop::quit, false},
                                                  {"cancel the pass's retry wait", Stop::cancel, true},
                                                  {"quit in the pass's retry wait", Stop::quit, true}}) {
        // The cases share one database and one of them disables sync, so the setting is written
        // again for each.
        SettingsStore(catalog.database()).setSetting("cloud_sync_enabled", "1");
        // The quit cases leave their token cancelled, so each case starts with a fresh one. It has
        // to be made before the coordinator is built, since that is when the token is handed over.
        quit = CancellationToken();
        BusyCouchServer busy(testCase.inThePass ? "5" : "30");
        const auto observed = std::make_shared<ObservedSystemWait>();
        std::shared_ptr<CancellableWait> providerWait = observed;
        std::shared_ptr<CancellableWait> passWait = observed;
        // The provider now waits on an object nobody observes, so the first duration recorded is
        // the pass's own retry wait.
        if (testCase.inThePass) {
            providerWait = std::make_shared<testing::ManualCancellableWait>();
        }
        const auto sync = coordinator(busy.login(), providerWait, passWait);
        // syncNow() blocks, hence the second thread. The future is declared after the coordinator,
        // so when an assertion returns early its destructor joins the thread while the coordinator
        // still exists.
        auto pass = std::async(std::launch::async, [&] { return sync->syncNow(); });
        // Stopping earlier could end the pass before it waits at all, and the case would prove
        // nothing about interrupting a wait.
        ASSERT_TRUE(observed->waitUntilStarted()) << testCase.name;

        const auto stopped = std::chrono::steady_clock::now();
        switch (testCase.stop) {
        case Stop::cancel:
            sync->cancel();
            break;
        case Stop::disable:
            sync->disable();
            break;
        case Stop::quit:
            quit.cancel();
            break;
        }
        // Ten seconds only guards against a hang. A pass deaf to the stop would still be waiting
        // here with 30 s advised, while with 5 s it would finish in time and fail the one-second
        // check below.
        ASSERT_EQ(pass.wait_for(10s), std::future_status::ready) << testCase.name;
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s) << testCase.name;
        pass.get();
        EXPECT_EQ(observed->started().front(), testCase.inThePass ? 5s : 30s) << testCase.name;
        EXPECT_EQ(lastRunResult(), "cancelled") << testCase.name;
    }
}

TEST_F(CloudSyncWaitsTest, NoPassRunsOnceTheApplicationQuits)
{
    BusyCouchServer busy("30");
    // Cancelled before the coordinator exists: the pass still records a run, yet the database
    // route is never requested.
    quit.cancel();
    const auto sync = coordinator(busy.login(), std::make_shared<testing::ManualCancellableWait>(),
                                  std::make_shared<testing::ManualCancellableWait>());
    EXPECT_EQ(sync->syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    EXPECT_EQ(lastRunResult(), "cancelled");
    EXPECT_EQ(busy.server.requestCount("/db"), 0u);
}

TEST_F(CloudSyncWaitsTest, WhileTheServerRefusesConnectionsThePassIsOffline)
{
    // Nothing listens on this port, so the connection itself fails. That is stored as a network
    // failure and shown as offline, unlike the 503 answer, which makes a pass wait.
    const CouchSyncLogin refusing{"http://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()), "u", "p", "db"};
    const auto sync = coordinator(refusing, std::make_shared<testing::ManualCancellableWait>(),
                                  std::make_shared<testing::ManualCancellableWait>());
    EXPECT_EQ(sync->syncNow(), CollectionCloudSyncStatus::of(Kind::offline));
    EXPECT_EQ(lastRunResult(), "classified");
    EXPECT_EQ(catalog.database()
                  .queryOne("SELECT last_error_class FROM sync_state WHERE scope = 'collection';", {},
                            [](SQLiteStatement& row) { return row.text(0); })
                  .value_or(std::nullopt),
              "network");
    EXPECT_EQ(sync->diagnostics().status, CollectionCloudSyncStatus::of(Kind::offline));
}

} // namespace
} // namespace tessavane
