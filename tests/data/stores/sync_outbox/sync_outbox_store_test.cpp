/*
 * Exercises the sync outbox against real SQLite tables: rows are seeded by direct SQL or by
 * queueing records, a store call is made, and the tables or the store's own reports are compared
 * with the expected state. The first block runs one rewrite rule over a table of cases, and the
 * second covers holds, batch choice, the census, backfill, acknowledgement and claiming. A row
 * moves between the statuses pending, inFlight, failed, sent and acknowledged, and several tests
 * set a status by hand to reach the moment they need. Timestamps are fixed text in one ISO form,
 * so their order as strings is also their order in time.
 */
#include "data/database/statement_values.h"
#include "data/providers/cloud_sync/cloud_sync_failure_mapping.h"
#include "data/stores/collection/collection_activity_recorder.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "data/stores/sync_outbox/sync_store_fixture.h"
#include "data/support/catalog_fixture.h"
#include "foundation/time/iso8601.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Holds only the columns that the rewrite rule is tested on. The insert fixes the rest, notably
// local_version at 1 and operation at 'create', so a seeded row can be told from one written by
// the call under test.
struct OutboxRow {
    std::string id;
    std::string entityID;
    std::string status;
    std::string createdAt;
};

struct RewriteCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique and contain only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    std::vector<OutboxRow> rows;
    // The row that takes the new version; empty when a new row must be inserted instead.
    std::string rewritten;
};

// GoogleTest builds a new fixture object for each parameter, so every case gets a catalog of its
// own and no rows carry over from the case before.
class SyncOutboxTest : public ::testing::TestWithParam<RewriteCase> {
protected:
    SQLiteDatabase& db() { return m_catalog.database(); }

private:
    testing::CatalogFixture m_catalog;
};

// Queues one update for item-x on top of the seeded rows and finds out which row received it. For
// NewestPending, p-old and p-new both wait, the total stays at 2 and p-new must be the row holding
// version 7. For InFlightBlocksRewrite the total goes from 2 to 3, because the in-flight row
// forces an insert even though it is older than the pending one.
TEST_P(SyncOutboxTest, QueueingRewritesTheEntitysNewestWaitingRowUnlessOneIsInFlight)
{
    const auto& scenario = GetParam();
    // The check for an insertion compares the table's total with the number of seeded rows, so the
    // table has to start empty.
    db().execute("DELETE FROM sync_outbox;");
    for (const auto& row : scenario.rows) {
        db().run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                 "payload_hash, created_at, status) VALUES (?, 'collectionItem', ?, 'create', 1, '{}', 'h', ?, ?);",
                 bindValues(row.id, row.entityID, row.createdAt, row.status));
    }
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::collectionItem;
    record.recordName = "item-x";
    // Differs from the 1 given to each seeded row; the queries below recognise the written row by
    // this number alone.
    record.syncVersion = 7;
    record.originDeviceID = "device";
    record.updatedAt = "2025-01-01T00:00:00.000Z";
    record.fields = {{"quantity", "2"}};
    record.payloadVersion = 1;

    SyncOutboxStore(db()).enqueueOutbox(record, SyncOperation::update, /*bumpRevision=*/false);

    const auto updated = db().query("SELECT id FROM sync_outbox WHERE local_version = 7;", {},
                                    [](SQLiteStatement& row) { return row.string(0); });
    // Asserted rather than expected, because updated.front() is read further down and would be
    // undefined on an empty vector. It also shows that the older waiting rows of the entity are
    // not rewritten along with the newest.
    ASSERT_EQ(updated.size(), 1u);
    // One row more than was seeded means an insert, the same total means an existing row was
    // rewritten. NoRow seeds 0 rows and so needs a total of 1.
    const bool inserted =
        db().scalarInt("SELECT COUNT(*) FROM sync_outbox;") == static_cast<std::int64_t>(scenario.rows.size()) + 1;
    if (scenario.rewritten.empty()) {
        EXPECT_TRUE(inserted);
        EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE local_version = 7 AND entity_id = 'item-x' "
                                 "AND status = 'pending' AND operation = 'update';"),
                  1);
    } else {
        EXPECT_FALSE(inserted);
        EXPECT_EQ(updated.front(), scenario.rewritten);
    }
}

