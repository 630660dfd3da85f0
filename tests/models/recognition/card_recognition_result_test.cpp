/*
 * Pins the value behaviour of CardRecognitionResult and the types around it: equality, hashing,
 * the static helpers that derive a version, a warning list and visual distances, and the text and
 * JSON forms of the enums and counts. The equality and hash checks share one pattern: build a
 * baseline result, copy it, change a single part, and require both the comparison and, for most
 * parts, the hash to notice. The JSON checks show that decoding is strict about the keys and
 * number kinds it needs, yet ignores a key it does not know.
 */
#include "foundation/json/json_coding.h"
#include "models/recognition/card_recognition_result.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// Each ordered list gets two different elements, so swapping them yields a really different value.
// The footer image is present while the trace and the symbol inspection stay empty, which lets the
// tests below both edit an engaged optional and fill an empty one.
CardRecognitionResult recognizedPikachuResult()
{
    CardRecognitionResult result;
    result.extractedMetadata.probableName = "Pikachu";
    result.scannedMetadata.title = "Pikachu";
    result.ocr = OCRCardResult::fromObservations({OCRObservation{.text = "Pikachu", .confidence = 0.9}});
    result.candidates = {CardRecognitionCandidate{.cardID = CardID("sv1-25"), .confidence = 0.9},
                         CardRecognitionCandidate{.cardID = CardID("sv2-25"), .confidence = 0.5}};
    result.confidence = 0.9;
    result.warnings = {RecognitionWarning::weakOCR, RecognitionWarning::noCatalogMatch};
    result.matchCategory = RecognitionMatchCategory::strong;
    result.candidateDiagnostics = ScanCandidateDiagnostics{.catalogCards = 20'000};
    result.footerOCRDebugJPEG = std::vector<std::uint8_t>{0xFF, 0xD8};
    return result;
}

std::size_t resultHash(const CardRecognitionResult& result)
{
    return std::hash<CardRecognitionResult>{}(result);
}

TEST(CardRecognitionResultTest, EqualityAndHashCoverOrderedListsAndOptionalParts)
{
    const auto result = recognizedPikachuResult();
    // The second call builds a separate object with its own buffers, so the hashes agree only if
    // they depend on contents and not on addresses.
    EXPECT_EQ(resultHash(result), resultHash(recognizedPikachuResult()));

    // The swap keeps the same warnings and changes only their order. A hash that combined elements
    // without regard to position, such as a plain XOR, would fail here.
    auto reordered = result;
    std::swap(reordered.warnings[0], reordered.warnings[1]);
    EXPECT_NE(reordered, result);
    EXPECT_NE(resultHash(reordered), resultHash(result));

    // An optional holding a default trace must differ from an empty optional, in equality and in
    // the hash.
    auto traced = result;
    traced.recognitionTrace = RecognitionTrace{};
    EXPECT_NE(traced, result);
    EXPECT_NE(resultHash(traced), resultHash(result));

    auto swappedCandidates = result;
    std::swap(swappedCandidates.candidates[0], swappedCandidates.candidates[1]);
    EXPECT_NE(swappedCandidates, result);

    auto inspected = result;
    inspected.energySymbolInspection = EnergySymbolInspection{.headerDetected = true};
    EXPECT_NE(inspected, result);
    EXPECT_NE(resultHash(inspected), resultHash(result));
    // Starts from the copy whose inspection is already engaged, because the next line writes
    // through the optional. Both sides then differ only in the nested header frame.
    auto otherFrame = inspected;
    otherFrame.energySymbolInspection->header =
        TypeSymbolInspectionFrame{.topScores = {{.type = PokemonTypeClassification::fire, .combined = 0.7}}};
    EXPECT_NE(otherFrame, inspected);
    EXPECT_NE(resultHash(otherFrame), resultHash(inspected));

    // The baseline image has a value, so appending through the optional is valid; two bytes become
    // three.
    auto otherImage = result;
    otherImage.footerOCRDebugJPEG->push_back(0xD9);
    EXPECT_NE(otherImage, result);
    EXPECT_NE(resultHash(otherImage), resultHash(result));
}

TEST(CardRecognitionResultTest, VersionWarningsAndVisualDistanceRules)
{
    EXPECT_EQ(CardRecognitionResult::recognitionVersionFor(std::nullopt), "metadata-v1");
    EXPECT_EQ(CardRecognitionResult::recognitionVersionFor("vision-featureprint.1"), "visual-v1");
    // A repeated warning keeps its first position. Keeping the last one instead would put weakOCR
    // ahead of noCatalogMatch.
    EXPECT_EQ(CardRecognitionResult::distinctWarnings({RecognitionWarning::noCatalogMatch, RecognitionWarning::weakOCR,
                                                       RecognitionWarning::noCatalogMatch}),
              (std::vector{RecognitionWarning::noCatalogMatch, RecognitionWarning::weakOCR}));

    const auto visualAt = [](std::optional<float> distance) {
        return VisualRecognitionResult{.cardID = CardID("card"), .evidence = {.wholeCardDistance = distance}};
    };
    // The inputs arrive unsorted and one has no distance: 0.5, 0.25, none gives best 0.25, second
    // best 0.5 and margin 0.5 - 0.25 = 0.25. These values are exact in binary, so comparing floats
    // for equality works.
    EXPECT_EQ(CardRecognitionResult::visualDistances({visualAt(0.5F), visualAt(0.25F), visualAt(std::nullopt)}),
              (RecognitionVisualDistances{.best = 0.25F, .secondBest = 0.5F, .margin = 0.25F}));
    // One usable distance sets only the best value; there is no second to take a margin from.
    EXPECT_EQ(CardRecognitionResult::visualDistances({visualAt(std::nullopt), visualAt(0.4F)}),
              (RecognitionVisualDistances{.best = 0.4F}));
    EXPECT_EQ(CardRecognitionResult::visualDistances({}), RecognitionVisualDistances{});
}

TEST(CardRecognitionResultTest, OutcomeAndReasonTextsMatchExactly)
{
    EXPECT_EQ(scanClassificationOutcomeFromString("needsReview"), ScanClassificationOutcome::needsReview);
    // The lookup is case-sensitive and reports an unknown text as an empty optional, whereas JSON
    // decoding of an unknown text throws.
    EXPECT_EQ(scanClassificationOutcomeFromString("NeedsReview"), std::nullopt);
    EXPECT_EQ(scanFailureReasonFromString("ocrNoText"), ScanFailureReason::ocrNoText);
    EXPECT_EQ(scanFailureReasonFromString("ocrnotext"), std::nullopt);
    EXPECT_EQ(nlohmann::json(ScanFailureReason::confidenceBelowThreshold), "confidenceBelowThreshold");
    EXPECT_THROW(nlohmann::json("Strong").get<ScanClassificationOutcome>(), JSONCoding::DecodingError);
}

TEST(ScanCandidateDiagnosticsTest, RequiresAllEighteenWholeCounts)
{
    // Only three counts are set, so the size check below also proves that counts left at their
    // defaults are written out.
    ScanCandidateDiagnostics diagnostics{
        .catalogSeries = 1, .catalogCards = 3, .footerCollectorFilterCandidateCountAfter = 18};
    nlohmann::json json = nlohmann::json::parse(JSONCoding::encodeToString(diagnostics));
    ASSERT_EQ(json.size(), 18U);
    json["unlisted"] = 7;
    EXPECT_EQ(json.get<ScanCandidateDiagnostics>(), diagnostics);

    const nlohmann::json brokenValues[] = {nullptr, 1.5, "3"};
    for (const auto& value : brokenValues) {
        auto broken = json;
        broken["catalogCards"] = value;
        EXPECT_THROW(broken.get<ScanCandidateDiagnostics>(), JSONCoding::DecodingError) << value;
    }
    // The unlisted key is still there, so the object holds 19 - 1 = 18 keys after this. The
    // decoder must therefore miss the count by name, not by the number of keys.
    json.erase("footerCollectorFilterCandidateCountAfter");
    EXPECT_THROW(json.get<ScanCandidateDiagnostics>(), JSONCoding::DecodingError);

    auto other = diagnostics;
    other.visualFallbackCount = 1;
    EXPECT_NE(other, diagnostics);
    EXPECT_NE(std::hash<ScanCandidateDiagnostics>{}(other), std::hash<ScanCandidateDiagnostics>{}(diagnostics));
}

} // namespace
} // namespace tessavane
