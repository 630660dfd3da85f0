/*
 * Runs the recognition service over scripted readings and a catalog that counts its calls and can
 * be told to fail. One test goes through the whole recognition, while others call extraction,
 * enrichment or the header fallback directly to reach a single rule. Results are checked together
 * with the "[Scan]" log lines, whose first and last entries show how a scan began and ended. The
 * last test needs no catalog double and looks at when the type classifier is waited for.
 */
#include "data/support/catalog_fixture.h"
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/type_symbols/type_symbol_recognition_service.h"
#include "support/captured_log.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace keys = testing::CatalogFixtureKeys;

// Positions are fractions of the card with y counted from the bottom: the name and hit points at
// 0.93 lie in the header, and the collector line at 0.03 in the footer.
OCRCardResult serviceTestReading()
{
    return OCRCardResult::fromObservations({
        {.text = "Pikachu", .confidence = 0.9, .x = 0.1, .y = 0.93, .width = 0.4, .height = 0.03},
        {.text = "HP 60", .confidence = 0.9, .x = 0.7, .y = 0.93, .width = 0.2, .height = 0.03},
        {.text = "SVI EN 062/198", .confidence = 0.9, .x = 0.05, .y = 0.03, .width = 0.3, .height = 0.025},
    });
}

// Keeps the order in which the lines were logged, which the tests rely on when they look at the
// first and the last.
std::vector<std::string> serviceTestScanLines(const testing::CapturedLog& log)
{
    std::vector<std::string> lines;
    for (const auto& message : log.messages()) {
        if (message.starts_with("[Scan]")) {
            lines.push_back(message);
        }
    }
    return lines;
}

class MetadataCardRecognitionServiceTest : public ::testing::Test {
protected:
    testing::CatalogFixture fixture;
    // Shared with the service, so a test can make a query fail or count the calls after the
    // service has been built.
    std::shared_ptr<testing::EngineCountingCatalog> catalog =
        std::make_shared<testing::EngineCountingCatalog>(fixture.database());
    MetadataCardRecognitionService service{fixture.database(),
                                           {.ocr = std::make_shared<testing::EngineScriptedOCR>(serviceTestReading()),
                                            .catalog = catalog,
                                            .typeSymbols = testing::engineTypeSymbols()}};
};

TEST_F(MetadataCardRecognitionServiceTest, OneCallFindsThePrintingAndJoinsTheTimingsOfBothStages)
{
    // The capture has to exist before the call, or the START line would be missed.
    testing::CapturedLog log;
    const auto result = service.recognize(testing::engineCardPhoto());

    ASSERT_FALSE(result.candidates.empty());
    EXPECT_EQ(result.candidates.front().cardID, CardID(keys::pikachuScarletViolet));
    EXPECT_EQ(result.recognitionVersion, "metadata-v1");
    // Neither the debug sheet nor the trace was asked for, so both must be absent from the result.
    EXPECT_FALSE(result.footerOCRDebugJPEG);
    EXPECT_FALSE(result.recognitionTrace);
    // Extraction timings and enrichment timings side by side.
    EXPECT_GT(result.metrics.ocrMS, 0);
    EXPECT_GT(result.metrics.searchMS, 0);
    EXPECT_EQ(result.metrics.candidateCount, static_cast<std::int64_t>(result.candidates.size()));
    // The total may be larger than the three stages together, as other work is timed with them,
    // but it can't be smaller.
    EXPECT_GE(result.metrics.totalMS, result.metrics.ocrMS + result.metrics.searchMS + result.metrics.rankMS);

    const auto lines = serviceTestScanLines(log);
    // Two lines at least, so that START and COMPLETE can't be one and the same entry.
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines.front(), "[Scan] START");
    EXPECT_TRUE(
        lines.back().starts_with("[Scan] COMPLETE cardID=" + std::string(keys::pikachuScarletViolet) + " confidence="))
        << lines.back();
}

TEST_F(MetadataCardRecognitionServiceTest, AFailedCandidateQueryStillEndsInAResultWithTheNoMatchWarningOnce)
{
    // Only the named query fails; the rest of the catalog keeps answering.
    catalog->failing = {"recognitionMatchBreakdown"};
    const auto reading = serviceTestReading();
    const ExtractedCardMetadata metadata{.probableName = "Pikachu", .collectorNumber = "62"};
    testing::CapturedLog log;
    // Enrichment is entered directly, without an extraction before it, so the failed query is the
    // first line logged and no START comes ahead of it.
    const auto result =
        service.enrichDraft({}, metadata, ScannedCardMetadata::fromExtracted(metadata, "en"), reading, {});

    EXPECT_TRUE(result.candidates.empty());
    // An exact count, because a plain search for the warning would not notice it being added
    // twice.
    EXPECT_EQ(std::ranges::count(result.warnings, RecognitionWarning::noCatalogMatch), 1);
    EXPECT_EQ(result.classificationOutcome, ScanClassificationOutcome::noMatch);
    const auto lines = serviceTestScanLines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "[Scan] candidate-query-failed error=disk I/O error");
    EXPECT_EQ(lines.back(), "[Scan] COMPLETE no_match classification=noMatch");
}