// The cases vary one condition at a time. Pending and failed rows compete on created_at alone:
// PendingNewerThanFailed puts them a single millisecond apart and the later one wins. Sent rows
// and rows of another entity are not candidates, so both of those cases expect a new row.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncOutboxTest,
    ::testing::Values(RewriteCase{"NoRow", {}, ""},
                      RewriteCase{"NewestPending",
                                  {{"p-old", "item-x", "pending", "2025-01-01T00:00:00.000Z"},
                                   {"p-new", "item-x", "pending", "2025-01-02T00:00:00.000Z"}},
                                  "p-new"},
                      RewriteCase{"FailedNewerThanPending",
                                  {{"p", "item-x", "pending", "2025-01-01T00:00:00.000Z"},
                                   {"f", "item-x", "failed", "2025-01-03T00:00:00.000Z"}},
                                  "f"},
                      RewriteCase{"PendingNewerThanFailed",
                                  {{"f", "item-x", "failed", "2025-01-01T00:00:00.000Z"},
                                   {"p", "item-x", "pending", "2025-01-01T00:00:00.001Z"}},
                                  "p"},
                      RewriteCase{"InFlightBlocksRewrite",
                                  {{"p", "item-x", "pending", "2025-01-03T00:00:00.000Z"},
                                   {"i", "item-x", "inFlight", "2025-01-01T00:00:00.000Z"}},
                                  ""},
                      RewriteCase{"OnlySentRows", {{"s", "item-x", "sent", "2025-01-05T00:00:00.000Z"}}, ""},
                      RewriteCase{
                          "OtherEntitysRowUntouched", {{"o", "item-y", "pending", "2025-01-05T00:00:00.000Z"}}, ""}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessavane

namespace tessavane {
namespace {

// Adds direct row access to the shared sync fixture, so a test can build states such as a chosen
// creation time or an old error text, which queueing a record does not let it set.
class SyncOutboxStoreTest : public testing::SyncStoreFixture {
protected:
    // Fixes the operation to 'update' and the payload to an empty object. Without a lastError the
    // column stays NULL, which the tests read as a row that has no failure or hold recorded.
    void insertRow(const std::string& id, const std::string& type, const std::string& entity, const std::string& status,
                   const std::string& createdAt, const std::optional<std::string>& lastError = std::nullopt)
    {
        db().run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                 "payload_hash, created_at, status, last_error) VALUES (?, ?, ?, 'update', 1, '{}', 'h', ?, ?, ?);",
                 bindValues(id, type, entity, createdAt, status, lastError));
    }

    // The condition is spliced into the SQL as it stands, so callers pass literal text with its
    // own quotes. The rows come back in no promised order.
    std::vector<SyncOutboxID> ids(const std::string& where)
    {
        return db().query("SELECT id FROM sync_outbox WHERE " + where + ";", {},
                          [](SQLiteStatement& row) { return SyncOutboxID(row.string(0)); });
    }

    // Every row as id, status, payload and last attempt.
    std::vector<std::string> rowStates()
    {
        // COALESCE is needed because joining NULL with || yields NULL, which would blank the whole
        // line for a row that was never attempted. Ordering by id lets two snapshots be compared
        // as vectors.
        return db().query("SELECT id || '|' || status || '|' || payload_hash || '|' || COALESCE(last_attempt_at, '') "
                          "FROM sync_outbox ORDER BY id;",
                          {}, [](SQLiteStatement& row) { return row.string(0); });
    }
};

TEST_F(SyncOutboxStoreTest, APendingEntityKeepsOneRowWithTheNewestPayloadUntilItsRowIsInFlight)
{
    auto first = record(SyncEntityType::location, "loc-a", {{"name", "Box"}});
    auto second = record(SyncEntityType::location, "loc-a", {{"name", "Binder"}}, 2);
    outbox().enqueueOutbox(first, SyncOperation::create);
    outbox().enqueueOutbox(second, SyncOperation::update);

    // The second call replaced the first row's payload, operation and version together, so
    // 'create' at version 1 has become 'update' at version 2 in the same single row.
    ASSERT_EQ(count("sync_outbox"), 1);
    EXPECT_EQ(nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox;"))["fields"]["name"], "Binder");
    EXPECT_EQ(text("SELECT operation || local_version FROM sync_outbox;"), "update2");

    // Sets the upload state directly. From here the row must keep what is being sent, so version 3
    // goes into a second row, and the census counts loc-a once as an entity with more than one
    // outstanding row.
    db().execute("UPDATE sync_outbox SET status = 'inFlight';");
    outbox().enqueueOutbox(record(SyncEntityType::location, "loc-a", {{"name", "Case"}}, 3), SyncOperation::update);
    EXPECT_EQ(count("sync_outbox"), 2);
    EXPECT_EQ(outbox().syncOutboxCensus().duplicateOutstandingGroups, 1);

    // Kinds that never go to the cloud leave no trace.
    outbox().enqueueOutbox(record(SyncEntityType::quantityEvent, "qe-1"), SyncOperation::create);
    EXPECT_EQ(count("sync_outbox", "entity_type = 'quantityEvent'"), 0);
    EXPECT_EQ(count("sync_entity_metadata", "entity_type = 'quantityEvent'"), 0);
}

// Passes three records that meet different situations: item-waiting already has a pending row,
// item-new has none, and item-uploading has only one in flight. The last two gain a row and the
// first is left alone.
TEST_F(SyncOutboxStoreTest, ReconciledUpdatesLeaveARowThatWaitsAndQueueTheRestChangingTheRevisionOnce)
{
    const auto item = SyncEntityType::collectionItem;
    outbox().enqueueOutbox(record(item, "item-waiting", {{"notes", "queued"}}), SyncOperation::create);
    outbox().enqueueOutbox(record(item, "item-uploading", {{"notes", "sent"}}), SyncOperation::create);
    db().execute("UPDATE sync_outbox SET status = 'inFlight' WHERE entity_id = 'item-uploading';");
    // Reads the stored revision afresh on each call. The fallback "0" covers a missing key, so
    // that std::stoll always gets a number to parse.
    const auto revision = [&] {
        return text("SELECT value FROM database_metadata WHERE key = 'local_collection_revision';").value_or("0");
    };
    const auto before = std::stoll(revision());

    // The result is 3, equal to the number of records passed, although only two of them add a row.
    EXPECT_EQ(sync().enqueueCollectionUpdatesUnlessWaiting({record(item, "item-waiting", {{"notes", "again"}}, 2),
                                                            record(item, "item-new", {{"notes", "fresh"}}, 2),
                                                            record(item, "item-uploading", {{"notes", "later"}}, 3)}),
              3);

    // The waiting row still carries its own form; the others each gain a pending update of the given version.
    EXPECT_EQ(text("SELECT group_concat(entity_id || ':' || status || ':' || operation || local_version || ':' || "
                   "json_extract(payload_json, '$.fields.notes'), ' ') FROM (SELECT * FROM sync_outbox ORDER BY "
                   "entity_id, status);"),
              "item-new:pending:update2:fresh item-uploading:inFlight:create1:sent "
              "item-uploading:pending:update3:later item-waiting:pending:create1:queued");
    // The metadata follows the same split: item-waiting keeps version 1 although version 2 was
    // offered, so its recorded version still matches the row that waits.
    EXPECT_EQ(text("SELECT group_concat(entity_id || '=' || sync_version, ' ') FROM (SELECT * FROM "
                   "sync_entity_metadata ORDER BY entity_id);"),
              "item-new=2 item-uploading=3 item-waiting=1");
    // The revision ends 2 above its value before the call. The baseline was read after the two
    // setup calls, so their effect is not included.
    EXPECT_EQ(std::stoll(revision()), before + 2);
}

TEST_F(SyncOutboxStoreTest, ARetryAfterHoldLastsUntilItsTime)
{
    // Fixes the moment of release, so the outcomes don't depend on the clock of the machine
    // running the test.
    const auto now = *ISO8601::date("2025-03-01T12:00:00.000Z");
    struct Case {
        const char* id;
        const char* lastError;
        bool released;
    };
    // A hold is kept only while its time lies after now: 12:05 stays, 11:59 goes, and exactly
    // 12:00 goes too. A missing or unreadable time is released, as otherwise nothing could ever
    // end the hold. The upper-case prefix is released as well, even though its time is 12:05. An
    // ordinary failure isn't a hold, so its text must survive.
    const std::initializer_list<Case> cases{
        {"future", "retry-after:2025-03-01T12:05:00.000Z\nreport", false},
        {"past", "retry-after:2025-03-01T11:59:00.000Z\nreport", true},
        {"exact", "retry-after:2025-03-01T12:00:00.000Z\nreport", true},
        {"missing", "retry-after:\nreport", true},
        {"unreadable", "retry-after:soon\nreport", true},
        {"otherCase", "RETRY-AFTER:2025-03-01T12:05:00.000Z\nreport", true},
        {"plainFailure", "CKErrorDomain 4 networkFailure", false},
    };
    for (const auto& scenario : cases) {
        insertRow(scenario.id, "location", scenario.id, "failed", "2025-03-01T10:00:00.000Z", scenario.lastError);
    }

    outbox().releaseDueRetryAfterOutbox(now);

    for (const auto& scenario : cases) {
        // An empty optional here stands for a NULL last_error, which is how a released row is
        // recognised.
        const auto lastError =
            text("SELECT last_error FROM sync_outbox WHERE id = '" + std::string(scenario.id) + "';");
        EXPECT_EQ(!lastError.has_value(), scenario.released) << scenario.id;
    }
    // Releasing clears the error text but not the status, so all seven rows are still 'failed'.
    EXPECT_EQ(count("sync_outbox", "status = 'failed'"), 7);
    // A held entity is never chosen; once released it is.
    const auto batch = outbox().pendingOutboxEntityBatch(100);
    // Seven entities less the one still held. plainFailure is among the six: a failed row with an
    // ordinary error can be chosen without any release.
    EXPECT_EQ(batch.size(), 6U);
    EXPECT_EQ(std::count_if(batch.begin(), batch.end(), [](const auto& row) { return row.entityID == "future"; }), 0);
}

TEST_F(SyncOutboxStoreTest, ASchemaHoldKeepsEveryRowOfTheKindUntilTheProbe)
{
    // One pending and one in-flight row of the held kind, and one row of another kind that must
    // stay available.
    insertRow("a", "location", "loc-a", "pending", "2025-03-01T10:00:00.000Z");
    insertRow("b", "location", "loc-b", "inFlight", "2025-03-01T10:01:00.000Z");
    insertRow("c", "setGoal", "goal-c", "pending", "2025-03-01T10:02:00.000Z");
    const std::string first = "permanent-configuration:\nT cloud sync upload:\n  reason: production schema";

    outbox().holdPermanentConfigurationOutbox(SyncEntityType::location, first);
    // A second hold on the same kind must not replace the text of the first, which the query below
    // checks by looking for the first message on both rows.
    outbox().holdPermanentConfigurationOutbox(SyncEntityType::location, "permanent-configuration:\nsecond");

    // Both location rows are now 'failed', including the one that was in flight. The message holds
    // no single quote, so it can be spliced into the SQL literal.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'location' AND status = 'failed' AND last_error = '" + first + "'"),
              2);
    const auto census = outbox().syncOutboxCensus();
    EXPECT_EQ(census.schemaBlocked, 2);
    EXPECT_EQ(census.actionablePending, 1);
    // The reason is the part of the stored message that follows "reason: ", without the prefix or
    // the lines before it.
    EXPECT_EQ(census.schemaBlockReason, "production schema");
    const auto batch = outbox().pendingOutboxEntityBatch(100);
    ASSERT_EQ(batch.size(), 1U);
    EXPECT_EQ(batch[0].entityID, "goal-c");
    // Names one held entity to try again. The test does not fix which of loc-a and loc-b it is,
    // and only requires that the batch call given this id returns that entity, although an
    // ordinary batch leaves it out.
    const auto probed = outbox().nextPermanentConfigurationEntityID();
    ASSERT_TRUE(probed);
    const auto probe = outbox().pendingOutboxEntityBatch(1, {}, true, probed);
    ASSERT_EQ(probe.size(), 1U);
    EXPECT_EQ(probe[0].entityID, *probed);
}

TEST_F(SyncOutboxStoreTest, ABatchChoosesEntitiesByTheirOldestRowAndReturnsAllTheirOutstandingRows)
{
    // By time, z1 (09:30) would put item-z first, but its hold keeps it from choosing, and z2 only
    // dates from 10:03. That leaves item-x as the oldest through x1 at 10:00, ahead of y1 at
    // 10:01. The acknowledged x3 is older still, but must not be returned.
    insertRow("x1", "collectionItem", "item-x", "failed", "2025-03-01T10:00:00.000Z");
    insertRow("y1", "collectionItem", "item-y", "pending", "2025-03-01T10:01:00.000Z");
    insertRow("x2", "collectionItem", "item-x", "inFlight", "2025-03-01T10:02:00.000Z");
    insertRow("x3", "collectionItem", "item-x", "acknowledged", "2025-03-01T09:00:00.000Z");
    insertRow("z1", "collectionItem", "item-z", "pending", "2025-03-01T09:30:00.000Z",
              std::string("retry-after:2099-01-01T00:00:00.000Z\nreport"));
    insertRow("z2", "collectionItem", "item-z", "pending", "2025-03-01T10:03:00.000Z");

    // The limit counts entities, not rows: a limit of 1 yields both x1 and x2. The in-flight x2
    // comes along because it is still outstanding.
    const auto one = outbox().pendingOutboxEntityBatch(1);
    ASSERT_EQ(one.size(), 2U);
    EXPECT_EQ(one[0].id.rawValue(), "x1");
    EXPECT_EQ(one[1].id.rawValue(), "x2");
    EXPECT_EQ(one[1].status, SyncOutboxStatus::inFlight);

    // The held row does not choose its entity, the plain one does, and then both come back.
    const auto all = outbox().pendingOutboxEntityBatch(10, {"item-x"});
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].id.rawValue(), "z1");
    EXPECT_EQ(all[1].id.rawValue(), "y1");
    EXPECT_EQ(all[2].id.rawValue(), "z2");
}

