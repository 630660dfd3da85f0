/*
 * Gathers names in a temporary table and answers questions about them by comparing it in SQL with
 * sync_outbox and collection_items. add may run once per page; copiesNotNamed is meaningful only
 * after the last page, since until then it also returns copies whose page has yet to come. The
 * table has one fixed name, so two sets alive on the same connection would share and empty each
 * other's rows.
 */
#include "data/stores/cloud_sync/snapshot_name_set.h"

#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"

namespace tessavane {

SnapshotNameSet::SnapshotNameSet(SQLiteDatabase& database)
    : m_db(database)
{
    m_db.execute("CREATE TEMP TABLE IF NOT EXISTS cloud_snapshot_names (name TEXT PRIMARY KEY, live INTEGER NOT "
                 "NULL) WITHOUT ROWID;");
    // IF NOT EXISTS keeps a table that is already there, rows included, so it has to be emptied
    // here.
    clear();
}

SnapshotNameSet::~SnapshotNameSet()
{
    // Destructors are noexcept by default: an exception leaving this one would end the program.
    try {
        m_db.execute("DROP TABLE IF EXISTS temp.cloud_snapshot_names;");
    } catch (const std::exception&) {
        // Emptied again by the next set made on this connection.
    }
}

void SnapshotNameSet::add(const std::vector<std::string>& live, const std::vector<std::string>& deleted)
{
    SQLiteInList rows;
    for (const auto& name : live) {
        rows.addRow(name, std::int64_t{1});
    }
    // Added after the live names, so a name in both lists of one call ends with live = 0.
    for (const auto& name : deleted) {
        rows.addRow(name, std::int64_t{0});
    }
    if (rows.empty()) {
        return;
    }
    // "WHERE true" tells SQLite the ON CONFLICT belongs to the insert, not to a join of the SELECT.
    m_db.run("INSERT INTO temp.cloud_snapshot_names (name, live) SELECT value ->> 0, value ->> 1 FROM json_each(?) "
             "WHERE true ON CONFLICT(name) DO UPDATE SET live = excluded.live;",
             bindValues(rows));
}

void SnapshotNameSet::clear()
{
    m_db.execute("DELETE FROM temp.cloud_snapshot_names;");
}

std::int64_t SnapshotNameSet::liveCount()
{
    return m_db.scalarInt("SELECT COUNT(*) FROM temp.cloud_snapshot_names WHERE live = 1;");
}

std::int64_t SnapshotNameSet::liveCountDeletedHere()
{
    // EXISTS counts a name once, however many matching deletions the outbox holds for it.
    return m_db.scalarInt(
        "SELECT COUNT(*) FROM temp.cloud_snapshot_names AS snapshot WHERE snapshot.live = 1 AND "
        "EXISTS (SELECT 1 FROM sync_outbox WHERE entity_id = snapshot.name AND entity_type = "
        "'collectionItem' AND status IN ('pending', 'failed', 'inFlight') AND operation = 'delete');");
}

std::vector<std::string> SnapshotNameSet::copiesNotNamed(const std::string& after, std::int64_t limit)
{
    // Names with live = 0 count as named too. NOT IN would match nothing if the list held a NULL,
    // which the primary key of a WITHOUT ROWID table cannot. Passing the last id returned as
    // `after` fetches the next batch.
    return m_db.query("SELECT id FROM collection_items WHERE id > ? AND id NOT IN (SELECT name FROM "
                      "temp.cloud_snapshot_names) ORDER BY id LIMIT ?;",
                      bindValues(after, limit), [](SQLiteStatement& row) { return row.text(0).value_or(""); });
}

} // namespace tessavane
