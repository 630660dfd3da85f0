/*
 * Checks how stored condition analysis runs are turned back into objects: which runs are listed
 * and in what order, how columns and the JSON evidence are mapped, and what replaces values that
 * cannot be read. The tests write rows straight into the table, partly with contents the store
 * itself need not produce, and read them through the store. One valid evidence document serves as
 * the base; the failure cases each change a single piece of it. Bad evidence must never cost the
 * run itself, so the tests check the run's other fields beside it.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/condition/condition_analysis_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/time/iso8601.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace tessavane::testing {
namespace {

// Front side only, with one null optional key and one unlisted key, as a reader must accept them.
constexpr char validEvidence[] = R"({
  "centering": {"side": "front", "ratios": {"left": 52, "right": 48, "top": 50, "bottom": 50}, "band": "excellent",
                "confidence": 0.9, "available": true, "leftBorder": 26, "rightBorder": 24.0, "topBorder": 30,
                "bottomBorder": 30},
  "backCentering": null,
  "corners": [{"corner": "topLeft", "side": "front", "observation": "minorWear", "severity": "minor",
               "confidence": 0.7, "region": {"x": 0, "y": 0, "width": 0.1, "height": 0.1}, "glareLimited": false}],
  "edges": [{"edge": "left", "side": "front", "observation": "clean", "confidence": 0.8,
             "region": {"x": 0, "y": 0.1, "width": 0.05, "height": 0.8}, "glareLimited": false}],
  "frontSurface": {"side": "front", "limited": true, "glareCoverage": 0.02, "majorDefectsDetected": false,
                   "confidence": 0.5, "notes": ["surfaceLimited"]},
  "defects": [{"id": "7c1e0f52-0a4d-4f0e-9a43-3c1f5d6b2e10", "type": "miscut", "severity": "moderate",
               "confidence": 0.6, "region": {"x": 0, "y": 0, "width": 1, "height": 1}, "side": "front"}],
  "imageQuality": {"sharpness": 120.5, "blurScore": 120.5, "brightness": 0.5, "contrast": 0.2, "glareCoverage": 0.01,
                   "coverage": 0.8, "width": 1200, "height": 1680, "band": "high", "warnings": ["missingBack"]},
  "obstruction": {"sleeveOrHolder": false, "slab": false, "confidence": 0.9},
  "possibleMiscut": true,
  "futureKey": 1
})";

class ConditionRunsTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return m_catalog.database(); }

    // Fills the named columns and leaves the others to the schema. Passing different evidence
    // replaces the valid document, which is how the failure cases are stored.
    void insertRun(const std::string& id, const std::string& itemID, const std::string& createdAt,
                   const std::optional<std::string>& evidence = std::string(validEvidence))
    {
        db().run("INSERT INTO condition_analysis_runs (id, collection_item_id, algorithm_version, created_at,"
                 " evidence_json) VALUES (?, ?, 'condition-v2', ?, ?);",
                 [&](SQLiteStatement& s) {
                     s.bind(id, 1);
                     s.bind(itemID, 2);
                     s.bind(createdAt, 3);
                     s.bind(evidence, 4);
                 });
    }

    // A fatal assertion cannot be used in a function that returns a value. The size check
    // therefore only records a failure, and an empty run is returned when there is no first
    // element to read.
    ConditionAnalysisRun onlyRun(const std::string& itemID)
    {
        const auto runs = ConditionAnalysisStore(db()).conditionAnalysisRuns(CollectionItemID(itemID));
        EXPECT_EQ(runs.size(), 1u);
        return runs.empty() ? ConditionAnalysisRun{} : runs.front();
    }

private:
    // GoogleTest creates a new fixture object for each test, so runs inserted by one test are not
    // seen by another.
    CatalogFixture m_catalog;
};

TEST_F(ConditionRunsTest, ListsOnlyTheCopysRunsNewestFirst)
{
    // Inserted as old, new, middle, so neither insertion order nor its reverse matches the
    // expected newest-first list.
    insertRun("run-old", "item-charizard-1", "2024-04-01T10:00:00.000Z");
    insertRun("run-new", "item-charizard-1", "2024-04-03T10:00:00.000Z");
    insertRun("run-mid", "item-charizard-1", "2024-04-02T10:00:00.000Z");
    // This run is the newest of all but belongs to another copy; without the filter by copy it
    // would come first.
    insertRun("run-other", "item-charizard-2", "2024-04-05T10:00:00.000Z");

    const auto runs = ConditionAnalysisStore(db()).conditionAnalysisRuns(CollectionItemID("item-charizard-1"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].id.rawValue(), "run-new");
    EXPECT_EQ(runs[1].id.rawValue(), "run-mid");
    EXPECT_EQ(runs[2].id.rawValue(), "run-old");
    EXPECT_TRUE(ConditionAnalysisStore(db()).conditionAnalysisRuns(CollectionItemID("item-pikachu-1")).empty());
}

TEST_F(ConditionRunsTest, MapsEveryStoredColumn)
{
    // There is no column list, so the values follow the table's column order and a schema change
    // has to be matched here. The evidence is the single bound value, and the final 1 is the
    // graded flag.
    db().run("INSERT INTO condition_analysis_runs VALUES ('run-1', 'item-pikachu-1', 'condition-v2', 'near_mint',"
             " 'lightly_played', 0.75, 'FRONT-IMAGE', 'BACK-IMAGE', '2024-04-01T10:00:00.000Z', 'mint',"
             " '2024-04-02T08:30:00.000Z', ?, 1);",
             [](SQLiteStatement& s) { s.bind(validEvidence, 1); });

    const auto run = onlyRun("item-pikachu-1");
    EXPECT_EQ(run.id.rawValue(), "run-1");
    EXPECT_EQ(run.collectionItemID.rawValue(), "item-pikachu-1");
    EXPECT_EQ(run.algorithmVersion, "condition-v2");
    EXPECT_EQ(run.suggestedConditionMin, RawCardCondition::nearMint);
    EXPECT_EQ(run.suggestedConditionMax, RawCardCondition::lightlyPlayed);
    EXPECT_DOUBLE_EQ(run.overallConfidence, 0.75);
    EXPECT_EQ(run.frontImageID, ConditionAnalysisImageID("FRONT-IMAGE"));
    EXPECT_EQ(run.backImageID, ConditionAnalysisImageID("BACK-IMAGE"));
    EXPECT_EQ(ISO8601::string(run.createdAt), "2024-04-01T10:00:00.000Z");
    EXPECT_EQ(run.acceptedCondition, RawCardCondition::mint);
    // Stops the test here if the time is absent, since the next line dereferences it.
    ASSERT_TRUE(run.acceptedAt);
    EXPECT_EQ(ISO8601::string(*run.acceptedAt), "2024-04-02T08:30:00.000Z");
    EXPECT_TRUE(run.isGradedContext);

    const CardConditionEvidence& evidence = run.evidence;
    ASSERT_TRUE(evidence.centering);
    // The four numbers are left, right, top and bottom, as in the document: 52 to 48 across and 50
    // to 50 down.
    EXPECT_EQ(evidence.centering->ratios, (CenteringRatios{52, 48, 50, 50}));
    EXPECT_EQ(evidence.centering->band, CenteringGradeBand::excellent);
    // This key is present with the value null. The missing severity of the edge and the missing
    // back surface below must read the same way, as absent.
    EXPECT_FALSE(evidence.backCentering);
    ASSERT_EQ(evidence.corners.size(), 1u);
    EXPECT_EQ(evidence.corners[0].observation, CornerObservation::minorWear);
    EXPECT_EQ(evidence.corners[0].severity, DefectSeverity::minor);
    ASSERT_EQ(evidence.edges.size(), 1u);
    EXPECT_EQ(evidence.edges[0].edge, CardEdge::left);
    EXPECT_FALSE(evidence.edges[0].severity);
    ASSERT_TRUE(evidence.frontSurface);
    EXPECT_EQ(evidence.frontSurface->notes, std::vector{ConditionQualityWarning::surfaceLimited});
    EXPECT_FALSE(evidence.backSurface);
    ASSERT_EQ(evidence.defects.size(), 1u);
    EXPECT_EQ(evidence.defects[0].id.rawValue(), "7c1e0f52-0a4d-4f0e-9a43-3c1f5d6b2e10");
    EXPECT_EQ(evidence.defects[0].type, CardDefectType::miscut);
    // Regions are fractions of the image, so this one covers all of it.
    EXPECT_EQ(evidence.defects[0].region, (NormalizedRect{0, 0, 1, 1}));
    EXPECT_EQ(evidence.imageQuality.width, 1200);
    EXPECT_EQ(evidence.imageQuality.band, AnalysisConfidenceBand::high);
    EXPECT_EQ(evidence.imageQuality.warnings, std::vector{ConditionQualityWarning::missingBack});
    EXPECT_DOUBLE_EQ(evidence.obstruction.confidence, 0.9);
    EXPECT_TRUE(evidence.possibleMiscut);
}

TEST_F(ConditionRunsTest, BadStoredValuesReadAsDefaults)
{
    // Taken before the row is written, as a lower bound for the time that replaces the unreadable
    // creation date.
    const auto before = std::chrono::system_clock::now();
    // The condition texts are near misses of the stored spelling "near_mint": an abbreviation, a
    // display name and a hyphenated form. None may be accepted. An unreadable acceptance time
    // becomes absent, whereas the creation time, which is not optional, needs a substitute.
    db().run("INSERT INTO condition_analysis_runs VALUES ('run-1', 'item-pikachu-1', 'condition-v2', 'NM',"
             " 'Near Mint', NULL, NULL, NULL, 'yesterday', 'near-mint', 'not a date', '{}', 7);");

    const auto run = onlyRun("item-pikachu-1");
    EXPECT_EQ(run.id.rawValue(), "run-1");
    EXPECT_FALSE(run.suggestedConditionMin);
    EXPECT_FALSE(run.suggestedConditionMax);
    EXPECT_EQ(run.overallConfidence, 0);
    EXPECT_FALSE(run.frontImageID);
    EXPECT_FALSE(run.backImageID);
    // The substitute is no earlier than the start of the test, so it cannot be a fixed date such
    // as the epoch.
    EXPECT_GE(run.createdAt, before);
    EXPECT_FALSE(run.acceptedCondition);
    EXPECT_FALSE(run.acceptedAt);
    EXPECT_EQ(run.evidence, CardConditionEvidence{});
    // The stored flag is 7: a non-zero value other than 1 still reads as true.
    EXPECT_TRUE(run.isGradedContext);
}

// The schema forbids a NULL version; a table without that constraint shadows it to show the reader's fallback.
TEST_F(ConditionRunsTest, ANullVersionReadsAsTheFirstAlgorithmVersion)
{
    // SQLite looks up an unqualified table name among the temporary tables first, so the store's
    // own query reads this table unchanged. The column names therefore have to match those of the
    // real one.
    db().execute("CREATE TEMP TABLE condition_analysis_runs (id TEXT, collection_item_id TEXT, algorithm_version TEXT,"
                 " suggested_condition_min TEXT, suggested_condition_max TEXT, overall_confidence REAL,"
                 " front_image_id TEXT, back_image_id TEXT, created_at TEXT, accepted_condition TEXT, accepted_at TEXT,"
                 " evidence_json TEXT, is_graded_context INTEGER);"
                 "INSERT INTO temp.condition_analysis_runs VALUES (NULL, 'item-pikachu-1', NULL, 'near_mint', NULL,"
                 " 0.5, NULL, NULL, '2024-04-01T10:00:00.000Z', 'excellent', NULL, NULL, 2);");

    const auto run = onlyRun("item-pikachu-1");
    // A NULL id becomes an empty one and the row is still returned.
    EXPECT_EQ(run.id.rawValue(), "");
    EXPECT_EQ(run.algorithmVersion, "condition-v1");
    EXPECT_EQ(run.suggestedConditionMin, RawCardCondition::nearMint);
    // "excellent" names a centering band and not a card condition, so it is dropped, while the
    // valid "near_mint" in the same row is kept.
    EXPECT_FALSE(run.acceptedCondition);
    EXPECT_EQ(run.evidence, CardConditionEvidence{});
    EXPECT_TRUE(run.isGradedContext);
    // From here the name refers to the schema's table again.
    db().execute("DROP TABLE temp.condition_analysis_runs;");
}

// Each document fails as a whole, so the run keeps its other fields with the empty evidence.
TEST_F(ConditionRunsTest, UndecodableEvidenceBecomesEmpty)
{
    // Replaces the first occurrence in a copy of the valid document. If the text to replace is not
    // there, the check reports it and replace then throws std::out_of_range, so a case cannot pass
    // by storing the document unchanged.
    const auto validWith = [](const std::string& from, const std::string& to) {
        std::string text = validEvidence;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Each edited document remains well-formed JSON and breaks one rule of the reader. For
    // example, 1 is not accepted for a boolean, and 1200.5 is not accepted for a whole number. In
    // the last case the old contents move under the unlisted key "x", which keeps the braces
    // balanced; an unlisted key does no harm, so the null alone causes the failure.
    const struct {
        const char* label;
        std::string evidence;
    } cases[] = {
        {"empty object", "{}"},
        {"not JSON", "evidence?"},
        {"array", "[]"},
        {"missing corners", validWith(R"("corners": [)", R"("cornerz": [)")},
        {"unknown corner observation", validWith(R"("minorWear")", R"("scuffed")")},
        {"wrong type", validWith(R"("possibleMiscut": true)", R"("possibleMiscut": 1)")},
        {"fractional integer", validWith(R"("width": 1200)", R"("width": 1200.5)")},
        {"null required record", validWith(R"("obstruction": {)", R"("obstruction": null, "x": {)")},
    };
    int index = 0;
    for (const auto& testCase : cases) {
        const std::string id = "run-" + std::to_string(index++);
        insertRun(id, "item-charizard-1", "2024-04-01T10:00:00.000Z", testCase.evidence);
        const auto run = onlyRun("item-charizard-1");
        // The id and version prove that the row itself was read, so the empty evidence is the
        // store's fallback and not the empty run from onlyRun.
        EXPECT_EQ(run.id.rawValue(), id) << testCase.label;
        EXPECT_EQ(run.algorithmVersion, "condition-v2") << testCase.label;
        EXPECT_EQ(run.evidence, CardConditionEvidence{}) << testCase.label;
        // onlyRun expects exactly one run for the copy, so each case must clear its row before the
        // next.
        db().run("DELETE FROM condition_analysis_runs;");
    }
}

} // namespace
} // namespace tessavane::testing