// The census as plain queries over every row, to hold the kept tallies against.
SyncOutboxCensus censusReadFromEveryRow(SQLiteDatabase& db)
{
    // Every figure is computed from the table on each call and nothing is kept between calls, so
    // the result can serve as the reference. A field added to SyncOutboxCensus has to be filled
    // here as well if the comparison is to cover it.
    SyncOutboxCensus census;
    // The comparison attempt_count > 0 yields 1 or 0, so its sum is the number of rows tried at
    // least once. The order must match that of the store's own groups: largest count first, then
    // type, operation and status to settle ties.
    census.groups = db.query(
        "SELECT entity_type, operation, status, COUNT(*), SUM(attempt_count > 0), MAX(attempt_count) FROM sync_outbox "
        "GROUP BY 1, 2, 3 ORDER BY 4 DESC, 1, 2, 3;",
        {}, [](SQLiteStatement& row) {
            return SyncOutboxCensus::Group{.entityType = row.string(0),
                                           .operation = row.string(1),
                                           .status = row.string(2),
                                           .count = row.int64(3),
                                           .attempted = row.int64(4),
                                           .maxAttempts = row.int64(5)};
        });
    // The shared fragments begin with a space so that they can be joined directly. Outstanding
    // includes in-flight rows and waiting does not.
    const auto outstanding = std::string(" FROM sync_outbox WHERE status IN ('pending', 'failed', 'inFlight')");
    const auto waiting = std::string(" FROM sync_outbox WHERE status IN ('pending', 'failed')");
    // COALESCE matters for the negated use: NOT applied to a NULL comparison is NULL, and rows
    // without an error would then drop out of actionablePending.
    const auto held = std::string(" COALESCE(last_error, '') LIKE 'permanent-configuration:%'");
    // MIN over no rows still returns one row, holding NULL. The result is thus an optional inside
    // an optional, and value_or folds "no row" and "NULL" into the same empty value.
    census.oldestOutstanding = db.queryOne("SELECT MIN(created_at)" + outstanding, {}, [](SQLiteStatement& row) {
                                     return row.text(0);
                                 }).value_or(std::nullopt);
    census.newestOutstanding = db.queryOne("SELECT MAX(created_at)" + outstanding, {}, [](SQLiteStatement& row) {
                                     return row.text(0);
                                 }).value_or(std::nullopt);
    census.maxAttempts = db.scalarInt("SELECT COALESCE(MAX(attempt_count), 0)" + outstanding);
    census.actionablePending = db.scalarInt("SELECT COUNT(*)" + waiting + " AND NOT" + held);
    census.schemaBlocked = db.scalarInt("SELECT COUNT(*)" + waiting + " AND" + held);
    census.inFlight = db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status = 'inFlight';");
    census.acknowledgedRetained = db.scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status = 'acknowledged';");
    // Each row of the inner query is one entity with several outstanding rows, so an entity with
    // three of them still adds only 1.
    census.duplicateOutstandingGroups = db.scalarInt("SELECT COUNT(*) FROM (SELECT 1" + outstanding +
                                                     " GROUP BY entity_type, entity_id HAVING COUNT(*) > 1);");
    // When several rows are held, the latest attempt supplies the reason, and a row never
    // attempted is placed by its creation time instead.
    census.schemaBlockReason = CloudSyncFailureMapping::schemaBlockReason(
        db.queryOne("SELECT last_error" + waiting + " AND" + held +
                        " ORDER BY COALESCE(last_attempt_at, created_at) DESC LIMIT 1;",
                    {}, [](SQLiteStatement& row) { return row.text(0); })
            .value_or(std::nullopt));
    return census;
}

