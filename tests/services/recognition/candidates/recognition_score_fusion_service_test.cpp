#include "services/recognition/candidates/card_candidate_ranking_service.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using Reason = RecognitionReason;
using Reasons = std::vector<RecognitionReason>;

// The reasons of a candidate whose name and number were read off the card.
const Reasons fusionReadCard{Reason::nameExact, Reason::collectorExact};

// A metadata candidate as the ranking leaves it: every score equal to `score`.
CardRecognitionCandidate fusionCandidate(const std::string& id, double score, Reasons reasons = {})
{
    RecognitionCatalogRow row;
    row.id = CardID(id);
    row.name = "Pikachu";
    auto candidate = CardCandidateRankingService().score(row, {}, RankingWeights::standard());
    candidate.score = score;
    candidate.metadataScore = score;
    candidate.finalScore = score;
    candidate.confidence = score;
    candidate.reasons = std::move(reasons);
    return candidate;
}

VisualRecognitionResult fusionVisual(const std::string& id, std::optional<double> score,
                                     VisualMatchAvailability availability = VisualMatchAvailability::matched)
{
    VisualRecognitionResult result;
    result.cardID = CardID(id);
    result.score = score;
    result.evidence.availability = availability;
    return result;
}

// Metadata of quality 0.8: name, collector number, set total and regulation mark.
ExtractedCardMetadata fusionStrongScan()
{
    return {.probableName = "Pikachu", .collectorNumber = "025", .setTotal = "165", .regulationMark = "G"};
}

const ImageQualityReport fusionCleanPhoto{};

TEST(RecognitionScoreFusionServiceTest, NoCandidatesGiveAnEmptyOutcome)
{
    const auto outcome = RecognitionScoreFusionService().fuse({}, {}, {}, fusionCleanPhoto);
    EXPECT_TRUE(outcome.candidates.empty());
    EXPECT_DOUBLE_EQ(outcome.margin, 0);
    EXPECT_EQ(outcome.category, RecognitionMatchCategory::none);
}

