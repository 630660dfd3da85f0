/*
 * Exercises recovery, caching and cancelling of a stored catalog update job, the setup state that
 * depends on the number of cards, and the counting of interactive lookups. The service tests use a
 * real SQLite file in a temporary folder and write jobs through the same repository the service
 * reads, so the stored job is the state that test and service share. Small fakes count cancels in
 * place of a network source. Failures are provoked underneath the services, by deleting a row,
 * dropping a table or closing the database.
 */
#include "data/database/sqlite_database.h"
#include "data/providers/tcgdex/catalog_provider/catalog_provider.h"
#include "data/repositories/sqlite_catalog_repository.h"
#include "foundation/errors/app_error.h"
#include "services/catalog_distribution/catalog_bootstrap_coordinator.h"
#include "services/catalog_distribution/catalog_sync_service.h"
#include "services/catalog_distribution/interactive_lookup_coordinator.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tessavane {
namespace {

class CatalogSyncServiceTest : public ::testing::Test {
protected:
    CatalogSyncServiceTest()
    {
        database->open();
        // The tests insert into, delete from and drop tables by name, so the schema has to exist
        // before a test body runs.
        database->ensureSchema("1.0.0");
    }

    // Saves a job and returns the same value, so that a test can compare it with what the service
    // reads back. A running job stands in the cards stage and has no finish time; for any other
    // state the stage is completed and the finish equals the start.
    CatalogUpdatePersistentJob storedJob(SyncStatus state)
    {
        CatalogUpdatePersistentJob job;
        job.id = "job-1";
        job.state = state;
        job.currentStage = state == SyncStatus::running ? SyncStage::cards : SyncStage::completed;
        job.startedAt = ISO8601::date("2026-03-01T10:00:00Z").value();
        job.updatedAt = job.startedAt;
        job.lastProgressAt = job.startedAt;
        if (state != SyncStatus::running) {
            job.finishedAt = job.startedAt;
        }
        // The counters all differ, so a value copied into the wrong progress field shows up in the
        // assertions.
        job.recordsCompleted = 40;
        job.cardsPersisted = 38;
        job.setsCompleted = 3;
        job.setsTotal = 9;
        job.seriesCompleted = 1;
        job.accumulatedActiveSeconds = 12.5;
        job.skippedSets = 2;
        repository->saveCatalogUpdateJob(job);
        return job;
    }

    // The order of these members matters: the database path needs the folder, the repository needs
    // the database and the service needs the repository. Destruction runs backwards, so the folder
    // goes last.
    testing::TemporaryDirectory folder;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(folder / "main.sqlite");
    std::shared_ptr<SQLiteCatalogRepository> repository = std::make_shared<SQLiteCatalogRepository>(database);
    // Starts without a provider, which means that recovery, reads and cancel have to cope with a
    // null one.
    CatalogSyncService service{nullptr, repository};
};

// A source that fetches nothing and counts the cancels of its pending requests.
class CancelCountingProvider final : public CatalogProvider, public CatalogProviderMetricsReporting {
public:
    std::string sourceName() const override { return "fake"; }
    std::string language() const override { return "en"; }
    CatalogTaxonomy fetchTaxonomy() override { return {}; }
    std::vector<CatalogIngestSeries> fetchSeries() override { return {}; }
    std::vector<CatalogIngestSet> fetchSetBriefs() override { return {}; }
    CatalogIngestSetWithCards fetchSet(const std::string&) override { return {}; }
    CatalogIngestCard fetchCard(const std::string&) override { return {}; }
    using CatalogProvider::fetchCard;
    void beginCatalogSyncSession() override {}
    std::string currentMetricsSummary() override { return {}; }
    void logSyncMetrics() override {}
    void cancelPendingRequests() override { ++cancels; }

