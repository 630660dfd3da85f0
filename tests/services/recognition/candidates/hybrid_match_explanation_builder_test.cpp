/*
 * Pins how catalog row, scan and precomputed scores become the per-field signals of a match
 * explanation. Nearly all tests start from a row and a scan that agree, change one input and
 * compare whole signals, so status, score, confidence and detail are checked together. A
 * default-constructed signal stands for "unavailable" throughout. Set code and type are tested
 * through their own builder functions, the other fields through the full build.
 */
#include "foundation/json/json_coding.h"
#include "services/recognition/candidates/hybrid_match_explanation_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using ExplainedStatus = HybridMatchSignal::Status;

// Holds the set total as a number, while the matching scan holds it as text. Tests that need a gap
// or a conflict edit their own copy.
RecognitionCatalogRow explainedPikachuRow()
{
    RecognitionCatalogRow row;
    row.id = CardID("sv1-25");
    row.name = "Pikachu";
    row.collectorNumber = "025";
    row.setTotal = 198;
    row.hp = 60;
    row.setName = "Scarlet & Violet";
    row.supertype = "Pokémon";
    row.stage = "Basic";
    row.tcgTypeNames = {"Lightning"};
    return row;
}

// The four confidences all differ, so an expected signal also shows which one the builder copied
// into it.
ExtractedCardMetadata explainedPikachuScan()
{
    return {.probableName = "Pikachu",
            .cardFamily = CardFamily::pokemon,
            .collectorNumber = "025",
            .setTotal = "198",
            .hp = 60,
            .stage = "Basic",
            .rawText = "Pikachu",
            .nameConfidence = 0.9,
            .hpConfidence = 0.8,
            .collectorConfidence = 0.7,
            .stageConfidence = 0.6};
}

// Only the name and collector scores vary. The stage score stays 0 although row and scan both say
// "Basic", and the overall value is a fixed number, not computed from the others.
HybridMatchScores explainedScores(double nameScore, double collectorScore)
{
    return {.nameScore = nameScore,
            .collectorScore = collectorScore,
            .setScore = 1,
            .hpScore = 1,
            .stageScore = 0,
            .overall = 0.77};
}

TEST(HybridMatchExplanationBuilderTest, GradesCollectorAndTitleScores)
{
    // One score is fed to both fields, so each case shows the two gradings side by side. Title
    // needs more than collector for the same grade: 0.7 is fuzzy for a collector number but a
    // mismatch for a title, and 0.98 is already a title match while a collector number is still
    // fuzzy.
    struct ExplainedScoreCase {
        double score;
        ExplainedStatus collector;
        ExplainedStatus title;
    };
    const ExplainedScoreCase cases[] = {
        {1, ExplainedStatus::match, ExplainedStatus::match},
        {0.98, ExplainedStatus::fuzzy, ExplainedStatus::match},
        {0.72, ExplainedStatus::fuzzy, ExplainedStatus::fuzzy},
        {0.7, ExplainedStatus::fuzzy, ExplainedStatus::mismatch},
        {0.64, ExplainedStatus::mismatch, ExplainedStatus::mismatch},
        {0.5, ExplainedStatus::mismatch, ExplainedStatus::mismatch},
        {0, ExplainedStatus::mismatch, ExplainedStatus::unavailable},
    };
    for (const auto& testCase : cases) {
        const auto explanation = HybridMatchExplanationBuilder::build(explainedPikachuRow(), explainedPikachuScan(),
                                                                      explainedScores(testCase.score, testCase.score));
        EXPECT_EQ(explanation.collectorNumberSignal,
                  (HybridMatchSignal{.status = testCase.collector, .score = testCase.score, .confidence = 0.7}))
            << testCase.score;
        // A title score of 0 yields the default signal, so even the scan's 0.9 name confidence is
        // dropped. A collector score of 0 stays a mismatch that keeps its 0.7.
        if (testCase.title == ExplainedStatus::unavailable) {
            EXPECT_EQ(explanation.title, HybridMatchSignal{}) << testCase.score;
        } else {
            EXPECT_EQ(explanation.title,
                      (HybridMatchSignal{.status = testCase.title, .score = testCase.score, .confidence = 0.9}))
                << testCase.score;
        }
    }
}

