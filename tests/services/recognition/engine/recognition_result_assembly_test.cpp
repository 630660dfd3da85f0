/*
 * Checks how assembleRecognitionResult joins the catalog search state, the outcome of visual
 * matching, the card image, the scanned metadata and the OCR reading into one
 * CardRecognitionResult. A shared fixture holds these inputs as members with usable defaults. A
 * test changes some of them, calls assemble() and compares fields of the result or the lines
 * captured from the log. Members keep their values between calls inside one test, so a loop over
 * cases has to set or clear whatever its cases depend on. GoogleTest builds a new fixture for
 * every test, so nothing carries over from one test to the next.
 */
#include "services/recognition/engine/recognition_result_assembly.h"
#include "support/captured_log.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Confidence and final score get the same value. Without reasons the candidate carries no proof of
// its match, which the catalog identity test relies on.
CardRecognitionCandidate resultAssemblyCandidate(const std::string& id, double confidence,
                                                 std::vector<RecognitionReason> reasons = {})
{
    CardRecognitionCandidate candidate;
    candidate.cardID = CardID(id);
    candidate.cardName = "Pikachu";
    candidate.confidence = confidence;
    candidate.finalScore = confidence;
    candidate.reasons = std::move(reasons);
    return candidate;
}

// The collector number equals the one in the fixture's metadata, so rows differ only by their ID.
RecognitionCatalogRow resultAssemblyRow(const std::string& id)
{
    RecognitionCatalogRow row;
    row.id = CardID(id);
    row.name = "Pikachu";
    row.collectorNumber = "58";
    row.supertype = "Pokémon";
    row.tcgTypeNames = {"Lightning"};
    return row;
}

class RecognitionResultAssemblyTest : public ::testing::Test {
protected:
    // The defaults describe a finished search over a filled catalog that has rows but no
    // candidates yet. A test that needs a match puts its candidates into the outcome.
    RecognitionResultAssemblyTest()
    {
        // One clock reading serves all three times, which fixes the distances between them: the
        // search lasts 250 - 50 = 200 ms and ends 300 - 50 = 250 ms after enrichment starts.
        const auto now = std::chrono::steady_clock::now();
        state.enrichmentStart = now - std::chrono::milliseconds(300);
        state.searchStart = now - std::chrono::milliseconds(250);
        state.searchEnd = now - std::chrono::milliseconds(50);
        state.catalogCounts = {.cards = 120, .sets = 4, .series = 2};
        state.workingMetadata.probableName = "Pikachu";
        state.workingMetadata.collectorNumber = "58";
        // A candidate counts as known to the catalog only if its ID is one of these two; "other-1"
        // further down is deliberately neither.
        state.candidateRows = {resultAssemblyRow("base1-58"), resultAssemblyRow("base2-58")};
        scanned.title = "Pikachu";
        scanned.collectorNumber = "58";
        ocr.combinedText = "Pikachu 58/102";
        ocr.averageConfidence = 0.9;
    }

    // Reads the members as they are at the moment of the call, so a test can alter one and
    // assemble again.
    CardRecognitionResult assemble() { return assembleRecognitionResult(state, outcome, images, scanned, ocr, log); }

    EnrichmentState state;
    VisualMatchingOutcome outcome;
    RecognizedCardImage images{.normalizedData = {9, 9}, .width = 2, .height = 3};
    ScannedCardMetadata scanned;
    OCRCardResult ocr;
    // The category must be the one the tests ask the captured log for, or the expected lines would
    // not be found.
    AppLogger log{AppLogCategory::recognition};
};

TEST_F(RecognitionResultAssemblyTest, NoCandidateFromAFilledCatalogIsANoMatchWarnedOnce)
{
    // The second round starts with the warning already present, and the count must still be 1.
    for (const bool warnedBefore : {false, true}) {
        if (warnedBefore) {
            state.addWarning(RecognitionWarning::noCatalogMatch);
        }
        // Placed at the front, so in the second round the list is weakOCR, noCatalogMatch. A
        // duplicate check that looked only at the first entry would add a second noCatalogMatch.
        state.warnings.insert(state.warnings.begin(), RecognitionWarning::weakOCR);
        ::tessavane::testing::CapturedLog captured;
        const auto result = assemble();
        EXPECT_EQ(std::count(result.warnings.begin(), result.warnings.end(), RecognitionWarning::noCatalogMatch), 1);
        EXPECT_EQ(std::count(result.warnings.begin(), result.warnings.end(), RecognitionWarning::weakOCR), 1);
        EXPECT_EQ(result.lookupConfidence, ScanLookupConfidence::unresolved);
        EXPECT_EQ(result.classificationOutcome, ScanClassificationOutcome::noMatch);
        EXPECT_EQ(result.failureReason, ScanFailureReason::noCatalogCandidates);
        EXPECT_EQ(result.confidence, 0);
        // The whole list is compared, so an extra line or a changed order fails too.
        EXPECT_EQ(captured.messages(AppLogCategory::recognition),
                  (std::vector<std::string>{"[Scan] unidentified reason=noCatalogCandidates classification=noMatch",
                                            "[Scan] COMPLETE no_match classification=noMatch"}));
        // Otherwise the weakOCR of the first round would still be there in the second and its
        // count would be 2.
        state.warnings.clear();
    }
}

