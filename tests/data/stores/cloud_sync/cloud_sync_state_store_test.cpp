/*
 * Seeds rows straight into the sync tables and then checks what the store's reset, diagnostics
 * report and saved state make of them. Two of the four tests share one seed of queued changes,
 * conflicts, a sync state and a run, and the reset and the report must each sort it into what
 * still counts and what is history. Rows go in as plain SQL, because the tests need statuses,
 * attempt counts and times that they choose themselves. Results are read back partly through the
 * store and partly with row counts, where the exact columns matter.
 */
#include "data/stores/sync_outbox/sync_store_fixture.h"
#include "foundation/text/text_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

class CloudSyncStateStoreTest : public testing::SyncStoreFixture {
protected:
    // The reset test and the report test both rely on these values, so a changed time, status or
    // attempt count here also changes the figures expected there.
    void seedBooks()
    {
        // Two rows are failed, with 2 and 1 attempts, and one is acknowledged. The acknowledged
        // row has the earliest time, 09:00, so a query that forgot to leave out finished rows
        // would report it as the oldest outstanding one.
        db().execute(
            "INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, payload_hash, "
            "created_at, status, attempt_count) VALUES "
            "('o1', 'location', 'loc-a', 'create', '{}', 'h', '2025-03-01T10:00:00.000Z', 'failed', 2), "
            "('o2', 'location', 'loc-b', 'create', '{}', 'h', '2025-03-01T10:01:00.000Z', 'failed', 1), "
            "('o3', 'activity', 'act-1', 'create', '{}', 'h', '2025-03-01T09:00:00.000Z', 'acknowledged', 0);");
        // One conflict is open and one is settled, so a reset that cleared the whole table, or a
        // report that counted the whole table, would be noticed.
        db().execute("INSERT INTO sync_conflicts (id, entity_type, entity_id, conflict_type, local_payload_json, "
                     "remote_payload_json, detected_at, resolution) VALUES "
                     "('c-open', 'collectionItem', 'item-1', 'notes', '{}', '{}', '2025-03-01T10:00:00.000Z', "
                     "'unresolved'), ('c-done', 'collectionItem', 'item-2', 'notes', '{}', '{}', "
                     "'2025-03-01T10:00:00.000Z', 'keepLocal');");
        // The state is loaded, changed and saved as a whole, because a save writes the columns
        // that were not touched here as well.
        auto state = cloudState().syncState("collection");
        state.serverChangeToken = std::vector<std::uint8_t>{1, 2, 3};
        // The line break is there for the report, which has one entry to a line and must fold this
        // text into a single one.
        state.lastError = "first line\nsecond line";
        state.lastErrorClass = "network";
        state.zoneState = "ready";
        cloudState().saveSyncState(state);
        // The download and conflict counts are left as started() sets them, and the report later
        // shows both as 0.
        auto run = CloudSyncRun::started();
        run.id = SyncRunID("run-1");
        run.uploaded = 4;
        run.result = "pending";
        run.errorClass = "network";
        cloudState().insertSyncRun(run);
    }
};