    int cancels = 0;
};

// The first cancel meets no provider and must neither crash nor be kept for later. The count of 1
// therefore comes from the second cancel alone.
TEST_F(CatalogSyncServiceTest, ACancelStopsThePendingRequestsOfTheProviderAttachedLater)
{
    service.cancel();
    auto provider = std::make_shared<CancelCountingProvider>();
    service.attachProvider(provider);
    service.cancel();
    EXPECT_EQ(provider->cancels, 1);
}

TEST_F(CatalogSyncServiceTest, RecoveryFailsAJobLeftRunningAndShowsItsCounters)
{
    storedJob(SyncStatus::running);

    service.recoverInterruptedJobIfNeeded();

    const std::optional<SyncProgress> progress = service.currentProgress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->status, SyncStatus::failed);
    EXPECT_EQ(progress->stage, SyncStage::failed);
    EXPECT_EQ(progress->detail, "Recovered from interrupted catalog update");
    EXPECT_EQ(progress->itemsProcessed, 40);
    // The 9 sets of the job do not become an item total; they are shown under the catalog
    // counters, and the item total stays 0.
    EXPECT_EQ(progress->itemsTotal, 0);
    EXPECT_EQ(progress->catalog.cardsPersisted, 38);
    EXPECT_EQ(progress->catalog.setsTotal, 9);
    EXPECT_EQ(progress->activeElapsedSeconds, 12.5);
    EXPECT_EQ(progress->skippedSets, 2);
    EXPECT_FALSE(progress->isStalled);

    // The cached job answers even after the stored one is gone.
    const std::optional<CatalogUpdatePersistentJob> job = service.currentJob();
    // Removing the row behind the service tells the cache from the storage, since a fresh read
    // would now find no job.
    database->execute("DELETE FROM database_metadata WHERE key = 'catalog_update_job';");
    EXPECT_EQ(service.currentJob(), job);
    EXPECT_EQ(job->state, SyncStatus::failed);
}

TEST_F(CatalogSyncServiceTest, WithoutAStoredJobEveryReadGoesToTheDatabase)
{
    service.recoverInterruptedJobIfNeeded();
    EXPECT_FALSE(service.currentProgress());
    EXPECT_FALSE(service.currentJob());

    // Stored only after the recovery and the empty reads, so it is found only if the service did
    // not remember that there was no job.
    const CatalogUpdatePersistentJob job = storedJob(SyncStatus::completed);
    EXPECT_EQ(service.currentJob(), job);
    EXPECT_FALSE(service.isRunning());
    // With no provider and no run in progress, a cancel has nothing to stop and must leave the
    // running state false.
    service.cancel();
    EXPECT_FALSE(service.isRunning());
}

TEST_F(CatalogSyncServiceTest, AJobStillRunningAfterAFailedRecoveryShowsNoProgress)
{
    const CatalogUpdatePersistentJob job = storedJob(SyncStatus::running);
    // The history table gone makes the step that fails stale runs throw.
    database->execute("DROP TABLE sync_history;");

    // The call has to return normally although a step inside it throws. The job then still reads
    // as running, equal to the one saved, and no progress is made up for it.
    service.recoverInterruptedJobIfNeeded();

    EXPECT_EQ(service.currentJob(), job);
    EXPECT_FALSE(service.currentProgress());
}

TEST_F(CatalogSyncServiceTest, ConfirmingASetOnlyLogsAKnownSet)
{
    database->execute("INSERT INTO series (id, name, provider, provider_series_id) VALUES ('s1', 'Base', 'tcgdex', "
                      "'base');"
                      "INSERT INTO sets (id, series_id, name, provider, provider_set_id) VALUES ('set1', 's1', "
                      "'Base Set', 'tcgdex', 'base1');");
    testing::CapturedLog log;

    // The macro checks the exception type alone, so the inner handler checks kind and detail first
    // and then rethrows for the macro to see.
    EXPECT_THROW(
        {
            try {
                service.synchronizeSet(SetID("missing"));
            } catch (const AppError& error) {
                EXPECT_EQ(error.kind(), AppError::Kind::notFound);
                EXPECT_EQ(error.detail(), "set");
                throw;
            }
        },
        AppError);
    // An unknown set must fail before the line that reports a reconciled set is logged.
    EXPECT_TRUE(log.messages().empty());

    service.synchronizeSet(SetID("set1"));
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"[SetResync] reconciled installed set id=set1 providerSet=base1"});
}