TEST_F(SyncOutboxStoreTest, TheCensusFollowsEveryChangeOfTheRowsWhicheverConnectionMadeIt)
{
    // The steps call this while they run, not when the list is built, so each one selects from the
    // rows that earlier steps left behind.
    const auto ids = [&](const std::string& where) {
        return db().query("SELECT id FROM sync_outbox WHERE " + where + ";", {},
                          [](SQLiteStatement& row) { return SyncOutboxID(row.string(0)); });
    };
    const std::string schemaHold = "permanent-configuration:\nT cloud sync upload:\n  reason: production schema";
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The order matters, since each step works on the result of the one before. For example, the
    // failure step finds loc-b with one in-flight and one pending row, both of which exist only
    // because of the previous step. The release uses the year 2100 so that the hold until 2099 on
    // b1 has run out.
    const std::vector<Step> steps{
        {"rows of every status",
         [&] {
             insertRow("a1", "location", "loc-a", "acknowledged", "2025-03-01T09:00:00.000Z");
             insertRow("a2", "location", "loc-a", "pending", "2025-03-01T10:00:00.000Z");
             insertRow("b1", "setGoal", "goal-b", "failed", "2025-03-01T10:01:00.000Z",
                       std::string("retry-after:2099-01-01T00:00:00.000Z\nreport"));
             insertRow("c1", "setGoal", "goal-c", "sent", "2025-03-01T10:02:00.000Z");
         }},
        {"queued and rewritten",
         [&] {
             outbox().enqueueOutbox(record(SyncEntityType::location, "loc-b"), SyncOperation::create);
             outbox().enqueueOutbox(record(SyncEntityType::location, "loc-b", {}, 2), SyncOperation::remove);
             outbox().enqueueOutbox(record(SyncEntityType::location, "loc-a", {}, 3), SyncOperation::update);
         }},
        {"in flight, then queued again",
         [&] {
             outbox().markOutboxInFlight(ids("entity_id = 'loc-b'"));
             outbox().enqueueOutbox(record(SyncEntityType::location, "loc-b", {}, 3), SyncOperation::update);
         }},
        {"failed twice, an acknowledged row among them",
         [&] {
             outbox().recordOutboxFailure(ids("entity_id = 'loc-b' OR id = 'a1'"), "CKErrorDomain 4 networkFailure");
             outbox().recordOutboxFailure(ids("entity_id = 'loc-b' AND status = 'failed'"), "again");
         }},
        {"held for the schema",
         [&] { outbox().holdPermanentConfigurationOutbox(SyncEntityType::location, schemaHold); }},
        {"released", [&] { outbox().releaseDueRetryAfterOutbox(*ISO8601::date("2100-01-01T00:00:00.000Z")); }},
        {"acknowledged", [&] { outbox().acknowledgeOutbox(ids("entity_id IN ('loc-a', 'goal-b')")); }},
        {"a row removed", [&] { db().execute("DELETE FROM sync_outbox WHERE id = 'a1';"); }},
    };
    // Comparing after each step names the first change that the tallies miss; a single check at
    // the end could let two errors cancel out.
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(outbox().syncOutboxCensus(), censusReadFromEveryRow(db())) << step.name;
    }
    // What remains outstanding is loc-b with its two rows, both held for the schema. That gives
    // one duplicate group and the reason asserted here, so the comparisons above did not merely
    // match on empty values.
    const auto census = outbox().syncOutboxCensus();
    EXPECT_EQ(census.schemaBlockReason, "production schema");
    EXPECT_EQ(census.duplicateOutstandingGroups, 1);

    // The tallies live with the connection: a change rolled back, rows another connection commits and a reopened
    // connection leave the census as right as the rows are.
    EXPECT_THROW(db().transaction([&] {
        outbox().enqueueOutbox(record(SyncEntityType::location, "loc-e"), SyncOperation::create);
        throw std::runtime_error("given up");
    }),
                 std::runtime_error);
    // The queued loc-e row vanished with the rollback, and the tallies must have dropped it too.
    EXPECT_EQ(outbox().syncOutboxCensus(), censusReadFromEveryRow(db()));
    {
        // A second connection to the same file writes without the first one's involvement, so
        // tallies updated only by the first connection's own changes would now be two rows short.
        SQLiteDatabase other(db().filePath());
        other.open();
        other.run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                  "payload_hash, created_at, status) VALUES ('d1', 'location', 'loc-d', 'update', 1, '{}', 'h', "
                  "'2025-03-02T10:00:00.000Z', 'pending'), ('d2', 'location', 'loc-d', 'update', 1, '{}', 'h', "
                  "'2025-03-02T10:01:00.000Z', 'inFlight');");
        other.close();
    }
    EXPECT_EQ(outbox().syncOutboxCensus(), censusReadFromEveryRow(db()));
    // The pending d1 and in-flight d2 make loc-d the second duplicate group next to loc-b.
    EXPECT_EQ(outbox().syncOutboxCensus().duplicateOutstandingGroups, 2);
    db().close();
    db().open();
    // Inserted straight after reopening and before any census call, so the new connection must
    // count both the rows already in the file and this one.
    insertRow("d3", "location", "loc-d", "failed", "2025-03-02T10:02:00.000Z");
    EXPECT_EQ(outbox().syncOutboxCensus(), censusReadFromEveryRow(db()));

    cloudState().resetSyncState();
    // Equality with a default-constructed census also requires the list of groups to be empty, so
    // no row of any status may remain.
    EXPECT_EQ(outbox().syncOutboxCensus(), SyncOutboxCensus{});
}

