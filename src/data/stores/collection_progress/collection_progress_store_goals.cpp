/*
 * Stores the user's set goals and the rules of the custom master-set profile. Goals are read
 * joined to their set's name, written with one row per set and deleted either by set or by goal
 * id. When a caller asks for sync, the row change is followed by an outbox record made under the
 * same exclusive access to the database. Changes that come from sync skip that step, so they are
 * not sent out again.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/collection_progress/collection_progress_store.h"
#include "data/stores/sync_outbox/sync_outbox_next_record.h"
#include "data/stores/sync_outbox/sync_outbox_store.h"
#include "foundation/ids/uuid.h"

#include <set>

namespace tessavane {

std::vector<SetGoal> CollectionProgressStore::setGoals()
{
    // The inner join leaves out a goal whose set has no row in the sets table. Equal priorities
    // fall back to the set name.
    return m_db.query("SELECT g.id, g.set_id, st.name AS set_name, g.completion_mode, g.priority FROM set_goals g "
                      "JOIN sets st ON st.id = g.set_id ORDER BY g.priority DESC, st.name;",
                      {}, [](SQLiteStatement& row) {
                          SetGoal goal;
                          goal.id = SetGoalID(row.text(0).value_or(""));
                          goal.setID = SetID(row.text(1).value_or(""));
                          goal.setName = row.text(2).value_or("");
                          // Unknown or missing modes read as core.
                          goal.completionMode =
                              completionModeFromString(row.text(3).value_or("")).value_or(CompletionMode::core);
                          goal.priority = row.int64(4);
                          return goal;
                      });
}

SyncFieldMap CollectionProgressStore::setGoalFields(const SetGoal& goal)
{
    // Values travel as text, so the priority becomes decimal digits that the sync applier parses
    // back. The set name goes along because the receiver may need it to find the set when the id
    // does not match there.
    return {{"setID", goal.setID.rawValue()},
            {"setName", goal.setName},
            {"completionMode", std::string(toString(goal.completionMode))},
            {"priority", std::to_string(goal.priority)}};
}

void CollectionProgressStore::upsertSetGoal(const SetGoal& goal, bool enqueueSync)
{
    // Held to the end of the method, over both the row and its outbox record. The sync applier
    // already holds this access when it calls in, so taking it again on the same thread has to
    // work.
    const auto lock = m_db.exclusiveAccess();
    // A set has at most one goal. Writing a second goal for the same set changes only mode and
    // priority; the row keeps its first id and creation time.
    m_db.run("INSERT INTO set_goals (id, set_id, completion_mode, priority, created_at) VALUES (?, ?, ?, ?, ?) "
             "ON CONFLICT(set_id) DO UPDATE SET completion_mode = excluded.completion_mode, "
             "priority = excluded.priority;",
             bindValues(goal.id.rawValue(), goal.setID.rawValue(), std::string(toString(goal.completionMode)),
                        goal.priority, ISO8601::nowString()));
    if (!enqueueSync) {
        return;
    }
    SyncOutboxStore outbox(m_db);
    auto fields = setGoalFields(goal);
    auto record = nextOutboxRecord(outbox, SyncEntityType::setGoal, goal.id.rawValue());
    record.fields = std::move(fields);
    record.originDeviceID = outbox.ensureInstallationIdentity();
    record.updatedAt = ISO8601::nowString();
    outbox.enqueueOutbox(record, SyncOperation::update);
}

void CollectionProgressStore::deleteSetGoal(const SetID& setID, bool enqueueSync)
{
    const auto lock = m_db.exclusiveAccess();
    // The id has to be read before the row goes: the deletion record is named by goal id, while
    // the caller knows only the set.
    const auto goalID = m_db.queryOne("SELECT id FROM set_goals WHERE set_id = ?;", bindValues(setID.rawValue()),
                                      [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    m_db.run("DELETE FROM set_goals WHERE set_id = ?;", bindValues(setID.rawValue()));
    // Without a stored goal the delete matched nothing, so there is no deletion to announce.
    if (!enqueueSync || !goalID) {
        return;
    }
    SyncOutboxStore outbox(m_db);
    auto record = nextOutboxRecord(outbox, SyncEntityType::setGoal, *goalID);
    record.deleted = true;
    record.deletedAt = ISO8601::nowString();
    record.originDeviceID = outbox.ensureInstallationIdentity();
    record.updatedAt = ISO8601::nowString();
    record.fields["setID"] = setID.rawValue();
    outbox.enqueueOutbox(record, SyncOperation::remove);
    CloudSyncStateStore(m_db).supersedeOpenConflicts(SyncEntityType::setGoal, *goalID);
}

// Deletes by goal id and queues nothing, which is what the sync applier needs for a deletion it
// received. An unknown id changes nothing.
void CollectionProgressStore::deleteSetGoal(const SetGoalID& id)
{
    m_db.run("DELETE FROM set_goals WHERE id = ?;", bindValues(id.rawValue()));
}

void CollectionProgressStore::replaceCustomMasterRules(const std::vector<std::string>& variantKeys)
{
    const auto lock = m_db.exclusiveAccess();
    // The old rules go and the new ones arrive in one transaction, so a failed insert does not
    // leave the profile half filled. An empty list leaves it with no rules.
    m_db.transaction([&] {
        m_db.run("DELETE FROM master_set_profile_rules WHERE profile_id = 'msp-custom';");
        std::set<std::string> written;
        for (const auto& key : variantKeys) {
            // The profile holds each key once; a repeat says nothing new.
            if (!written.insert(key).second) {
                continue;
            }
            // Only included keys get a row; a key missing from the list has none rather than one
            // with included set to 0. The keys a, b, a give two rows.
            m_db.run("INSERT INTO master_set_profile_rules (id, profile_id, variant_key, included) VALUES (?, "
                     "'msp-custom', ?, 1);",
                     bindValues(UUID::random().lowercasedString(), key));
        }
    });
}

} // namespace tessavane