// Takes the place of the sync service for the setup coordinator, so that a cancel sent by the
// coordinator can be counted.
class RecordingSync final : public CatalogSyncServicing {
public:
    std::optional<SyncProgress> currentProgress() override { return std::nullopt; }
    std::optional<CatalogUpdatePersistentJob> currentJob() override { return std::nullopt; }
    bool isRunning() override { return false; }
    void recoverInterruptedJobIfNeeded() override {}
    void cancel() override { ++cancels; }
    void synchronizeSet(const SetID&) override {}
    int cancels = 0;
};

TEST_F(CatalogSyncServiceTest, SetupStateFollowsTheCardCount)
{
    auto sync = std::make_shared<RecordingSync>();
    // One repository object fills both repository parameters, so the coordinator sees the same
    // database that the test changes below.
    CatalogBootstrapCoordinator coordinator(sync, repository, repository);
    EXPECT_EQ(coordinator.currentSetupState(), CatalogSetupState::required());

    coordinator.syncFromCatalog();
    EXPECT_EQ(coordinator.currentSetupState(), CatalogSetupState::required());

    testing::CapturedLog log;
    coordinator.continueOffline();
    EXPECT_EQ(coordinator.currentSetupState(), CatalogSetupState::offline());
    EXPECT_EQ(sync->cancels, 1);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"[CatalogSetup] offline_selected"});

    // An empty catalog leaves offline alone; one card makes it ready from any state.
    coordinator.syncFromCatalog();
    EXPECT_EQ(coordinator.currentSetupState(), CatalogSetupState::offline());
    // The card belongs to the user provider, which shows that a single card is enough for ready
    // even when none comes from the tcgdex provider.
    database->execute(
        "INSERT INTO series (id, name, provider, provider_series_id) VALUES ('s1', 'Base', 'user', "
        "'base');"
        "INSERT INTO sets (id, series_id, name, provider, provider_set_id) VALUES ('set1', 's1', "
        "'Base Set', 'user', 'base1');"
        "INSERT INTO cards (id, set_id, name, provider_card_id, primary_provider, created_at, updated_at) "
        "VALUES ('card.user.1', 'set1', 'Pikachu', 'p1', 'user', '2026-01-01', '2026-01-01');");
    coordinator.syncFromCatalog();
    EXPECT_EQ(coordinator.currentSetupState(), CatalogSetupState::ready());

    // A count that fails turns ready back into required.
    database->close();
    coordinator.syncFromCatalog();
    EXPECT_EQ(coordinator.currentSetupState(), CatalogSetupState::required());
}

TEST(InteractiveLookupCoordinatorTest, CountsBeginsAndEndsNeverBelowZero)
{
    InteractiveLookupCoordinator lookups;
    // An end without a begin must leave the count at 0 and not at -1, or the next begin would only
    // bring it back to 0.
    lookups.endInteractiveLookup();
    EXPECT_FALSE(lookups.shouldDeferBackgroundSync());

    lookups.beginInteractiveLookup();
    lookups.beginInteractiveLookup();
    // Two begins and one end leave a count of 1, so background work is still deferred until the
    // second end.
    lookups.endInteractiveLookup();
    EXPECT_TRUE(lookups.shouldDeferBackgroundSync());
    lookups.endInteractiveLookup();
    EXPECT_FALSE(lookups.shouldDeferBackgroundSync());

    EXPECT_EQ(&InteractiveLookupCoordinator::shared(), &InteractiveLookupCoordinator::shared());
}

} // namespace
} // namespace tessavane