TEST_F(SyncOutboxStoreTest, TheCensusOfAnEmptyOutboxIsEmpty)
{
    EXPECT_EQ(outbox().syncOutboxCensus(), SyncOutboxCensus{});
    EXPECT_FALSE(outbox().explicitDeleteEverywhereArmed());
    // Even with 'true' stored under this key, the call still answers no; that value alone does not
    // arm it.
    db().execute("INSERT OR REPLACE INTO database_metadata (key, value) VALUES "
                 "('collection_sync_explicit_delete_everywhere', 'true');");
    EXPECT_FALSE(outbox().explicitDeleteEverywhereArmed());
}

TEST_F(SyncOutboxStoreTest, AnActivityWrittenWhileSyncIsOffIsQueuedByTheFirstBackfillWithItsOwnTime)
{
    setCloudSync(false);
    const auto id = CollectionActivityRecorder(db()).recordCollectionActivity(
        CollectionActivityEntry{.cardID = CardID(testing::CatalogFixtureKeys::charizard),
                                .eventType = CollectionActivityType::markedFavorite},
        true);
    // With sync off the activity is only noted in the metadata. That entry without an outbox row
    // is the state from which the backfill starts.
    EXPECT_EQ(count("sync_outbox"), 0);
    EXPECT_EQ(count("sync_entity_metadata", "entity_type = 'activity' AND entity_id = '" + id + "'"), 1);

    setCloudSync(true);
    activity().enqueueActivityCreatedAtBackfill();
    // Must stop the test on failure, because the next line dereferences the payload text, which
    // would be missing in an empty table.
    ASSERT_EQ(count("sync_outbox", "entity_type = 'activity' AND operation = 'create'"), 1);
    const auto payload = nlohmann::json::parse(*text("SELECT payload_json FROM sync_outbox;"));
    // The queued time must equal the one stored with the activity, not the time at which the
    // backfill ran.
    EXPECT_EQ(payload["fields"]["createdAt"],
              *text("SELECT created_at FROM collection_activity WHERE id = '" + id + "';"));
    EXPECT_EQ(payload["fields"]["eventType"], "markedFavorite");
    EXPECT_EQ(payload["syncVersion"], 2);

    // A repeated backfill must recognise the activity as already queued and add nothing.
    activity().enqueueActivityCreatedAtBackfill();
    EXPECT_EQ(count("sync_outbox"), 1);
}

