/*
 * Checks the verdict on a finished scan: an outcome with an optional failure reason. The decision
 * first asks whether the scan gives an identity, meaning a usable title or a collector number.
 * Without one, the text that was read decides the reason. With one, the match category decides if
 * there are candidates, and otherwise the state of the catalog and the online lookup does.
 */
#include "models/recognition/scan_classification.h"

#include <gtest/gtest.h>
#include <string>

namespace tessavane {
namespace {

using ClassifiedOutcome = ScanClassificationOutcome;
using ClassifiedReason = ScanFailureReason;

// OCR observations are added only for text that is not empty, so a scan can have an identity and
// no reading. Candidates are default ones, since these tests depend on their number and not on
// their content.
CardRecognitionResult classifiedScan(std::optional<std::string> title, std::optional<std::string> collectorNumber,
                                     const std::string& text, std::size_t candidateCount = 0)
{
    CardRecognitionResult result;
    result.scannedMetadata.title = std::move(title);
    result.scannedMetadata.collectorNumber = std::move(collectorNumber);
    if (!text.empty()) {
        result.ocr = OCRCardResult::fromObservations({OCRObservation{.text = text, .confidence = 0.9}});
    }
    result.candidates.resize(candidateCount);
    return result;
}

constexpr CatalogCounts classifiedCatalog{.cards = 20'000, .sets = 150, .series = 12};

// A title that names a kind of card does not identify one. Case, accents, hyphens and repeated
// spaces make no difference: "POKEMON  TOOL" is treated like "Pokémon Tool". With no text either,
// the verdict is the same as for a blank reading.
TEST(ScanClassificationTest, GenericTitlesGiveNoIdentity)
{
    for (const char* title : {"Trainer", "Pokémon Tool", "POKEMON  TOOL", "ACE SPEC", "Basic-Energy", "energy"}) {
        EXPECT_EQ(ScanClassification::classify(classifiedScan(title, std::nullopt, ""), classifiedCatalog),
                  (ScanClassificationVerdict{ClassifiedOutcome::noTextRead, ClassifiedReason::ocrNoText}))
            << title;
    }
}

TEST(ScanClassificationTest, WithoutIdentityTheTextDecidesTheReason)
{
    // Surrounding whitespace does not count. The text has six characters but two after trimming,
    // which is too few to be treated as text at all.
    auto twoCharacters = classifiedScan(std::nullopt, std::nullopt, "  ab \n");
    EXPECT_EQ(ScanClassification::classify(twoCharacters, classifiedCatalog),
              (ScanClassificationVerdict{ClassifiedOutcome::noTextRead, ClassifiedReason::ocrNoText}));

    // Three characters remain after trimming, so text was read and the missing name becomes the
    // reason. The generic title does not help.
    auto threeCharacters = classifiedScan("Trainer", std::nullopt, " abé ");
    EXPECT_EQ(ScanClassification::classify(threeCharacters, classifiedCatalog),
              (ScanClassificationVerdict{ClassifiedOutcome::noTextRead, ClassifiedReason::metadataNoName}));
    // A weak OCR warning replaces the missing name as the reason, and it is found although another
    // warning stands before it in the list.
    threeCharacters.warnings = {RecognitionWarning::catalogEmpty, RecognitionWarning::weakOCR};
    EXPECT_EQ(ScanClassification::classify(threeCharacters, classifiedCatalog),
              (ScanClassificationVerdict{ClassifiedOutcome::noTextRead, ClassifiedReason::ocrWeak}));
}

TEST(ScanClassificationTest, IdentityWithCandidatesFollowsTheMatchCategory)
{
    struct ClassifiedCategoryCase {
        RecognitionMatchCategory category;
        double confidence;
        ScanClassificationVerdict expected;
    };
    // Strong and likely are accepted without review, and the rest go to review. For none, the
    // confidence decides whether a reason is given: 0.27 lies below the limit and gets
    // confidenceBelowThreshold, while 0.28 meets it and gets no reason.
    const ClassifiedCategoryCase cases[] = {
        {RecognitionMatchCategory::strong, 0.9, {ClassifiedOutcome::autoMatch, std::nullopt}},
        {RecognitionMatchCategory::likely, 0.8, {ClassifiedOutcome::autoMatch, std::nullopt}},
        {RecognitionMatchCategory::possible, 0.6, {ClassifiedOutcome::needsReview, std::nullopt}},
        {RecognitionMatchCategory::ambiguous, 0.8, {ClassifiedOutcome::needsReview, std::nullopt}},
        {RecognitionMatchCategory::weak, 0.45, {ClassifiedOutcome::needsReview, std::nullopt}},
        {RecognitionMatchCategory::none,
         0.27,
         {ClassifiedOutcome::needsReview, ClassifiedReason::confidenceBelowThreshold}},
        {RecognitionMatchCategory::none, 0.28, {ClassifiedOutcome::needsReview, std::nullopt}},
    };
    for (const auto& testCase : cases) {
        // A collector number alone gives an identity, and an empty reading does not matter once there is one.
        auto result = classifiedScan(std::nullopt, "025", "", 2);
        result.matchCategory = testCase.category;
        result.confidence = testCase.confidence;
        EXPECT_EQ(ScanClassification::classify(result, classifiedCatalog), testCase.expected)
            << toString(testCase.category) << " " << testCase.confidence;
    }
}

TEST(ScanClassificationTest, IdentityWithoutCandidatesWaitsForDataOrHasNoMatch)
{
    // A title is enough for an identity. The catalog has cards and the online lookup is not marked
    // unavailable, so finding nothing is a final answer.
    auto result = classifiedScan("Pikachu", std::nullopt, "");
    EXPECT_EQ(ScanClassification::classify(result, classifiedCatalog),
              (ScanClassificationVerdict{ClassifiedOutcome::noMatch, ClassifiedReason::noCatalogCandidates}));
    // With an empty catalog nothing could have been found, so the scan waits for data instead of
    // being reported as unmatched.
    EXPECT_EQ(ScanClassification::classify(result, CatalogCounts{}),
              (ScanClassificationVerdict{ClassifiedOutcome::pendingEnrichment, std::nullopt}));
    // A filled catalog does not settle the matter while the online lookup is unavailable, so the
    // same scan now waits as well.
    result.onlineLookupUnavailable = true;
    EXPECT_EQ(ScanClassification::classify(result, classifiedCatalog),
              (ScanClassificationVerdict{ClassifiedOutcome::pendingEnrichment, std::nullopt}));
}

} // namespace
} // namespace tessavane
