/*
 * Checks how the stored catalog update job is saved, read back and repaired at the next launch.
 * Each test opens a database in its own fixture and calls a new CatalogStore for every step, so
 * what one call hands to the next goes through the database. The repair call,
 * failStaleCatalogSyncRuns, covers two places: the rows of sync_history and the single saved job.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/settings/settings_store.h"
#include "models/catalog_transfer/catalog_update_persistent_job.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class CatalogUpdateJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.ensureSchema("1.0.0");
    }

    // The three times share one instant, while the finish time and the last error stay unset, so a
    // repair that fills them in is visible.
    CatalogUpdatePersistentJob job(SyncStatus state)
    {
        CatalogUpdatePersistentJob result;
        result.id = "job-1";
        result.state = state;
        result.startedAt = *ISO8601::date("2024-05-01T10:00:00Z");
        result.updatedAt = result.startedAt;
        result.lastProgressAt = result.startedAt;
        result.cardsPersisted = 120;
        return result;
    }

    testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(CatalogUpdateJobTest, SavedJobLoadsBack)
{
    EXPECT_EQ(CatalogStore(database).loadCatalogUpdateJob(), std::nullopt);
    const auto saved = job(SyncStatus::completed);
    CatalogStore(database).saveCatalogUpdateJob(saved);
    EXPECT_EQ(CatalogStore(database).loadCatalogUpdateJob(), saved);
}

TEST_F(CatalogUpdateJobTest, UnreadableJobLoadsAsAbsent)
{
    // The text starts like an object but does not parse. Loading has to treat it as no job, and
    // the repair has to get past it without throwing.
    SettingsStore(database).setMetadata("catalog_update_job", "{not json");
    EXPECT_EQ(CatalogStore(database).loadCatalogUpdateJob(), std::nullopt);
    EXPECT_NO_THROW(CatalogStore(database).failStaleCatalogSyncRuns());
}

TEST_F(CatalogUpdateJobTest, NextLaunchMarksInterruptedRunsAndJobFailed)
{
    // The runs differ in one respect each: run-1 was cut off, run-2 is still marked running but
    // already has an end time and an error, run-3 is of another kind, and run-4 had completed.
    database.execute(R"SQL(
INSERT INTO sync_history (id, kind, provider, status, started_at, finished_at, error_summary) VALUES
    ('run-1', 'catalog', 'tcgdex', 'running', '2024-05-01T10:00:00Z', NULL, NULL),
    ('run-2', 'catalog', 'tcgdex', 'running', '2024-05-01T11:00:00Z', '2024-05-01T11:05:00Z', 'Disk full'),
    ('run-3', 'pricing', 'tcgdex', 'running', '2024-05-01T12:00:00Z', NULL, NULL),
    ('run-4', 'catalog', 'tcgdex', 'completed', '2024-04-01T12:00:00Z', '2024-04-01T12:30:00Z', NULL);)SQL");
    CatalogStore(database).saveCatalogUpdateJob(job(SyncStatus::running));

    CatalogStore(database).failStaleCatalogSyncRuns();

    const auto runs = database.query(
        "SELECT id || '|' || status || '|' || COALESCE(finished_at, '-') || '|' || COALESCE(error_summary, '-') "
        "FROM sync_history ORDER BY id;",
        {}, [](SQLiteStatement& row) { return row.string(0); });
    ASSERT_EQ(runs.size(), 4U);
    // The finish time given to run-1 is not pinned here, so only the text before and after it is
    // compared.
    EXPECT_TRUE(runs[0].starts_with("run-1|failed|")) << runs[0];
    EXPECT_TRUE(runs[0].ends_with("|Recovered from interrupted bootstrap")) << runs[0];
    // The repair changes the status but keeps an end time and an error that are already there.
    EXPECT_EQ(runs[1], "run-2|failed|2024-05-01T11:05:00Z|Disk full");
    EXPECT_EQ(runs[2], "run-3|running|-|-");
    EXPECT_EQ(runs[3], "run-4|completed|2024-04-01T12:30:00Z|-");

    const auto repaired = CatalogStore(database).loadCatalogUpdateJob();
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->state, SyncStatus::failed);
    EXPECT_EQ(repaired->lastError, "Recovered from interrupted catalog update");
    EXPECT_TRUE(repaired->finishedAt);
}

TEST_F(CatalogUpdateJobTest, FinishedJobIsLeftAlone)
{
    const auto completed = job(SyncStatus::completed);
    CatalogStore(database).saveCatalogUpdateJob(completed);
    CatalogStore(database).failStaleCatalogSyncRuns();
    EXPECT_EQ(CatalogStore(database).loadCatalogUpdateJob(), completed);
}

} // namespace
} // namespace tessavane