TEST_F(SyncOutboxStoreTest, AcknowledgedRowsLeaveTheOutboxButADeletionsAndAnActivitysStay)
{
    // Two rows of the kinds that disappear once acknowledged and two that stay: the activity and
    // the removal, which is stored as operation 'delete'. Acknowledging all four together shows
    // that the choice is made row by row.
    outbox().enqueueOutbox(record(SyncEntityType::location, "loc-a"), SyncOperation::create);
    outbox().enqueueOutbox(record(SyncEntityType::activity, "act-1"), SyncOperation::create);
    outbox().enqueueOutbox(record(SyncEntityType::setGoal, "goal-b"), SyncOperation::update);
    outbox().enqueueOutbox(record(SyncEntityType::location, "loc-c", {}, 2), SyncOperation::remove);
    const auto all =
        db().query("SELECT id FROM sync_outbox;", {}, [](SQLiteStatement& row) { return SyncOutboxID(row.string(0)); });
    outbox().acknowledgeOutbox(all);
    EXPECT_EQ(count("sync_outbox"), 2);
    EXPECT_EQ(count("sync_outbox", "entity_id = 'loc-c' AND operation = 'delete' AND status = 'acknowledged'"), 1);
    EXPECT_EQ(count("sync_outbox", "entity_id = 'act-1' AND status = 'acknowledged'"), 1);
    EXPECT_EQ(outbox().syncOutboxCensus().acknowledgedRetained, 2);
    // The retained rows are counted as acknowledged only, so they don't appear as work still to be
    // done.
    EXPECT_EQ(outbox().pendingOutboxCount(), 0);
}

