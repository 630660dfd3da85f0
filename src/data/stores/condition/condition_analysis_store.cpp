/*
 * Loads the stored condition analysis runs of one collection item. The query hands each row to a
 * mapper that reads columns by name and fills a default wherever a value is missing, so one
 * incomplete row does not cost the caller the others.
 */
#include "data/stores/condition/condition_analysis_store.h"

#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "foundation/time/iso8601.h"

#include <chrono>
#include <string>

namespace tessavane {

namespace {

// A null column means no condition was stored; text that is present goes through the parser.
std::optional<RawCardCondition> optionalCondition(const SQLiteRowReader& row, std::string_view column)
{
    if (const auto text = row.text(column)) {
        return rawCardConditionFromString(*text);
    }
    return std::nullopt;
}

// Evidence that cannot be decoded must not hide the rest of the run.
CardConditionEvidence storedEvidence(const SQLiteRowReader& row, std::string_view column)
{
    // A null column is decoded as an empty JSON object, the same path as stored evidence.
    return decodeCardConditionEvidence(row.text(column).value_or("{}")).value_or(CardConditionEvidence{});
}

ConditionAnalysisRun mapConditionRun(const SQLiteRowReader& row)
{
    ConditionAnalysisRun run;
    run.id = ConditionAnalysisID(row.text("id").value_or(""));
    run.collectionItemID = CollectionItemID(row.text("collection_item_id").value_or(""));
    // Rows without a version count as condition-v1.
    run.algorithmVersion = row.text("algorithm_version").value_or("condition-v1");
    run.suggestedConditionMin = optionalCondition(row, "suggested_condition_min");
    run.suggestedConditionMax = optionalCondition(row, "suggested_condition_max");
    run.overallConfidence = row.optionalDouble("overall_confidence").value_or(0);
    run.frontImageID = row.optionalID<ConditionAnalysisImageID>("front_image_id");
    run.backImageID = row.optionalID<ConditionAnalysisImageID>("back_image_id");
    // A run without a creation date gets the time of reading, so its value differs from one load
    // to the next. The query sorts by the stored column, so this default does not affect the
    // order.
    run.createdAt = row.date("created_at").value_or(std::chrono::system_clock::now());
    run.acceptedCondition = optionalCondition(row, "accepted_condition");
    run.acceptedAt = row.date("accepted_at");
    run.evidence = storedEvidence(row, "evidence_json");
    // Null reads as not graded; any number other than 0 reads as graded.
    run.isGradedContext = row.optionalInt64("is_graded_context").value_or(0) != 0;
    return run;
}

} // namespace

std::vector<ConditionAnalysisRun> ConditionAnalysisStore::conditionAnalysisRuns(const CollectionItemID& itemID)
{
    // The mapper looks columns up by these names, so a column dropped or renamed here must change
    // there too, while their order is free.
    return m_db.query(
        "SELECT id, collection_item_id, algorithm_version, suggested_condition_min, suggested_condition_max,\n"
        "overall_confidence, front_image_id, back_image_id, created_at, accepted_condition, accepted_at,\n"
        "evidence_json, is_graded_context\n"
        "FROM condition_analysis_runs\n"
        "WHERE collection_item_id = ?\n"
        "ORDER BY created_at DESC;",
        bindValues(itemID), byColumnName(mapConditionRun));
}

} // namespace tessavane
