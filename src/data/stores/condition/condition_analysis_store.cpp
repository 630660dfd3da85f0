#include "data/stores/condition/condition_analysis_store.h"

#include "foundation/time/iso8601.h"

#include <chrono>
#include <string>

namespace tessavane {

namespace {

std::optional<RawCardCondition> optionalCondition(const SQLiteStatement& row, int column)
{
    if (const auto text = row.text(column)) {
        return rawCardConditionFromString(*text);
    }
    return std::nullopt;
}

std::optional<ConditionAnalysisImageID> optionalImageID(const SQLiteStatement& row, int column)
{
    if (auto text = row.text(column)) {
        return ConditionAnalysisImageID(std::move(*text));
    }
    return std::nullopt;
}

// Evidence that cannot be decoded must not hide the rest of the run.
CardConditionEvidence storedEvidence(const SQLiteStatement& row, int column)
{
    return decodeCardConditionEvidence(row.text(column).value_or("{}")).value_or(CardConditionEvidence{});
}

ConditionAnalysisRun mapConditionRun(const SQLiteStatement& row)
{
    ConditionAnalysisRun run;
    run.id = ConditionAnalysisID(row.text(0).value_or(""));
    run.collectionItemID = CollectionItemID(row.text(1).value_or(""));
    run.algorithmVersion = row.text(2).value_or("condition-v1");
    run.suggestedConditionMin = optionalCondition(row, 3);
    run.suggestedConditionMax = optionalCondition(row, 4);
    run.overallConfidence = row.optionalDouble(5).value_or(0);
    run.frontImageID = optionalImageID(row, 6);
    run.backImageID = optionalImageID(row, 7);
    run.createdAt = row.date(8).value_or(std::chrono::system_clock::now());
    run.acceptedCondition = optionalCondition(row, 9);
    run.acceptedAt = row.date(10);
    run.evidence = storedEvidence(row, 11);
    run.isGradedContext = row.optionalInt64(12).value_or(0) != 0;
    return run;
}

} // namespace

std::vector<ConditionAnalysisRun> ConditionAnalysisStore::conditionAnalysisRuns(const CollectionItemID& itemID)
{
    return m_db.query(
        "SELECT id, collection_item_id, algorithm_version, suggested_condition_min, suggested_condition_max,\n"
        "overall_confidence, front_image_id, back_image_id, created_at, accepted_condition, accepted_at,\n"
        "evidence_json, is_graded_context\n"
        "FROM condition_analysis_runs\n"
        "WHERE collection_item_id = ?\n"
        "ORDER BY created_at DESC;",
        [&](SQLiteStatement& statement) { statement.bind(itemID.rawValue(), 1); }, mapConditionRun);
}

} // namespace tessavane