TEST_F(CloudSyncStateStoreTest, AResetClearsTheOutboxTokenAndOpenConflictsAndKeepsTheHistory)
{
    seedBooks();
    // These three keys get values that differ from what the reset must leave, since otherwise the
    // checks at the end would pass even if the reset did nothing to them.
    db().execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES ('sync_pause_reason', 'restored'), "
                 "('collection_sync_lifecycle', 'ready'), ('collection_sync_explicit_delete_everywhere', '1');");
    // Reading the state again keeps the token and error that seedBooks saved; saving a fresh
    // record here would wipe them and empty the checks below of meaning.
    auto remembered = cloudState().syncState("collection");
    remembered.cloudAccountID = "old-server:collector";
    cloudState().saveSyncState(remembered);
    // Equal versions, 3 and 3, together with a base text describe an entity on which this device
    // and the server agree.
    db().execute("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, last_synced_version, "
                 "server_change_tag, synced_base_json, updated_at) VALUES ('location', 'loc-a', 3, 3, 'g|1-a', "
                 "'{\"recordName\":\"loc-a\"}', '2025-03-01T10:00:00.000Z');");

    cloudState().resetSyncState();

    // The acknowledged row goes too. The three seeded rows are creates, so there is no deletion
    // for the reset to queue again and the count is 0, not 1.
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_TRUE(cloudState().openConflicts().empty());
    EXPECT_EQ(count("sync_conflicts", "id = 'c-done'"), 1);
    EXPECT_EQ(cloudState().latestSyncRuns(10).size(), 1U);
    const auto state = cloudState().syncState("collection");
    EXPECT_FALSE(state.serverChangeToken);
    EXPECT_FALSE(state.lastError);
    // The error text is cleared, but its class and the zone state stay as they were.
    EXPECT_EQ(state.lastErrorClass, "network");
    EXPECT_EQ(state.zoneState, "ready");
    // Whichever account the next pass meets is taken as the one to send everything to.
    EXPECT_FALSE(state.cloudAccountID);
    // What was agreed is kept as an earlier agreement, no longer as what the server holds.
    EXPECT_EQ(count("sync_entity_metadata", "last_synced_version IS NULL AND sync_version = 3 AND "
                                            "server_change_tag = 'g|1-a' AND synced_base_json IS NULL AND "
                                            "earlier_synced_base_json IS NOT NULL"),
              1);
    EXPECT_EQ(cloudState().syncPauseReason(), SyncPauseReason::none);
    EXPECT_EQ(cloudState().collectionSyncLifecycle(), CollectionSyncLifecycle::uninitialized);
    // The flag is written back as '0' and its row stays; a missing row would not satisfy this
    // check.
    EXPECT_EQ(text("SELECT value FROM database_metadata WHERE key = 'collection_sync_explicit_delete_everywhere';"),
              "0");
}

TEST_F(CloudSyncStateStoreTest, AResetQueuesEachDeletedEntitysNewestDeletionAgainAndNothingElse)
{
    // The deleted_at column tells the two entities apart: item-gone is still deleted, while
    // item-back has none and so counts as live.
    db().execute("INSERT INTO sync_entity_metadata (entity_type, entity_id, sync_version, deleted_at, updated_at) "
                 "VALUES ('collectionItem', 'item-gone', 4, '2025-03-02T10:00:00.000Z', '2025-03-02T10:00:00.000Z'), "
                 "('collectionItem', 'item-back', 5, NULL, '2025-03-03T10:00:00.000Z');");
    // Of the two deletions of item-gone, d2 is the later. It is also the failed one, with 3
    // attempts and a retry time, so the reset has to pick it by age and then clear its history of
    // failures. The d3 deletion is out of date, since item-back lives again, and u1 is an ordinary
    // update.
    db().execute("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, payload_json, payload_hash, "
                 "created_at, status, attempt_count, last_error) VALUES "
                 "('d1', 'collectionItem', 'item-gone', 'delete', '{\"older\":1}', 'h', '2025-03-01T10:00:00.000Z', "
                 "'acknowledged', 1, NULL), "
                 "('d2', 'collectionItem', 'item-gone', 'delete', '{\"newer\":1}', 'h', '2025-03-02T10:00:00.000Z', "
                 "'failed', 3, 'retry-after:2025-03-02T11:00:00.000Z'), "
                 "('d3', 'collectionItem', 'item-back', 'delete', '{}', 'h', '2025-03-02T10:00:00.000Z', "
                 "'acknowledged', 1, NULL), "
                 "('u1', 'collectionItem', 'item-back', 'update', '{}', 'h', '2025-03-03T10:00:00.000Z', 'pending', "
                 "0, NULL);");

    cloudState().resetSyncState();

    // A copy deleted here goes to the next server as deleted; one brought back (an undone removal) is queued again
    // from its row like every live copy.
    EXPECT_EQ(count("sync_outbox"), 1);
    // The chosen row keeps its id but starts over as pending, with no attempts and no error, so
    // the old retry time is gone.
    EXPECT_EQ(count("sync_outbox", "id = 'd2' AND status = 'pending' AND attempt_count = 0 AND last_error IS NULL"), 1);
}