TEST(HybridMatchExplanationBuilderTest, TakesCatalogTextsAndBinarySignals)
{
    const auto explanation =
        HybridMatchExplanationBuilder::build(explainedPikachuRow(), explainedPikachuScan(), explainedScores(1, 1));
    EXPECT_EQ(explanation.cardName, "Pikachu");
    EXPECT_EQ(explanation.collectorNumber, "025");
    EXPECT_EQ(explanation.setTotal, "198");
    // The set total has no confidence of its own in the scan; the expected 0.7 is the collector
    // confidence.
    EXPECT_EQ(explanation.setTotalSignal,
              (HybridMatchSignal{.status = ExplainedStatus::match, .score = 1, .confidence = 0.7}));
    EXPECT_EQ(explanation.hp, (HybridMatchSignal{.status = ExplainedStatus::match, .score = 1, .confidence = 0.8}));
    // Both sides read "Basic", yet the result is a mismatch: the status follows the score passed
    // in, not a fresh comparison of the texts.
    EXPECT_EQ(explanation.stage,
              (HybridMatchSignal{.status = ExplainedStatus::mismatch, .score = 0, .confidence = 0.6}));
    // The scan carries neither a card class nor a footer, and no visual score is set yet, so these
    // three stay at the default.
    EXPECT_EQ(explanation.cardClass, HybridMatchSignal{});
    EXPECT_EQ(explanation.language, HybridMatchSignal{});
    EXPECT_EQ(explanation.imageSimilarity, HybridMatchSignal{});
    EXPECT_EQ(explanation.overallConfidence, 0.77);

    auto withVisual = explainedScores(1, 1);
    withVisual.visualScore = 0.6;
    // 0.6 counts as fuzzy for the image, though 0.64 is already a mismatch for a collector number.
    // No confidence is expected here, only the "visual" detail.
    EXPECT_EQ(
        HybridMatchExplanationBuilder::build(explainedPikachuRow(), explainedPikachuScan(), withVisual).imageSimilarity,
        (HybridMatchSignal{.status = ExplainedStatus::fuzzy, .score = 0.6, .detail = "visual"}));
}