// A batch read ahead is claimed only while every row is as read; given back, its rows are as they were read.
TEST_F(SyncOutboxStoreTest, ABatchIsClaimedOnlyAsItWasReadAndGivenBackAsItWas)
{
    struct Case {
        // Runs between reading the batch and claiming it, in place of whatever else might touch
        // the outbox in that time.
        const char* name;
        std::function<void()> changeAfterRead;
        bool claimed;
    };
    // The changes touch a row's payload, its presence among the outstanding rows, or its status.
    // The last case alters only loc-c, which is in the rejected list, so that list has to be
    // unchanged as well for the claim to succeed.
    const std::vector<Case> cases{
        {"unchanged", [] {}, true},
        {"rewritten",
         [&] {
             outbox().enqueueOutbox(record(SyncEntityType::location, "loc-a", {{"name", "Bin"}}, 2),
                                    SyncOperation::update);
         },
         false},
        {"settled by the user", [&] { outbox().settleOutstandingOutbox(SyncEntityType::location, "loc-b"); }, false},
        {"failed meanwhile", [&] { outbox().recordOutboxFailure(ids("entity_id = 'loc-b'"), "again"); }, false},
        {"rejected row rewritten",
         [&] {
             outbox().enqueueOutbox(record(SyncEntityType::location, "loc-c", {{"name", "Tin"}}, 3),
                                    SyncOperation::update);
         },
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case needs exactly the three fresh rows queued below, whatever the previous case
        // claimed, deleted or added.
        db().execute("DELETE FROM sync_outbox;");
        outbox().enqueueOutbox(record(SyncEntityType::location, "loc-a", {{"name", "Box"}}), SyncOperation::create);
        outbox().enqueueOutbox(record(SyncEntityType::location, "loc-b", {{"name", "Case"}}), SyncOperation::create);
        outbox().enqueueOutbox(record(SyncEntityType::location, "loc-c", {{"name", "Jar"}}), SyncOperation::create);
        auto read = outbox().pendingOutboxEntityBatch(10);
        ASSERT_EQ(read.size(), 3u);
        std::vector<SyncOutboxEntry> sent;
        std::vector<SyncOutboxEntry> rejected;
        for (const auto& row : read) {
            (row.entityID == "loc-c" ? rejected : sent).push_back(row);
        }
        testCase.changeAfterRead();
        // Taken after the change but before the claim, so any difference found later comes from
        // the claim itself.
        const auto before = rowStates();

        EXPECT_EQ(outbox().claimUnchangedOutboxRows(sent, rejected), testCase.claimed);

        if (!testCase.claimed) {
            // A refused claim must write nothing at all. If loc-a alone has changed, loc-b may not
            // be left in flight either.
            EXPECT_EQ(rowStates(), before);
            continue;
        }
        // A successful claim puts the two sent rows in flight with an attempt time and deletes the
        // rejected one, so none of the three entities has a waiting row.
        EXPECT_EQ(count("sync_outbox", "status = 'inFlight' AND last_attempt_at IS NOT NULL"), 2);
        EXPECT_EQ(count("sync_outbox", "entity_id = 'loc-c'"), 0);
        EXPECT_EQ(outbox().waitingOutboxRowCount({"loc-a", "loc-b", "loc-c"}), 0);
        // An edit after the claim waits in a row of its own, which giving the claim back leaves as it is.
        outbox().enqueueOutbox(record(SyncEntityType::location, "loc-b", {{"name", "Crate"}}, 2),
                               SyncOperation::update);
        EXPECT_EQ(outbox().waitingOutboxRowCount({"loc-a", "loc-b", "loc-c"}), 1);
        outbox().releaseClaimedOutboxRows(sent);
        // The two claimed rows return to pending with their attempt time cleared, and the later
        // edit of loc-b makes the third. The edit is not merged into the returned row, which is
        // why loc-b ends with two.
        EXPECT_EQ(count("sync_outbox", "status = 'pending' AND last_attempt_at IS NULL"), 3);
        EXPECT_EQ(count("sync_outbox", "entity_id = 'loc-b'"), 2);
    }
}

} // namespace
} // namespace tessavane