TEST_F(RecognitionResultAssemblyTest, AnEmptyCatalogAddsNoWarning)
{
    // Only the counts differ from the previous test; the candidates are empty in both. That alone
    // turns noMatch into pendingEnrichment and drops both the warning and the "unidentified" line.
    state.catalogCounts = {};
    ::tessavane::testing::CapturedLog captured;
    const auto result = assemble();
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(result.lookupConfidence, ScanLookupConfidence::unresolved);
    EXPECT_EQ(result.classificationOutcome, ScanClassificationOutcome::pendingEnrichment);
    EXPECT_EQ(captured.messages(AppLogCategory::recognition),
              std::vector<std::string>{"[Scan] COMPLETE no_match classification=pendingEnrichment"});
}

TEST_F(RecognitionResultAssemblyTest, TheCollectorNumberConfirmsTheLookupOnlyWhenItWasRead)
{
    // The candidate claims an exact collector number in both cases, so a difference in the result
    // can come only from the number in the metadata.
    outcome.candidates = {resultAssemblyCandidate("base1-58", 0.95, {RecognitionReason::collectorExact})};
    outcome.category = RecognitionMatchCategory::strong;
    struct Case {
        std::optional<std::string> collectorNumber;
        bool confirmed;
    };
    for (const auto& testCase : {Case{"58", true}, Case{std::nullopt, false}}) {
        state.workingMetadata.collectorNumber = testCase.collectorNumber;
        const auto result = assemble();
        EXPECT_EQ(result.lookupConfidence, scanLookupConfidenceFrom(0.95, testCase.confirmed, 1));
    }
    // Guards the loop above: if both calls gave the same value, it would pass even when the number
    // read was ignored.
    EXPECT_NE(scanLookupConfidenceFrom(0.95, true, 1), scanLookupConfidenceFrom(0.95, false, 1));
}