TEST(RecognitionScoreFusionServiceTest, WithoutVisualResultsTheMetadataScoreStandsAndTheLeaderIsCappedOnAThinLead)
{
    auto first = fusionCandidate("a", 0.80, {Reason::visualUnavailable});
    const auto outcome =
        RecognitionScoreFusionService().fuse({fusionCandidate("b", 0.75), first}, {}, {}, fusionCleanPhoto);
    ASSERT_EQ(outcome.candidates.size(), 2u);
    EXPECT_EQ(outcome.candidates[0].cardID, CardID("a"));
    EXPECT_DOUBLE_EQ(outcome.candidates[0].finalScore, 0.80);
    EXPECT_DOUBLE_EQ(outcome.candidates[1].finalScore, 0.75);
    EXPECT_NEAR(outcome.margin, 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(outcome.candidates[0].confidence, 0.68);
    EXPECT_DOUBLE_EQ(outcome.candidates[1].confidence, 0.75);
    EXPECT_EQ(outcome.category, RecognitionMatchCategory::possible);
    EXPECT_EQ(outcome.candidates[0].reasons, Reasons{Reason::visualUnavailable});
    EXPECT_EQ(outcome.candidates[1].reasons, Reasons{Reason::visualUnavailable});
    EXPECT_EQ(outcome.candidates[1].visualAvailability, VisualMatchAvailability::unavailable);
}

struct FusionDistanceCase {
    float secondDistance;
    double expectedConfidence;
    RecognitionMatchCategory expectedCategory;
};

class RecognitionScoreFusionDistanceTest : public ::testing::TestWithParam<FusionDistanceCase> {};

// Results without a comparison score bring their distances but leave the metadata scores as they are.
TEST_P(RecognitionScoreFusionDistanceTest, CloseVisualDistancesCapTheLeader)
{
    auto firstVisual = fusionVisual("a", std::nullopt, VisualMatchAvailability::unavailable);
    firstVisual.evidence.wholeCardDistance = 0.40F;
    auto secondVisual = fusionVisual("b", std::nullopt, VisualMatchAvailability::unavailable);
    secondVisual.evidence.wholeCardDistance = GetParam().secondDistance;
    const auto outcome =
        RecognitionScoreFusionService().fuse({fusionCandidate("a", 0.90, fusionReadCard), fusionCandidate("b", 0.81)},
                                             {firstVisual, secondVisual}, {}, fusionCleanPhoto);
    EXPECT_NEAR(outcome.margin, 0.09, 1e-12);
    EXPECT_DOUBLE_EQ(outcome.candidates[0].confidence, GetParam().expectedConfidence);
    EXPECT_EQ(outcome.category, GetParam().expectedCategory);
    EXPECT_EQ(outcome.candidates[0].visualDistance, 0.40F);
    EXPECT_EQ(outcome.candidates[0].reasons,
              (Reasons{Reason::nameExact, Reason::collectorExact, Reason::visualUnavailable}));
}

INSTANTIATE_TEST_SUITE_P(Distances, RecognitionScoreFusionDistanceTest,
                         ::testing::Values(FusionDistanceCase{0.43F, 0.72, RecognitionMatchCategory::possible},
                                           FusionDistanceCase{0.46F, 0.90, RecognitionMatchCategory::likely}));

TEST(RecognitionScoreFusionServiceTest, AnIdentityLeaderBehindOnScoreGetsANegativeMarginAndTheCap)
{
    const auto identity = fusionCandidate("b", 0.7, {Reason::collectorExact, Reason::setCodeMatch});
    const auto outcome =
        RecognitionScoreFusionService().fuse({fusionCandidate("a", 0.9), identity}, {}, {}, fusionCleanPhoto);
    EXPECT_EQ(outcome.candidates[0].cardID, CardID("b"));
    EXPECT_NEAR(outcome.margin, -0.2, 1e-12);
    EXPECT_DOUBLE_EQ(outcome.candidates[0].confidence, 0.68);
}

TEST(RecognitionScoreFusionServiceTest, ASingleCandidatesMarginIsItsFinalScore)
{
    auto candidate = fusionCandidate("a", 0.93, fusionReadCard);
    candidate.visualDistance = 0.4F;
    const auto outcome = RecognitionScoreFusionService().fuse({candidate}, {}, {}, fusionCleanPhoto);
    EXPECT_DOUBLE_EQ(outcome.margin, 0.93);
    EXPECT_DOUBLE_EQ(outcome.candidates[0].confidence, 0.93);
    EXPECT_EQ(outcome.category, RecognitionMatchCategory::strong);
}

TEST(RecognitionScoreFusionServiceTest, BlendsTheVisualScoreByMetadataQualityAndIdentity)
{
    const RecognitionScoreFusionService fusion;
    ASSERT_NEAR(fusion.metadataQuality(fusionStrongScan()), 0.8, 1e-12);
    auto seen = fusionVisual("seen", 0.6);
    seen.reasons = {Reason::artworkMatch};
    seen.evidence.artworkSimilarity = 0.6;
    auto identity = fusionCandidate("identity", 0.9, {Reason::collectorExact, Reason::nameExact});
    auto identitySeen = fusionVisual("identity", 0.4);
    const auto outcome = fusion.fuse(
        {fusionCandidate("seen", 0.8, {Reason::nameExact}), fusionCandidate("unseen", 0.8, {Reason::nameExact}),
         fusionCandidate("unseen-identity", 0.7, {Reason::collectorExact, Reason::setTotalMatch}), identity},
        {seen, identitySeen}, fusionStrongScan(), fusionCleanPhoto);
    ASSERT_EQ(outcome.candidates.size(), 4u);
    const auto& fusedIdentity = outcome.candidates[0];
    EXPECT_EQ(fusedIdentity.cardID, CardID("identity"));
    EXPECT_NEAR(fusedIdentity.finalScore, 0.28 * 0.4 + 0.72 * 0.9, 1e-12);
    EXPECT_EQ(fusedIdentity.visualScore, 0.4);
    EXPECT_EQ(outcome.candidates[1].cardID, CardID("seen"));
    EXPECT_NEAR(outcome.candidates[1].finalScore, 0.45 * 0.6 + 0.55 * 0.8, 1e-12);
    EXPECT_EQ(outcome.candidates[1].reasons, (Reasons{Reason::nameExact, Reason::artworkMatch}));
    EXPECT_EQ(outcome.candidates[1].artworkRegionScore, 0.6);
    EXPECT_EQ(outcome.candidates[1].visualAvailability, VisualMatchAvailability::matched);
    EXPECT_EQ(outcome.candidates[1].evidence, seen.evidence);
    EXPECT_EQ(outcome.candidates[2].cardID, CardID("unseen"));
    EXPECT_NEAR(outcome.candidates[2].finalScore, 0.55 * 0.8 + 0.45 * 0.5, 1e-12);
    EXPECT_EQ(outcome.candidates[2].reasons, (Reasons{Reason::nameExact, Reason::visualUnavailable}));
    // Its number and total are another name's than the name read: it comes after the cards bearing that name.
    // Unmeasured is unknown: the identity blend with the prior, not the whole metadata score.
    EXPECT_EQ(outcome.candidates[3].cardID, CardID("unseen-identity"));
    EXPECT_NEAR(outcome.candidates[3].finalScore, 0.72 * 0.7 + 0.28 * 0.5, 1e-12);
}

TEST(RecognitionScoreFusionServiceTest, ANumberMatchedAgainstAContradictedTotalIsNoIdentityAndAtBestLikely)
{
    const Reasons contradicted{Reason::nameExact, Reason::collectorExact, Reason::setTotalMismatch};
    const RecognitionScoreFusionService fusion;
    const auto seen = fusion.fuse({fusionCandidate("a", 1.0, contradicted)}, {fusionVisual("a", 0.9)},
                                  fusionStrongScan(), fusionCleanPhoto);
    EXPECT_NEAR(seen.candidates[0].finalScore, 0.45 * 0.9 + 0.55 * 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(seen.candidates[0].confidence, 0.84);
    EXPECT_EQ(seen.category, RecognitionMatchCategory::likely);

    const auto unseen = fusion.fuse({fusionCandidate("a", 1.0, contradicted), fusionCandidate("b", 0.5)},
                                    {fusionVisual("b", 0.9)}, fusionStrongScan(), fusionCleanPhoto);
    EXPECT_NEAR(unseen.candidates[0].finalScore, 0.55 * 1.0 + 0.45 * 0.5, 1e-12);
}

struct FusionLoneNumberCase {
    const char* label;
    std::optional<std::string> setTotal;
    std::optional<double> collectorConfidence;
    Reasons reasons;
    RecognitionMatchCategory expected;
};

class RecognitionScoreFusionLoneNumberTest : public ::testing::TestWithParam<FusionLoneNumberCase> {};

// A blurred "68/124" read as the lone "124" meets another printing of the name numbered 124: name and number agree,
// yet the total that would tell the sets apart was never read.
TEST_P(RecognitionScoreFusionLoneNumberTest, AnUnsureLoneNumberIsAtBestLikely)
{
    const auto& scan = GetParam();
    const ExtractedCardMetadata extracted{.probableName = "Umbreon",
                                          .collectorNumber = "124",
                                          .setTotal = scan.setTotal,
                                          .collectorConfidence = scan.collectorConfidence};
    const auto outcome = RecognitionScoreFusionService().fuse(
        {fusionCandidate("a", 0.95, scan.reasons), fusionCandidate("b", 0.6)}, {}, extracted, fusionCleanPhoto);
    EXPECT_EQ(outcome.category, scan.expected) << scan.label;
}

INSTANTIATE_TEST_SUITE_P(
    Reads, RecognitionScoreFusionLoneNumberTest,
    ::testing::Values(FusionLoneNumberCase{"unsure lone number",
                                           std::nullopt,
                                           0.29,
                                           {Reason::nameExact, Reason::collectorExact},
                                           RecognitionMatchCategory::likely},
                      FusionLoneNumberCase{"sure lone number",
                                           std::nullopt,
                                           0.72,
                                           {Reason::nameExact, Reason::collectorExact},
                                           RecognitionMatchCategory::strong},
                      FusionLoneNumberCase{"unsure number with its total",
                                           "150",
                                           0.29,
                                           {Reason::nameExact, Reason::collectorExact, Reason::setTotalMatch},
                                           RecognitionMatchCategory::strong},
                      FusionLoneNumberCase{"unsure lone number beside its set code",
                                           std::nullopt,
                                           0.29,
                                           {Reason::nameExact, Reason::collectorExact, Reason::setCodeMatch},
                                           RecognitionMatchCategory::strong}));

// The card beneath a stacked one, or in the next pocket of a binder page, shows its number as clearly as the card
// itself: a number with its total and a perfect artwork match are still no reading of the card.
TEST(RecognitionScoreFusionServiceTest, ANumberReadWithoutTheCardIsAtBestLikely)
{
    const ExtractedCardMetadata numberOnly{.collectorNumber = "090", .setTotal = "161", .collectorConfidence = 0.95};
    const RecognitionScoreFusionService fusion;
    const auto alone = fusion.fuse(
        {fusionCandidate("a", 1.0, {Reason::collectorExact, Reason::setTotalMatch}), fusionCandidate("b", 0.3)},
        {fusionVisual("a", 1.0)}, numberOnly, fusionCleanPhoto);
    EXPECT_EQ(alone.category, RecognitionMatchCategory::likely);
    EXPECT_LE(alone.candidates[0].confidence, 0.84);

    const auto withSetCode = fusion.fuse(
        {fusionCandidate("a", 1.0, {Reason::collectorExact, Reason::setCodeMatch}), fusionCandidate("b", 0.3)},
        {fusionVisual("a", 1.0)}, numberOnly, fusionCleanPhoto);
    EXPECT_EQ(withSetCode.category, RecognitionMatchCategory::strong);
}

struct FusionBlurCase {
    ExtractedCardMetadata scan;
    double metadataWeight;
};

class RecognitionScoreFusionBlurTest : public ::testing::TestWithParam<FusionBlurCase> {};

TEST_P(RecognitionScoreFusionBlurTest, APoorPhotoShiftsTrustToTheMetadata)
{
    ImageQualityReport blurry;
    blurry.warnings = {RecognitionWarning::tooDark, RecognitionWarning::blurry};
    const auto outcome = RecognitionScoreFusionService().fuse({fusionCandidate("a", 1.0, {Reason::nameExact})},
                                                              {fusionVisual("a", 0.0)}, GetParam().scan, blurry);
    EXPECT_NEAR(outcome.candidates[0].finalScore, GetParam().metadataWeight, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Qualities, RecognitionScoreFusionBlurTest,
                         ::testing::Values(FusionBlurCase{fusionStrongScan(), 0.70},
                                           FusionBlurCase{{.probableName = "Pikachu"}, 0.45}));

// A card the comparison left out is assumed to score the prior. On a dim photo where no card compared reaches it, it
// is assumed to score as the least alike card compared instead: else the printings never compared would lead the one
// most alike. The thin lead keeps that printing under strong.
TEST(RecognitionScoreFusionServiceTest, ACardNeverComparedIsAssumedNoMoreAlikeThanEveryCardCompared)
{
    struct Case {
        double nearest, other, assumed;
    };
    for (const auto& [nearest, other, assumed] :
         {Case{0.35, 0.30, 0.30}, Case{0.45, 0.20, 0.20}, Case{0.60, 0.40, 0.50}, Case{0.80, 0.70, 0.50}}) {
        const auto outcome = RecognitionScoreFusionService().fuse(
            {fusionCandidate("a-unseen", 0.9, {Reason::nameExact}), fusionCandidate("near", 0.9, {Reason::nameExact}),
             fusionCandidate("other", 0.9, {Reason::nameExact})},
            {fusionVisual("near", nearest), fusionVisual("other", other)}, {}, fusionCleanPhoto);
        ASSERT_EQ(outcome.candidates.size(), 3U);
        EXPECT_EQ(outcome.candidates[0].cardID, CardID("near")) << nearest;
        const auto unseen =
            std::ranges::find(outcome.candidates, CardID("a-unseen"), &CardRecognitionCandidate::cardID);
        // The weak metadata blend: 0.3 of the metadata score, 0.7 of the visual score assumed.
        EXPECT_NEAR(unseen->finalScore, 0.3 * 0.9 + 0.7 * assumed, 1e-12) << nearest;
        EXPECT_NE(outcome.category, RecognitionMatchCategory::strong) << nearest;
    }
}

// Half the artwork installed: the right printing's picture is still downloading, its namesakes' pictures were compared
// and looked unlike a dim photo. It is judged by its text, level with the most alike picture compared, never marked
// down to the worst: what it agrees with more puts it first; with text level, the picture seen to look most alike
// stays first.
TEST(RecognitionScoreFusionServiceTest, ACardWithoutAPictureIsJudgedByItsTextNeverByTheWorstPictureCompared)
{
    for (const auto& [nearer, farther] : {std::pair{0.49, 0.30}, std::pair{0.45, 0.32}}) {
        const auto fuse = [&](double rightScore) {
            return RecognitionScoreFusionService().fuse(
                {fusionCandidate("namesake-a", 0.9, {Reason::nameExact}),
                 fusionCandidate("namesake-b", 0.9, {Reason::nameExact}),
                 fusionCandidate("right", rightScore, {Reason::nameExact})},
                {fusionVisual("namesake-a", nearer), fusionVisual("namesake-b", farther),
                 fusionVisual("right", std::nullopt, VisualMatchAvailability::unavailable)},
                {.probableName = "Pikachu", .hp = 60}, fusionCleanPhoto);
        };
        const auto agreesMore = fuse(0.95);
        ASSERT_EQ(agreesMore.candidates.size(), 3U);
        EXPECT_EQ(agreesMore.candidates[0].cardID, CardID("right")) << nearer;
        EXPECT_NE(agreesMore.category, RecognitionMatchCategory::strong) << nearer;
        const auto level = fuse(0.9);
        EXPECT_EQ(level.candidates[0].cardID, CardID("namesake-a")) << nearer;
        EXPECT_EQ(level.candidates[1].cardID, CardID("right")) << nearer;
    }
}

// Two printings the reads cannot tell apart, one pictured and one not, among twenty cards the visual search found
// alike (0.60 to 0.79): the printing without a picture is assumed to look as alike as the upper tenth of the pictures
// compared. Its twin goes first only where its picture looked more alike than that, as the card photographed does.
TEST(RecognitionScoreFusionServiceTest, ACardWithoutAPictureIsLevelWithTheUpperTenthOfThePicturesCompared)
{
    struct Case {
        double twinVisual;
        const char* first;
    };
    for (const auto& [twinVisual, first] : {Case{0.70, "b-pictureless"}, Case{0.88, "a-twin"}}) {
        auto twin = fusionCandidate("a-twin", 0.9, {Reason::nameExact, Reason::hpMatch, Reason::attackMatch});
        auto pictureless =
            fusionCandidate("b-pictureless", 0.9, {Reason::nameExact, Reason::hpMatch, Reason::attackMatch});
        twin.readAgreement = pictureless.readAgreement = 3;
        std::vector<CardRecognitionCandidate> candidates{pictureless, twin};
        std::vector<VisualRecognitionResult> visual{
            fusionVisual("a-twin", twinVisual),
            fusionVisual("b-pictureless", std::nullopt, VisualMatchAvailability::unavailable)};
        for (int index = 0; index < 20; ++index) {
            const auto id = "other-" + std::to_string(index);
            candidates.push_back(fusionCandidate(id, 0.6, {Reason::nameFuzzy}));
            visual.push_back(fusionVisual(id, 0.60 + 0.01 * index));
        }

        const auto outcome = RecognitionScoreFusionService().fuse(
            candidates, visual, {.probableName = "Pikachu", .hp = 60}, fusionCleanPhoto);

        ASSERT_EQ(outcome.candidates.size(), 22U);
        EXPECT_EQ(outcome.candidates[0].cardID, CardID(first)) << twinVisual;
        const auto unseen =
            std::ranges::find(outcome.candidates, CardID("b-pictureless"), &CardRecognitionCandidate::cardID);
        // The moderate blend, half and half; the eighteenth of the twenty pictures compared besides the most alike is
        // 0.76, then 0.77.
        EXPECT_NEAR(unseen->finalScore, 0.5 * 0.9 + 0.5 * (twinVisual < 0.77 ? 0.76 : 0.77), 1e-9) << twinVisual;
        EXPECT_NE(outcome.category, RecognitionMatchCategory::strong) << twinVisual;
    }
}

// Few pictures compared, the right printing's far more alike than the rest: a namesake without a picture whose text
// reads a little better is not lifted to the right printing's level, which is the card's own.
TEST(RecognitionScoreFusionServiceTest, ACardWithoutAPictureIsNotLiftedToTheLevelOfTheCardThatLooksLikeThePhoto)
{
    const auto outcome = RecognitionScoreFusionService().fuse(
        {fusionCandidate("a-pictureless", 0.92, {Reason::nameExact}),
         fusionCandidate("right", 0.9, {Reason::nameExact}), fusionCandidate("other-1", 0.6, {Reason::nameFuzzy}),
         fusionCandidate("other-2", 0.6, {Reason::nameFuzzy})},
        {fusionVisual("a-pictureless", std::nullopt, VisualMatchAvailability::unavailable), fusionVisual("right", 0.88),
         fusionVisual("other-1", 0.60), fusionVisual("other-2", 0.62)},
        {.probableName = "Pikachu", .hp = 60}, fusionCleanPhoto);

    ASSERT_EQ(outcome.candidates.size(), 4U);
    EXPECT_EQ(outcome.candidates[0].cardID, CardID("right"));
    EXPECT_EQ(outcome.candidates[1].cardID, CardID("a-pictureless"));
    EXPECT_NEAR(outcome.candidates[1].finalScore, 0.5 * 0.92 + 0.5 * 0.62, 1e-9);
}

// Level on the fused score, a pictured printing whose number, total or HP the reads contradict and a printing
// without a picture that they agree with: the higher confidence goes first, whichever has a picture or the higher
// text score.
class RecognitionScoreFusionLevelTest : public ::testing::TestWithParam<Reason> {};

TEST_P(RecognitionScoreFusionLevelTest, CandidatesLevelOnTheFusedScoreGoByTheHigherConfidence)
{
    const auto outcome = RecognitionScoreFusionService().fuse(
        {fusionCandidate("a-pictured", 0.75, {Reason::nameExact, GetParam()}),
         fusionCandidate("b-pictureless", 0.5, {Reason::nameExact}),
         fusionCandidate("c-alike", 0.2, {Reason::nameExact})},
        {fusionVisual("a-pictured", 0.25),
         fusionVisual("b-pictureless", std::nullopt, VisualMatchAvailability::unavailable),
         fusionVisual("c-alike", 0.75)},
        {.probableName = "Pikachu", .collectorNumber = "025", .hp = 60}, fusionCleanPhoto);

    ASSERT_EQ(outcome.candidates.size(), 3U);
    EXPECT_DOUBLE_EQ(outcome.candidates[0].finalScore, outcome.candidates[1].finalScore);
    EXPECT_EQ(outcome.candidates[0].cardID, CardID("b-pictureless"));
    EXPECT_EQ(outcome.candidates[1].cardID, CardID("a-pictured"));
    EXPECT_GT(outcome.candidates[0].confidence, outcome.candidates[1].confidence);
}

INSTANTIATE_TEST_SUITE_P(Contradictions, RecognitionScoreFusionLevelTest,
                         ::testing::Values(Reason::collectorMismatch, Reason::setTotalMismatch, Reason::hpMismatch),
                         [](const ::testing::TestParamInfo<Reason>& info) {
                             return std::string(toString(info.param));
                         });

// "Togepi" and 041 read right: the right printing, compared, looked only fairly alike; a namesake of the same name
// and number in another set had no artwork to compare. Being left out must not keep its whole text score.
TEST(RecognitionScoreFusionServiceTest, ARightComparedCardLeadsAnUncomparedNamesakeWithTheSameTextEvidence)
{
    const Reasons read{Reason::nameExact, Reason::collectorExact};
    for (const double visual : {0.73, 0.6}) {
        const auto outcome = RecognitionScoreFusionService().fuse(
            {fusionCandidate("namesake", 0.95, read), fusionCandidate("right", 0.95, read)},
            {fusionVisual("right", visual)}, fusionStrongScan(), fusionCleanPhoto);
        ASSERT_EQ(outcome.candidates.size(), 2U);
        EXPECT_EQ(outcome.candidates[0].cardID, CardID("right")) << visual;
        EXPECT_NEAR(outcome.candidates[0].finalScore, 0.72 * 0.95 + 0.28 * visual, 1e-12);
        EXPECT_NEAR(outcome.candidates[1].finalScore, 0.72 * 0.95 + 0.28 * 0.5, 1e-12);
    }
}

// A defocused photo whose title reads "ot.": the ranking still scores the cards a garbled title is a little like, yet
// nothing read matched them, and that must not outweigh the artwork that matches another card. A card the text did
// match keeps its share; the card the artwork found leads, far from strong.
TEST(RecognitionScoreFusionServiceTest, AScoreNothingReadMatchedGivesNoMetadataShare)
{
    ImageQualityReport blurry;
    blurry.warnings = {RecognitionWarning::blurry};
    const ExtractedCardMetadata garbled{.probableName = "ot."};
    const auto outcome = RecognitionScoreFusionService().fuse(
        {fusionCandidate("title-alike", 0.30), fusionCandidate("artwork-alike", 0.0),
         fusionCandidate("attack-read", 0.30, {Reason::attackMatch})},
        {fusionVisual("title-alike", 0.545), fusionVisual("artwork-alike", 0.574), fusionVisual("attack-read", 0.2)},
        garbled, blurry);
    ASSERT_EQ(outcome.candidates.size(), 3U);
    // The weak metadata blend shifted for the blur: 0.45 of the metadata score, 0.55 of the visual score.
    EXPECT_EQ(outcome.candidates[0].cardID, CardID("artwork-alike"));
    EXPECT_NEAR(outcome.candidates[0].finalScore, 0.55 * 0.574, 1e-12);
    const auto score = [&](const char* id) {
        return std::ranges::find(outcome.candidates, CardID(id), &CardRecognitionCandidate::cardID)->finalScore;
    };
    EXPECT_NEAR(score("title-alike"), 0.55 * 0.545, 1e-12);
    EXPECT_NEAR(score("attack-read"), 0.55 * 0.2 + 0.45 * 0.30, 1e-12);
    EXPECT_EQ(outcome.candidates[0].metadataScore, 0.0);
    EXPECT_NE(outcome.category, RecognitionMatchCategory::strong);
    EXPECT_NE(outcome.category, RecognitionMatchCategory::likely);
}

TEST(RecognitionScoreFusionServiceTest, ContradictionsLowerTheConfidenceAndStrongEvidenceAlsoTheScore)
{
    ExtractedCardMetadata scan{.collectorNumber = "025",
                               .nameConfidence = 0.5,
                               .energyCategory = EnergyCategoryEvidence{.strength = EnergyCategoryStrength::strong}};
    const auto outcome = RecognitionScoreFusionService().fuse(
        {fusionCandidate("a", 0.5, {Reason::collectorMismatch, Reason::hpMismatch}),
         fusionCandidate("b", 0.5, {Reason::cardClassMismatch, Reason::setTotalMismatch})},
        {}, scan, fusionCleanPhoto);
    const auto& mismatched = outcome.candidates[0];
    EXPECT_EQ(mismatched.cardID, CardID("a"));
    EXPECT_DOUBLE_EQ(mismatched.finalScore, 0.5);
    const double mismatchedConfidence = 0.5 * 0.55 * 0.9 * 0.95;
    EXPECT_NEAR(outcome.margin, 0.5 - 0.06, 1e-12);
    EXPECT_NEAR(mismatched.confidence, mismatchedConfidence, 1e-12);
    EXPECT_EQ(outcome.category, RecognitionMatchCategory::none);
    EXPECT_NEAR(outcome.candidates[1].finalScore, 0.06, 1e-12);
    EXPECT_NEAR(outcome.candidates[1].confidence, 0.06 * 0.92 * 0.95, 1e-12);
}

TEST(RecognitionScoreFusionServiceTest, AUsableVisualScoreRewritesTheExplanationsImageSignal)
{
    auto candidate = fusionCandidate("a", 0.8);
    ASSERT_TRUE(candidate.explanation);
    const auto outcome =
        RecognitionScoreFusionService().fuse({candidate}, {fusionVisual("a", 0.6)}, {}, fusionCleanPhoto);
    const auto& explanation = *outcome.candidates[0].explanation;
    EXPECT_EQ(explanation.imageSimilarity,
              (HybridMatchSignal{.status = HybridMatchSignal::Status::fuzzy, .score = 0.6, .detail = "visual"}));
    EXPECT_DOUBLE_EQ(explanation.overallConfidence, outcome.candidates[0].confidence);
}

TEST(RecognitionScoreFusionServiceTest, VisualScoreIsTheWeightedMeanOfTheSimilaritiesPresent)
{
    const RecognitionScoreFusionService fusion;
    VisualRecognitionEvidence evidence;
    EXPECT_FALSE(fusion.visualScore(evidence, true));
    evidence.perceptualHashSimilarity = 0.9;
    evidence.wholeCardDistance = 0.1F;
    EXPECT_FALSE(fusion.visualScore(evidence, false));
    evidence.wholeCardSimilarity = 0.6;
    EXPECT_DOUBLE_EQ(*fusion.visualScore(evidence, false), 0.6);

    VisualRecognitionEvidence artworkAndFooter;
    artworkAndFooter.artworkSimilarity = 1.0;
    artworkAndFooter.footerSimilarity = 0.5;
    EXPECT_NEAR(*fusion.visualScore(artworkAndFooter, true), 0.7917, 1e-4);
    EXPECT_NEAR(*fusion.visualScore(artworkAndFooter, false), (0.35 + 0.075) / 0.5, 1e-12);
}

struct FusionQualityCase {
    std::string label;
    ExtractedCardMetadata scan;
    double quality;
};

class RecognitionScoreFusionQualityTest : public ::testing::TestWithParam<FusionQualityCase> {};

TEST_P(RecognitionScoreFusionQualityTest, CountsTheIdentifyingEvidenceRead)
{
    EXPECT_NEAR(RecognitionScoreFusionService().metadataQuality(GetParam().scan), GetParam().quality, 1e-12);
}

EnergyFooterMetadata fusionPairedFooter()
{
    EnergyFooterMetadata footer;
    footer.rawSetCode = "SVI";
    footer.collectorNumber = "230";
    footer.pairedSpatially = true;
    footer.confidence = 0.72;
    return footer;
}

INSTANTIATE_TEST_SUITE_P(
    Scans, RecognitionScoreFusionQualityTest,
    ::testing::Values(
        FusionQualityCase{"Nothing", {}, 0}, FusionQualityCase{"NameAlone", {.probableName = "Pikachu"}, 1.5 / 4.5},
        FusionQualityCase{"GenericTitleAlone", {.probableName = "Trainer"}, 0},
        FusionQualityCase{"PunctuationIsNotGeneric", {.probableName = "?!"}, 1.5 / 4.5},
        FusionQualityCase{"EverythingOfAPokemon",
                          {.probableName = "Pikachu",
                           .cardFamily = CardFamily::pokemon,
                           .collectorNumber = "025",
                           .setTotal = "165",
                           .hp = 60,
                           .stage = "Basic",
                           .regulationMark = "G"},
                          1.0},
        FusionQualityCase{
            "HPAndStageDoNotCountForATrainer", {.cardFamily = CardFamily::trainer, .hp = 60, .stage = "Basic"}, 0},
        FusionQualityCase{"StrongEnergyFooter",
                          {.cardFamily = CardFamily::energy,
                           .energyCategory = EnergyCategoryEvidence{.inferredSupertype = CardFamily::energy,
                                                                    .strength = EnergyCategoryStrength::medium},
                           .energyFooter = fusionPairedFooter()},
                          (1.4 + 1.8 + 0.8) / 4.5}),
    [](const ::testing::TestParamInfo<FusionQualityCase>& info) { return info.param.label; });

} // namespace
} // namespace tessavane