TEST_F(CloudSyncStateStoreTest, TheDiagnosticsReportHasItsFixedLinesThenOutstandingGroupsThenRuns)
{
    seedBooks();

    const auto exported = cloudState().exportSyncDiagnostics("https://couch.example:6984", "tessavane_collection");
    const auto report = Text::nonEmptyLines(exported);

    EXPECT_NE(exported.back(), '\n');
    // This has to be an assertion that stops the test, because the lines below index into the
    // vector.
    ASSERT_EQ(report.size(), 27U);
    EXPECT_EQ(report[0], "platform=Linux");
    EXPECT_EQ(report[6], "server=https://couch.example:6984");
    EXPECT_EQ(report[7], "database=tessavane_collection");
    // Failed rows still have to be sent, so both count as pending uploads.
    EXPECT_EQ(report[9], "pendingUploads=2");
    EXPECT_EQ(report[13], "acknowledgedRetained=1");
    // The 09:00 row is older but acknowledged, so the first failed row gives the time.
    EXPECT_EQ(report[15], "oldestOutstanding=2025-03-01T10:00:00.000Z");
    EXPECT_EQ(report[17], "maxAttempts=2");
    EXPECT_EQ(report[19], "pendingConflicts=1");
    EXPECT_EQ(report[20], "changeTokenPresent=true");
    EXPECT_EQ(report[21], "lastSuccessfulSync=");
    // A value that is not set still prints its key, which keeps the later lines at their places.
    EXPECT_EQ(report[23], "lastError=first line second line");
    EXPECT_EQ(report[24], "zoneState=ready");
    EXPECT_EQ(report[25], "outbox entity=location operation=create status=failed count=2 attempted=2 maxAttempts=2");
    EXPECT_EQ(report[26], "run run-1 uploaded=4 downloaded=0 conflicts=0 result=pending errorClass=network");
}

TEST_F(CloudSyncStateStoreTest, StatesOfScopesWithoutARowAreFreshAndSavingOverwritesEveryColumn)
{
    const auto seeded = cloudState().syncState("collection");
    EXPECT_EQ(seeded.zoneIdentifier, "TessavaneCollection");
    EXPECT_EQ(seeded.cloudSchemaVersion, 1);
    // A scope that has no row is answered with a fresh record, not with an error or an empty
    // result.
    EXPECT_EQ(cloudState().syncState("other"), SyncStateRecord::fresh("other"));
    EXPECT_EQ(cloudState().syncState("other").zoneIdentifier, "TessavaneCollection");

    auto state = seeded;
    state.lastSuccessfulSync = *ISO8601::date("2025-03-01T10:00:00.000Z");
    // A token of no bytes is not the same as no token, and the round trip has to keep them apart.
    state.serverChangeToken = std::vector<std::uint8_t>{};
    cloudState().saveSyncState(state);
    EXPECT_EQ(cloudState().syncState("collection"), state);
    // The second save takes values away again. A save that skipped unset fields would leave the
    // old date and token in the row, and the comparison below would fail.
    state.lastSuccessfulSync.reset();
    state.serverChangeToken.reset();
    cloudState().saveSyncState(state);
    EXPECT_EQ(cloudState().syncState("collection"), state);

    // With these three tables emptied, the preview must equal a default one.
    db().execute("DELETE FROM collection_items; DELETE FROM wishlist_items; DELETE FROM set_goals;");
    EXPECT_EQ(cloudState().syncEnablementPreview(), SyncEnablementPreview{});
}

} // namespace
} // namespace tessavane