TEST(HybridMatchExplanationBuilderTest, MissingSidesGiveUnavailableSignals)
{
    auto row = explainedPikachuRow();
    row.setTotal.reset();
    auto trainerScan = explainedPikachuScan();
    trainerScan.cardFamily = CardFamily::trainer;
    trainerScan.collectorNumber.reset();
    // The scores passed in are still 1 for name, collector, set and hp, so the defaults expected
    // below show that missing inputs outweigh a good score.
    const auto explanation = HybridMatchExplanationBuilder::build(row, trainerScan, explainedScores(1, 1));
    EXPECT_FALSE(explanation.setTotal);
    EXPECT_EQ(explanation.setTotalSignal, HybridMatchSignal{});
    EXPECT_EQ(explanation.collectorNumberSignal, HybridMatchSignal{});
    // Row and scan still both hold 60 hp and the stage "Basic"; with the scan marked as a trainer,
    // neither field is graded.
    EXPECT_EQ(explanation.hp, HybridMatchSignal{});
    EXPECT_EQ(explanation.stage, HybridMatchSignal{});

    // An empty set total loses its key in the JSON, while unavailable signals keep theirs, so
    // readers can count on those keys being present.
    const nlohmann::json json = nlohmann::json::parse(JSONCoding::encodeToString(explanation));
    EXPECT_FALSE(json.contains("setTotal"));
    for (const char* key : {"cardClass", "type", "setCode", "language"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
}

TEST(HybridMatchExplanationBuilderTest, GenericTitleIsUnavailableEvenWhenTheNameIsIdentical)
{
    auto row = explainedPikachuRow();
    row.name = "Energy";
    auto scan = explainedPikachuScan();
    scan.probableName = "ENERGY";
    // The names differ only in case and the name score is 1, but a title as generic as "Energy" is
    // not accepted as evidence.
    EXPECT_EQ(HybridMatchExplanationBuilder::build(row, scan, explainedScores(1, 1)).title, HybridMatchSignal{});
}

TEST(HybridMatchExplanationBuilderTest, CardClassComparesTheReadClassWithTheRow)
{
    auto scan = explainedPikachuScan();
    scan.cardClass = CardClass::supporter;
    scan.classConfidence = 0.5;
    // No score for the class is passed in, so the builder compares it with the row itself and
    // grades 0 or 1, taking the confidence from classConfidence.
    EXPECT_EQ(HybridMatchExplanationBuilder::build(explainedPikachuRow(), scan, explainedScores(1, 1)).cardClass,
              (HybridMatchSignal{.status = ExplainedStatus::mismatch, .score = 0, .confidence = 0.5}));
    scan.cardClass = CardClass::pokemon;
    EXPECT_EQ(HybridMatchExplanationBuilder::build(explainedPikachuRow(), scan, explainedScores(1, 1)).cardClass,
              (HybridMatchSignal{.status = ExplainedStatus::match, .score = 1, .confidence = 0.5}));
}

TEST(HybridMatchExplanationBuilderTest, SetCodeSignalFollowsScoreAndFooterConfidence)
{
    auto scan = explainedPikachuScan();
    scan.energyFooter = EnergyFooterMetadata{.rawSetCode = "SV1", .mappingConfidence = 0.9, .confidence = 0.3};
    // With a score of 0, the footer confidence decides how hard the verdict is: 0.3 gives only
    // fuzzy, 0.45 below gives a mismatch. The signal reports that footer confidence, not the 0.9
    // of the mapping, and its detail is the row's set name.
    EXPECT_EQ(HybridMatchExplanationBuilder::setCodeSignal(explainedPikachuRow(), scan, 0),
              (HybridMatchSignal{
                  .status = ExplainedStatus::fuzzy, .score = 0, .confidence = 0.3, .detail = "Scarlet & Violet"}));
    scan.energyFooter->confidence = 0.45;
    EXPECT_EQ(HybridMatchExplanationBuilder::setCodeSignal(explainedPikachuRow(), scan, 0).status,
              ExplainedStatus::mismatch);

    scan.energyFooter->normalizedSetCode = "SVI";
    scan.energyFooter->mappedSetTitle = "Scarlet and Violet Base";
    // On a score of 1 the reported confidence switches to the mapping's 0.9, although the footer's
    // own is 0.45. The detail joins the normalized code and the mapped title.
    EXPECT_EQ(HybridMatchExplanationBuilder::setCodeSignal(explainedPikachuRow(), scan, 1),
              (HybridMatchSignal{.status = ExplainedStatus::match,
                                 .score = 1,
                                 .confidence = 0.9,
                                 .detail = "SVI · Scarlet and Violet Base"}));

    scan.energyFooter->rawSetCode.reset();
    scan.energyFooter->normalizedSetCode.reset();
    // Without either set code the signal is the default, even though the mapped title and a score
    // of 1 remain.
    EXPECT_EQ(HybridMatchExplanationBuilder::setCodeSignal(explainedPikachuRow(), scan, 1), HybridMatchSignal{});
}

TEST(HybridMatchExplanationBuilderTest, LanguageComesFromTheFooter)
{
    auto scan = explainedPikachuScan();
    scan.energyFooter = EnergyFooterMetadata{.languageCode = "FR"};
    // The row helper sets no language; a language code in the footer is enough for a match, with
    // the code as detail.
    EXPECT_EQ(HybridMatchExplanationBuilder::build(explainedPikachuRow(), scan, explainedScores(1, 1)).language,
              (HybridMatchSignal{.status = ExplainedStatus::match, .score = 1, .detail = "FR"}));
}

TEST(HybridMatchExplanationBuilderTest, TypeSignalComparesTheRankingTypeWithTheRowTypes)
{
    auto scan = explainedPikachuScan();
    EXPECT_EQ(HybridMatchExplanationBuilder::typeSignal(explainedPikachuRow(), scan), HybridMatchSignal{});

    scan.detectedType = DetectedTypeClassification{.type = PokemonTypeClassification::electric, .confidence = 0.6};
    // The names differ between the sides: the scan's electric has to match the row's "Lightning".
    EXPECT_EQ(
        HybridMatchExplanationBuilder::typeSignal(explainedPikachuRow(), scan),
        (HybridMatchSignal{.status = ExplainedStatus::match, .score = 1, .confidence = 0.6, .detail = "electric"}));
    scan.detectedType->type = PokemonTypeClassification::fire;
    EXPECT_EQ(
        HybridMatchExplanationBuilder::typeSignal(explainedPikachuRow(), scan),
        (HybridMatchSignal{.status = ExplainedStatus::mismatch, .score = 0, .confidence = 0.6, .detail = "fire"}));

    auto typeless = explainedPikachuRow();
    typeless.tcgTypeNames = {"Unknown"};
    // A row whose only type name is "Unknown" offers nothing to compare, so the fire scan gives
    // the default and not a mismatch.
    EXPECT_EQ(HybridMatchExplanationBuilder::typeSignal(typeless, scan), HybridMatchSignal{});

    scan.energyFooter = EnergyFooterMetadata{
        .collectorNumber = "025", .mappedSetID = "sv1", .mappingConfidence = 0.9, .collectorConfidence = 0.5};
    // The scan still says fire and the row "Lightning", which was a mismatch above. Once the
    // footer carries a collector number and a mapped set, the type signal is left out.
    EXPECT_EQ(HybridMatchExplanationBuilder::typeSignal(explainedPikachuRow(), scan), HybridMatchSignal{});
}

} // namespace
} // namespace tessavane
