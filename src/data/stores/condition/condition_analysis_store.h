#pragma once

#include "data/database/sqlite_database.h"
#include "foundation/ids/typed_id.h"
#include "foundation/logging/app_logger.h"
#include "models/condition/condition_analysis_run.h"
#include "models/taxonomy/taxonomy_records.h"

#include <vector>

namespace tessavane {

class ConditionAnalysisStore {
public:
    explicit ConditionAnalysisStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Condition analysis runs (condition_analysis_store.cpp) ----
    // The stored runs of one copy, newest first; bad stored values read as defaults, never as a failure.
    std::vector<ConditionAnalysisRun> conditionAnalysisRuns(const CollectionItemID& itemID);

private:
    SQLiteDatabase& m_db;
    AppLogger m_log{AppLogCategory::database};
};

} // namespace tessavane