// A card straightened beside the point a binder page's photo is aimed at may be a neighbour of the card photographed:
// what was read of it cannot tell, so it is never answered as a strong match.
TEST_F(MetadataCardRecognitionServiceTest, ACardBesideTheAimOfAPageOfCardsIsNeverAStrongMatch)
{
    MetadataCardRecognitionService reading{
        fixture.database(),
        {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult::fromObservations({
             {.text = "Pikachu", .confidence = 0.95, .x = 0.1, .y = 0.93, .width = 0.4, .height = 0.03},
             {.text = "HP 70", .confidence = 0.95, .x = 0.7, .y = 0.93, .width = 0.2, .height = 0.03},
             {.text = "SVI EN 062/198", .confidence = 0.95, .x = 0.05, .y = 0.03, .width = 0.3, .height = 0.025},
         })),
         .catalog = catalog,
         .typeSymbols = testing::engineTypeSymbols()}};
    // The photo is extracted once and both enrichments start from that result, so the flag is the
    // only difference between them.
    const auto extraction = reading.extractMetadata(testing::engineCardPhoto());
    const auto enriched = [&](bool besideTheAim) {
        // A copy, so that the flag set for one run does not carry over into the extraction.
        auto images = extraction.images;
        images.normalization.outlineBesideTheAim = besideTheAim;
        return reading.enrichDraft(images, extraction.metadata, extraction.scanned, extraction.ocr, extraction.quality);
    };
    const auto aimed = enriched(false);
    ASSERT_FALSE(aimed.candidates.empty());
    // The same reading must be strong without the flag; otherwise a weaker answer with it would
    // prove nothing.
    ASSERT_EQ(aimed.matchCategory, RecognitionMatchCategory::strong) << aimed.confidence;
    const auto beside = enriched(true);
    ASSERT_FALSE(beside.candidates.empty());
    // The flag lowers the certainty and not the choice: the same card stays first, one category
    // down and with less confidence.
    EXPECT_EQ(beside.candidates.front().cardID, aimed.candidates.front().cardID);
    EXPECT_EQ(beside.matchCategory, RecognitionMatchCategory::likely);
    EXPECT_LT(beside.confidence, aimed.confidence);
}

TEST_F(MetadataCardRecognitionServiceTest, ACancelledEnrichmentRunsNoQuery)
{
    CancellationToken cancelled;
    // Cancelled before the call, so zero catalog calls show that the token is looked at ahead of
    // the first query.
    cancelled.cancel();
    const ExtractedCardMetadata metadata{.probableName = "Pikachu"};
    EXPECT_THROW(service.enrichDraft({}, metadata, {}, serviceTestReading(), {}, cancelled), CancellationError);
    EXPECT_EQ(catalog->totalCalls(), 0);
}

TEST(MetadataCardRecognitionConstructionTest, AClassifierStillBeingBuiltIsAwaitedOnlyByTheHeaderFallback)
{
    testing::CatalogFixture fixture;
    std::promise<std::shared_ptr<const TypeSymbolRecognitionService>> building;
    // The service gets a future whose value isn't set yet, and its constructor must not wait for
    // it: the promise is fulfilled further down on this same thread, so waiting here would hang
    // the test.
    MetadataCardRecognitionService service{fixture.database(),
                                           {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult{}),
                                            .typeSymbols = building.get_future().share()}};
    // Memory relief and extraction-free work answer while the classifier is not ready.
    EXPECT_EQ(service.handleMemoryPressure({}).participantID, "card-recognition");
    // This has to come before the fallback, which waits for the classifier.
    building.set_value(std::make_shared<TypeSymbolRecognitionService>());
    RecognizedCardImage images;
    images.normalizedData = testing::engineCardPhoto();
    const auto outcome = service.applyHeaderSymbolFallback({.probableName = "Pikachu"}, images, {});
    ASSERT_TRUE(outcome.metadata.catalogType);
    // The reading gave no type, only a name, so the flag shows that the fallback did turn to the
    // picture.
    EXPECT_TRUE(outcome.metadata.catalogType->visualFallbackInvoked);
}

} // namespace
} // namespace tessavane