TEST_F(RecognitionResultAssemblyTest, MetricsComeFromTheStateAndTheVisualStep)
{
    outcome.candidates = {resultAssemblyCandidate("base1-58", 0.6), resultAssemblyCandidate("base2-58", 0.3)};
    outcome.phashMS = 1;
    outcome.featurePrintMS = 2;
    outcome.regionMS = 3;
    outcome.fusionMS = 4;
    struct Case {
        double typeSymbolMS;
        double stored;
    };
    // Negative and NaN durations are stored as 0. NaN needs its own case because it compares false
    // with everything, so a plain "less than zero" test would let it through.
    const Case cases[] = {{-3.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {2.5, 2.5}};
    for (const auto& testCase : cases) {
        state.typeSymbolMS = testCase.typeSymbolMS;
        const auto metrics = assemble().metrics;
        EXPECT_EQ(metrics.typeSymbolMS, testCase.stored);
        EXPECT_NEAR(metrics.searchMS, 200, 1e-6);
        // Ranking is timed from the end of the search, 50 ms before the fixture's clock reading,
        // until assembly. The time the test itself takes adds to it, so only a lower bound holds.
        EXPECT_GE(metrics.rankMS, 50);
        // Subtracting the ranking time cancels that unpredictable part and leaves 300 - 50 = 250
        // ms. The tolerance is one nanosecond, so total and ranking time must end at the same
        // clock reading.
        EXPECT_NEAR(metrics.totalMS - metrics.rankMS, 250, 1e-6);
        EXPECT_EQ(metrics.phashMS, 1);
        EXPECT_EQ(metrics.featurePrintMS, 2);
        EXPECT_EQ(metrics.regionMS, 3);
        EXPECT_EQ(metrics.fusionMS, 4);
        EXPECT_EQ(metrics.candidateCount, 2);
        EXPECT_EQ(metrics.preparationMS + metrics.detectionMS + metrics.correctionMS + metrics.ocrMS + metrics.parseMS +
                      metrics.footerOCRMS,
                  0);
    }
}

TEST_F(RecognitionResultAssemblyTest, TheResultCarriesTheOutcomeTheDiagnosticsAndTheVersion)
{
    outcome.candidates = {resultAssemblyCandidate("base1-58", 0.5), resultAssemblyCandidate("base2-58", 0.4)};
    outcome.category = RecognitionMatchCategory::possible;
    outcome.margin = 0.1;
    // Both distances and their difference, 0.5 - 0.25 = 0.25, are exact in binary, so the margin
    // can be compared without a tolerance.
    outcome.bestVisualDistance = 0.25F;
    outcome.secondBestVisualDistance = 0.5F;
    outcome.visualAlgorithmVersion = "hue-gradient-grid.1";
    state.matchBreakdown = {.name = 5, .number = 3, .like = 4, .fts = 2};
    state.visualFallbackCount = 1;
    // Eight different numbers, so swapping a before with an after, or one filter with another,
    // makes the comparison fail.
    state.candidatePool = RecognitionCandidatePool{.energyGateCandidateCountBefore = 11,
                                                   .energyGateCandidateCountAfter = 10,
                                                   .footerFilterCandidateCountBefore = 9,
                                                   .footerFilterCandidateCountAfter = 8,
                                                   .footerSetFilterCandidateCountBefore = 7,
                                                   .footerSetFilterCandidateCountAfter = 6,
                                                   .footerCollectorFilterCandidateCountBefore = 5,
                                                   .footerCollectorFilterCandidateCountAfter = 4};
    state.headerInspection = EnergySymbolInspection{};

    const auto result = assemble();

    EXPECT_EQ(result.normalizedImage, images);
    EXPECT_EQ(result.ocr, ocr);
    EXPECT_EQ(result.candidates, outcome.candidates);
    // The confidence of the result is that of the leading candidate.
    EXPECT_EQ(result.confidence, 0.5);
    EXPECT_EQ(result.recognitionVersion, "visual-v1");
    EXPECT_EQ(result.visualAlgorithmVersion, "hue-gradient-grid.1");
    EXPECT_EQ(result.topCandidateMargin, 0.1);
    EXPECT_EQ(result.matchCategory, RecognitionMatchCategory::possible);
    EXPECT_EQ(result.classificationOutcome, ScanClassificationOutcome::needsReview);
    EXPECT_EQ(result.bestVisualDistance, 0.25F);
    EXPECT_EQ(result.secondBestVisualDistance, 0.5F);
    EXPECT_EQ(result.visualDistanceMargin, 0.25F);
    EXPECT_EQ(result.energySymbolInspection, state.headerInspection);
    EXPECT_FALSE(result.onlineLookupUnavailable);
    EXPECT_FALSE(result.footerOCRDebugJPEG);
    EXPECT_FALSE(result.recognitionTrace);
    const ScanCandidateDiagnostics expected{.catalogSeries = 2,
                                            .catalogSets = 4,
                                            .catalogCards = 120,
                                            .nameMatchCount = 5,
                                            .numberMatchCount = 3,
                                            .combinedCandidateCount = 2,
                                            .likeCandidateCount = 4,
                                            .ftsCandidateCount = 2,
                                            .mergedCandidateCount = 2,
                                            .visualFallbackCount = 1,
                                            .energyGateCandidateCountBefore = 11,
                                            .energyGateCandidateCountAfter = 10,
                                            .footerFilterCandidateCountBefore = 9,
                                            .footerFilterCandidateCountAfter = 8,
                                            .footerSetFilterCandidateCountBefore = 7,
                                            .footerSetFilterCandidateCountAfter = 6,
                                            .footerCollectorFilterCandidateCountBefore = 5,
                                            .footerCollectorFilterCandidateCountAfter = 4};
    EXPECT_EQ(result.candidateDiagnostics, expected);

    // The recognition version follows from whether a visual algorithm version is set: "visual-v1"
    // above, "metadata-v1" once it is gone.
    outcome.visualAlgorithmVersion.reset();
    // With one distance left there is nothing to subtract, so the margin must be empty and not 0.
    outcome.secondBestVisualDistance.reset();
    const auto metadataOnly = assemble();
    EXPECT_EQ(metadataOnly.recognitionVersion, "metadata-v1");
    EXPECT_FALSE(metadataOnly.visualDistanceMargin);
}

TEST_F(RecognitionResultAssemblyTest, TheCatalogIdentityIsAppliedOnlyToASureMatchOfACandidateRow)
{
    // Its collector number alone makes it exact only in a pool of its own.
    const auto poolDependent = resultAssemblyCandidate("base1-58", 0.9, {RecognitionReason::collectorExact});
    const auto unproven = resultAssemblyCandidate("base1-58", 0.9);
    struct Case {
        // Printed with a failed expectation to tell which case of the loop it was.
        const char* name;
        std::vector<CardRecognitionCandidate> candidates;
        double margin;
        RecognitionMatchCategory category;
        bool applied;
    };
    // The first two cases differ only in margin and fix the limit: 0.12 is enough, 0.119 is not. A
    // single candidate needs no margin, and a strong category is applied at margin 0 even though
    // the leader has no reasons. A wide margin of 0.5 does not replace proof, and neither proof
    // nor a strong category helps an ID without a row.
    const Case cases[] = {
        {"margin 0.12 is unique", {poolDependent, unproven}, 0.12, RecognitionMatchCategory::possible, true},
        {"margin 0.119 is shared", {poolDependent, unproven}, 0.119, RecognitionMatchCategory::possible, false},
        {"a single candidate is unique", {poolDependent}, 0.0, RecognitionMatchCategory::possible, true},
        {"an automatic match is applied", {unproven, poolDependent}, 0.0, RecognitionMatchCategory::strong, true},
        {"no proof, no automatic match", {unproven}, 0.5, RecognitionMatchCategory::possible, false},
        {"not among the rows",
         {resultAssemblyCandidate("other-1", 0.9, {RecognitionReason::collectorExact})},
         0.5,
         RecognitionMatchCategory::strong,
         false},
    };
    for (const auto& testCase : cases) {
        outcome.candidates = testCase.candidates;
        outcome.margin = testCase.margin;
        outcome.category = testCase.category;
        const auto result = assemble();
        const auto& type = result.extractedMetadata.catalogType;
        if (testCase.applied) {
            // Has to be an ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(type) << testCase.name;
            EXPECT_EQ(type->catalogCardID, "base1-58") << testCase.name;
        } else {
            // When the identity is not applied, the metadata read from the scan must come through
            // unchanged.
            EXPECT_EQ(result.extractedMetadata, state.workingMetadata) << testCase.name;
        }
        // Holds in both branches: the scanned metadata is derived from the extracted metadata
        // after the identity was applied or refused. The fixture sets no language, and "en" is
        // expected.
        EXPECT_EQ(result.scannedMetadata, ScannedCardMetadata::fromExtracted(result.extractedMetadata, "en"))
            << testCase.name;
    }
}

TEST_F(RecognitionResultAssemblyTest, TheScannedMetadataKeepsTheScanLanguage)
{
    // Differs from the "en" the other tests get, so a fixed language would be noticed. There are
    // no candidates, so the working metadata is what gets converted.
    scanned.language = "de";
    const auto result = assemble();
    EXPECT_EQ(result.scannedMetadata, ScannedCardMetadata::fromExtracted(state.workingMetadata, "de"));
}

TEST_F(RecognitionResultAssemblyTest, TheCompletionLineNamesTheLeaderItsConfidenceAndItsGrade)
{
    struct Case {
        double confidence;
        RecognitionMatchCategory category;
        std::string line;
    };
    // The confidence is written with as many digits as the double needs: 1.0 keeps its decimal,
    // and 0.1 + 0.2 appears as 0.30000000000000004 and not rounded to 0.3.
    const Case cases[] = {
        {1.0, RecognitionMatchCategory::strong, "[Scan] COMPLETE cardID=base1-58 confidence=1.0 category=strong"},
        {0.5, RecognitionMatchCategory::possible, "[Scan] COMPLETE cardID=base1-58 confidence=0.5 category=possible"},
        {0.1 + 0.2, RecognitionMatchCategory::weak,
         "[Scan] COMPLETE cardID=base1-58 confidence=0.30000000000000004 category=weak"},
    };
    for (const auto& testCase : cases) {
        outcome.candidates = {resultAssemblyCandidate("base1-58", testCase.confidence)};
        outcome.category = testCase.category;
        ::tessavane::testing::CapturedLog captured;
        const auto result = assemble();
        EXPECT_FALSE(result.failureReason);
        // Exactly one line: with a leading candidate, even a weak one, no "unidentified" line
        // comes before it.
        EXPECT_EQ(captured.messages(AppLogCategory::recognition), std::vector<std::string>{testCase.line});
    }
}

} // namespace
} // namespace tessavane
