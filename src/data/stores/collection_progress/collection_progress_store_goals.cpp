#include "data/database/sqlite_row_reader.h"
#include "data/stores/collection_progress/collection_progress_store.h"

namespace tessavane {

std::vector<SetGoal> CollectionProgressStore::setGoals()
{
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

} // namespace tessavane
