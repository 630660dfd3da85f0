/*
 * Checks which sync_outbox row a newly queued change ends up in. Each case seeds the emptied table
 * with rows at local version 1, queues one update for item-x at version 7 through SyncStore, then
 * looks for the row that carries version 7. That row's id shows whether a waiting row was
 * rewritten, and the table's row count shows whether a new one was inserted.
 */
#include "data/database/statement_values.h"
#include "data/stores/sync/sync_store.h"
#include "data/support/catalog_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Only the columns that decide the outcome vary; the seeding statement fixes the rest. createdAt
// is UTC text of fixed width, so comparing it as text also orders it by time.
struct OutboxRow {
    std::string id;
    std::string entityID;
    std::string status;
    std::string createdAt;
};

struct RewriteCase {
    const char* name;
    std::vector<OutboxRow> rows;
    // The row that takes the new version; empty when a new row must be inserted instead.
    std::string rewritten;
};

class SyncOutboxTest : public ::testing::TestWithParam<RewriteCase> {
protected:
    SQLiteDatabase& db() { return m_catalog.database(); }

private:
    testing::CatalogFixture m_catalog;
};

TEST_P(SyncOutboxTest, QueueingRewritesTheEntitysNewestWaitingRowUnlessOneIsInFlight)
{
    const auto& scenario = GetParam();
    // The check for an insertion compares the whole table with the seeded rows plus one, so a row
    // left over from the fixture would upset it.
    db().execute("DELETE FROM sync_outbox;");
    for (const auto& row : scenario.rows) {
        db().run("INSERT INTO sync_outbox (id, entity_type, entity_id, operation, local_version, payload_json, "
                 "payload_hash, created_at, status) VALUES (?, 'collectionItem', ?, 'create', 1, '{}', 'h', ?, ?);",
                 bindValues(row.id, row.entityID, row.createdAt, row.status));
    }
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::collectionItem;
    record.recordName = "item-x";
    // Must differ from the version 1 of the seeded rows, because version 7 is how the written row
    // is recognised afterwards.
    record.syncVersion = 7;
    record.originDeviceID = "device";
    record.updatedAt = "2025-01-01T00:00:00.000Z";
    record.fields = {{"quantity", "2"}};
    record.payloadVersion = 1;

    SyncStore(db()).enqueueOutbox(record, SyncOperation::update, /*bumpRevision=*/false);

    const auto updated = db().query("SELECT id FROM sync_outbox WHERE local_version = 7;", {},
                                    [](SQLiteStatement& row) { return row.string(0); });
    // One row exactly: a rewrite must not touch a second waiting row, and an insertion must leave
    // the seeded ones at version 1. front() below also relies on this.
    ASSERT_EQ(updated.size(), 1u);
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

// Failed rows count as waiting just like pending ones, and a difference of one millisecond is
// enough to choose between them. In InFlightBlocksRewrite the pending row is two days newer than
// the inFlight one, yet a new row is still expected.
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
