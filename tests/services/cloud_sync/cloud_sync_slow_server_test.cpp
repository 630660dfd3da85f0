#include "foundation/localization/l10n.h"
#include "models/cloud_sync/collection_sync_screen_state.h"
#include "services/cloud_sync/cloud_sync_device.h"
#include "support/manual_cancellable_wait.h"
#include "support/silent_loopback_port.h"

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
    desk.editNotes("item-1", "sent to a slow server");

    slow.delayAnswers(5s);
    EXPECT_EQ(desk.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    slow.delayAnswers(0ms);

    EXPECT_EQ(desk.lastRunResult(), "ok");
    EXPECT_EQ(desk.coordinator().lastError(), std::nullopt);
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

    const auto run = database->queryOne("SELECT result, error_class FROM sync_runs;", {}, [](SQLiteStatement& row) {
        return std::pair(row.text(0).value_or(""), row.text(1).value_or(""));
    });
    EXPECT_EQ(run, std::pair(std::string("classified"), std::string("network")));
    EXPECT_EQ(coordinator.lastError(), std::string(PersonalSyncError::serverNotAnswering));
    const auto diagnostics = coordinator.diagnostics();
    EXPECT_EQ(diagnostics.account, CloudAccountState::available);
    const auto shown = CollectionSyncScreenState::make(true, diagnostics, false);
    EXPECT_EQ(shown.phase.kind, PhaseKind::notAnswering);
    EXPECT_EQ(shown.statusText(), L10n::text("cloud.not_answering"));
    EXPECT_TRUE(shown.syncNowEnabled);
}

} // namespace
} // namespace tessavane
