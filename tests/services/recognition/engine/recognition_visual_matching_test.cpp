/*
 * Runs RecognitionVisualMatching against a recording recognizer and checks how its outcome is
 * graded, fused, logged or abandoned. The basic fixture builds the matcher anew in run() from
 * shared members, so a test sets the recognizer's answer or hook first, calls run(), then reads
 * back both the outcome and what the recognizer received. Expected values mostly come from calling
 * classifyRecognitionMatch or the fusion service on the same input, so they follow changes in
 * scoring. The derived index fixture adds a catalog database with three cards and an artwork
 * source, which lets the tests observe index preparation ahead of the comparison and make it fail.
 */
#include "data/database/sqlite_error.h"
#include "data/stores/artwork/artwork_store.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "services/recognition/candidates/recognition_score_fusion_service.h"
#include "services/recognition/engine/recognition_visual_matching.h"
#include "services/recognition/visual/candidate_image_providing.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_card_recognition_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Records every comparison asked of it and answers with what the test set, or with what `onCompare` does.
class VisualMatchingFakeRecognizer final : public VisualCardRecognitionService {
public:
    VisualComparison compare(const RecognizedCardImage&, const std::vector<RecognitionCatalogRow>& candidates,
                             const std::vector<CardRecognitionCandidate>& metadataCandidates,
                             const ImageQualityReport& quality, bool allowNetwork,
                             const CancellationToken& cancellation, const std::optional<ImageFeatureVector>& wholePrint,
                             const SharedImageBitmap&) override
    {
        receivedWholePrint = wholePrint;
        ++calls;
        receivedRows = candidates;
        receivedRanked = metadataCandidates;
        receivedQuality = quality;
        receivedAllowNetwork = allowNetwork;
        // The hook runs after the arguments are stored, so a hook that throws still leaves the
        // call counted and its inputs readable. A throw replaces the answer, while a hook that
        // merely cancels the token lets the answer be returned and leaves the caller to notice the
        // cancellation.
        if (onCompare) {
            onCompare(cancellation);
        }
        return answer;
    }

    VisualComparison answer;
    std::optional<ImageFeatureVector> receivedWholePrint;
    std::function<void(const CancellationToken&)> onCompare;
    int calls = 0;
    std::vector<RecognitionCatalogRow> receivedRows;
    std::vector<CardRecognitionCandidate> receivedRanked;
    ImageQualityReport receivedQuality;
    // Starts as true so that a later false proves the matcher passed false, and is not just the
    // initial value.
    bool receivedAllowNetwork = true;
};

// Apart from id, name and the image URL built from the id, the fields are fixed. The test without
// ranked candidates expects these values to turn up in the candidate made from the row, so
// changing one here means changing it there.
RecognitionCatalogRow visualMatchingRow(const std::string& id, const std::string& name)
{
    RecognitionCatalogRow row;
    row.id = CardID(id);
    row.name = name;
    row.collectorNumber = "7";
    row.setName = "Base Set";
    row.seriesName = "Original";
    row.rarityName = "Rare";
    row.smallImageURL = "https://images.example/" + id + ".png";
    row.supertype = "Pokémon";
    row.tcgTypeNames = {"Fire"};
    return row;
}

// The four score fields carry the same number, so an expectation such as 0.9 holds whichever of
// them the grading reads.
CardRecognitionCandidate visualMatchingRanked(const std::string& id, double finalScore,
                                              std::vector<RecognitionReason> reasons = {})
{
    CardRecognitionCandidate candidate;
    candidate.cardID = CardID(id);
    candidate.cardName = "Charmander";
    candidate.score = finalScore;
    candidate.metadataScore = finalScore;
    candidate.finalScore = finalScore;
    candidate.confidence = finalScore;
    candidate.reasons = std::move(reasons);
    return candidate;
}

// The score doubles as the whole-card similarity. Availability is matched even when score and
// distance are both absent, which is the combination used for the card without a catalog row.
VisualRecognitionResult visualMatchingResult(const std::string& id, std::optional<double> score,
                                             std::optional<float> distance)
{
    VisualRecognitionResult result;
    result.cardID = CardID(id);
    result.score = score;
    result.evidence.wholeCardDistance = distance;
    result.evidence.wholeCardSimilarity = score;
    result.evidence.availability = VisualMatchAvailability::matched;
    result.reasons = {RecognitionReason::visualStrong};
    return result;
}

std::string visualMatchingCardID(int index)
{
    return "card.vm-" + std::to_string(index);
}

// `count` rows with a ranked candidate each, scores falling from 0.9.
EnrichmentState visualMatchingState(int count)
{
    EnrichmentState state;
    state.workingMetadata.probableName = "Charmander";
    for (int index = 0; index < count; ++index) {
        state.candidateRows.push_back(visualMatchingRow(visualMatchingCardID(index), "Charmander"));
        // Neighbours lie 0.05 apart, which is the margin expected between the first two. With
        // twelve candidates the last one gets 0.9 - 0.05 * 11 = 0.35, so the scores stay positive
        // and already sorted.
        state.rankedCandidates.push_back(visualMatchingRanked(visualMatchingCardID(index), 0.9 - 0.05 * index));
    }
    return state;
}

// Mirrors the matcher's limit on proposed candidates: twelve items become the first eight, three
// stay three. The list is taken by value, so the caller's state is not shortened.
template <typename Item> std::vector<Item> visualMatchingFirstEight(std::vector<Item> items)
{
    if (items.size() > 8) {
        items.resize(8);
    }
    return items;
}

class RecognitionVisualMatchingTest : public ::testing::Test {
protected:
    // Without an index the matcher goes straight to the comparison. The default token is a fresh
    // one that nobody cancels.
    VisualMatchingOutcome run(const EnrichmentState& state, VisualCardRecognitionService* visual,
                              const CancellationToken& cancellation = {}, VisualCardIndex* index = nullptr)
    {
        return RecognitionVisualMatching(visual, index, &similarity, fusion, log)
            .run(state, images, quality, cancellation);
    }

    // The shape of an outcome in which no visual result took part: the ranked list cut to eight,
    // no distances, no algorithm version and zero timings. Margin and category are not covered,
    // because they depend on the scores of the particular state; callers check them where they
    // matter.
    void expectMetadataOnly(const VisualMatchingOutcome& outcome, const EnrichmentState& state)
    {
        EXPECT_EQ(outcome.candidates, visualMatchingFirstEight(state.rankedCandidates));
        EXPECT_FALSE(outcome.bestVisualDistance);
        EXPECT_FALSE(outcome.secondBestVisualDistance);
        EXPECT_FALSE(outcome.visualAlgorithmVersion);
        EXPECT_EQ(outcome.phashMS, 0);
        EXPECT_EQ(outcome.featurePrintMS, 0);
        EXPECT_EQ(outcome.regionMS, 0);
        EXPECT_EQ(outcome.fusionMS, 0);
    }

    HueGradientGridSimilarityProvider similarity;
    RecognitionScoreFusionService fusion;
    AppLogger log{AppLogCategory::recognition};
    // Three bytes are enough here because the fake recognizer ignores the image it is handed.
    RecognizedCardImage images{.normalizedData = {1, 2, 3}, .width = 630, .height = 880};
    ImageQualityReport quality = ImageQualityReport::analyzed(40, 0.5, 0.4, 0.9);
    VisualMatchingFakeRecognizer recognizer;
};

TEST_F(RecognitionVisualMatchingTest, WithoutARecognizerOrWithTheSwitchOffTheFirstEightRankedAreGradedOnMetadata)
{
    auto state = visualMatchingState(12);
    auto switchedOff = state;
    switchedOff.useVisualMatching = false;
    // The first case has the switch untouched but no recognizer, the second has a recognizer but
    // the switch off. Either condition alone must be enough to skip the comparison.
    const std::pair<EnrichmentState, VisualCardRecognitionService*> cases[] = {{state, nullptr},
                                                                               {switchedOff, &recognizer}};
    for (const auto& [current, visual] : cases) {
        const auto outcome = run(current, visual);
        expectMetadataOnly(outcome, current);
        // The margin is the leader minus the runner-up, 0.9 - 0.85. The tolerance absorbs the
        // rounding of that subtraction.
        EXPECT_NEAR(outcome.margin, 0.05, 1e-12);
        EXPECT_EQ(outcome.category, classifyRecognitionMatch(0.9, outcome.margin, false));
    }
    EXPECT_EQ(recognizer.calls, 0);
}

TEST_F(RecognitionVisualMatchingTest, AMetadataOnlyLeaderAloneLeadsByItsOwnScoreAndACollectorMismatchCountsAgainstIt)
{
    auto state = visualMatchingState(1);
    state.rankedCandidates[0] =
        visualMatchingRanked(visualMatchingCardID(0), 0.7, {RecognitionReason::collectorMismatch});
    state.useVisualMatching = false;
    const auto outcome = run(state, &recognizer);
    // With no runner-up to subtract, the margin is the leader's whole score, 0.7. The
    // collectorMismatch reason on the leader is what turns the last classification argument to
    // true.
    EXPECT_DOUBLE_EQ(outcome.margin, 0.7);
    EXPECT_EQ(outcome.category, classifyRecognitionMatch(0.7, 0.7, true));
}

// An empty state must give an empty list, margin 0 and category none even though a recognizer is
// present and the switch is left on.
TEST_F(RecognitionVisualMatchingTest, WithoutCandidateRowsNothingIsComparedAndNothingProposed)
{
    const auto outcome = run(visualMatchingState(0), &recognizer);
    EXPECT_EQ(recognizer.calls, 0);
    expectMetadataOnly(outcome, visualMatchingState(0));
    EXPECT_EQ(outcome.margin, 0);
    EXPECT_EQ(outcome.category, RecognitionMatchCategory::none);
}

TEST_F(RecognitionVisualMatchingTest, ACompletedComparisonIsFusedLocallyAndKeepsTheFirstEight)
{
    auto state = visualMatchingState(12);
    state.warnings = {RecognitionWarning::weakOCR};
    // The expansion's print of the scan is compared again, not made again.
    state.scanPrint = ImageFeatureVector{.algorithm = "hue-grid", .version = 2, .data = {1, 2, 3}};
    for (int index = 0; index < 12; ++index) {
        // Visual scores rise while metadata scores fall: card 0 has 0.9 by metadata and 0.5 by
        // image, card 11 has 0.35 and 0.94. The two signals oppose each other, so the result
        // depends on real fusion of both.
        recognizer.answer.results.push_back(
            visualMatchingResult(visualMatchingCardID(index), 0.5 + 0.04 * index, 0.2F + 0.01F * index));
    }
    recognizer.answer.metrics.phashMS = 1.5;
    recognizer.answer.metrics.featurePrintMS = 2.5;
    recognizer.answer.metrics.regionMS = 3.5;

    const auto outcome = run(state, &recognizer);

    ASSERT_EQ(recognizer.calls, 1);
    EXPECT_FALSE(recognizer.receivedAllowNetwork);
    EXPECT_EQ(recognizer.receivedRows, state.candidateRows);
    EXPECT_EQ(recognizer.receivedRanked, state.rankedCandidates);
    EXPECT_EQ(recognizer.receivedWholePrint, state.scanPrint);
    // Warnings gathered in the state are appended to the quality report, and the recognizer must
    // receive this extended report. The expected fusion below uses the same one.
    auto fusionQuality = quality;
    fusionQuality.warnings.push_back(RecognitionWarning::weakOCR);
    EXPECT_EQ(recognizer.receivedQuality, fusionQuality);
    const auto fused =
        fusion.fuse(state.rankedCandidates, recognizer.answer.results, state.workingMetadata, fusionQuality);
    // Fusion itself keeps all twelve, so the cut to eight has to come after it. Margin and
    // category are taken from the full fusion result, not recomputed from the shortened list.
    ASSERT_EQ(fused.candidates.size(), 12U);
    EXPECT_EQ(outcome.candidates, visualMatchingFirstEight(fused.candidates));
    EXPECT_EQ(outcome.margin, fused.margin);
    EXPECT_EQ(outcome.category, fused.category);
    // The version comes from the similarity provider, as algorithm, dot, version number, and not
    // from the stored print of the scan.
    EXPECT_EQ(outcome.visualAlgorithmVersion, similarity.algorithm() + "." + std::to_string(similarity.version()));
    EXPECT_EQ(outcome.phashMS, 1.5);
    EXPECT_EQ(outcome.featurePrintMS, 2.5);
    EXPECT_EQ(outcome.regionMS, 3.5);
}

TEST_F(RecognitionVisualMatchingTest, TheTwoSmallestWholeCardDistancesAreKept)
{
    struct Case {
        std::vector<std::optional<float>> distances;
        std::optional<float> best, second;
    };
    // The first case shows that position does not matter: 0.31, 0.12, 0.45 gives 0.12 and 0.31.
    // The others show that a missing distance is skipped instead of counting as zero, and that a
    // lone distance leaves the second place empty.
    const Case cases[] = {
        {{0.31F, 0.12F, 0.45F}, 0.12F, 0.31F},
        {{std::nullopt, 0.4F}, 0.4F, std::nullopt},
        {{std::nullopt}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The recognizer is shared by the loop, so results left from the previous case would mix
        // into this one.
        recognizer.answer.results.clear();
        int index = 0;
        for (const auto distance : testCase.distances) {
            recognizer.answer.results.push_back(visualMatchingResult(visualMatchingCardID(index++), 0.6, distance));
        }
        const auto outcome = run(visualMatchingState(3), &recognizer);
        EXPECT_EQ(outcome.bestVisualDistance, testCase.best);
        EXPECT_EQ(outcome.secondBestVisualDistance, testCase.second);
        // The version is set even when there are no distances or no results at all. It tells a
        // completed comparison from a fallback to metadata, where it is absent.
        EXPECT_TRUE(outcome.visualAlgorithmVersion);
    }
}

TEST_F(RecognitionVisualMatchingTest, WithoutRankedCandidatesEachVisualResultBecomesACandidateOfItsOwn)
{
    auto state = visualMatchingState(1);
    state.rankedCandidates.clear();
    state.discoverySources[visualMatchingCardID(0)] = {CandidateDiscoverySource::visualFallback};
    // The second result names a card that has no catalog row and carries neither score nor
    // distance, so its candidate can take over nothing but the id, reasons and availability.
    recognizer.answer.results = {visualMatchingResult(visualMatchingCardID(0), 0.8, 0.1F),
                                 visualMatchingResult("card.vm-unknown", std::nullopt, std::nullopt)};

    const auto outcome = run(state, &recognizer);

    CardRecognitionCandidate known;
    known.cardID = CardID(visualMatchingCardID(0));
    known.cardName = "Charmander";
    known.setName = "Base Set";
    known.seriesName = "Original";
    known.collectorNumber = "7";
    known.rarityName = "Rare";
    known.smallImageURL = state.candidateRows[0].smallImageURL;
    // The visual score stands in for score, confidence and final score, since there is no metadata
    // score to use. metadataScore keeps its default.
    known.score = known.confidence = known.finalScore = 0.8;
    known.visualScore = 0.8;
    known.reasons = {RecognitionReason::visualStrong};
    known.visualDistance = 0.1F;
    known.visualAvailability = VisualMatchAvailability::matched;
    known.discoverySources = {CandidateDiscoverySource::visualFallback};
    known.catalogSupertype = "Pokémon";
    known.primaryTypeCode = state.candidateRows[0].primaryTypeCode();
    CardRecognitionCandidate unknown;
    unknown.cardID = CardID("card.vm-unknown");
    unknown.reasons = {RecognitionReason::visualStrong};
    unknown.visualAvailability = VisualMatchAvailability::matched;

    // The candidates built from visual results still pass through fusion with those same results,
    // so the expectation must be fused too and not compared directly with known and unknown.
    const auto fused = fusion.fuse({known, unknown}, recognizer.answer.results, state.workingMetadata, quality);
    EXPECT_EQ(outcome.candidates, fused.candidates);
    ASSERT_EQ(outcome.candidates.size(), 2U);
}

// An ordinary exception from the recognizer must not escape run(). It costs one error line, and
// the user still gets the metadata ranking with its usual grade.
TEST_F(RecognitionVisualMatchingTest, AFailedComparisonIsLoggedOnceAndFallsBackToTheMetadataRanking)
{
    const auto state = visualMatchingState(3);
    recognizer.onCompare = [](const CancellationToken&) { throw std::runtime_error("artwork unreadable"); };
    ::tessavane::testing::CapturedLog captured;

    const auto outcome = run(state, &recognizer);

    expectMetadataOnly(outcome, state);
    EXPECT_EQ(outcome.category, classifyRecognitionMatch(0.9, outcome.margin, false));
    EXPECT_EQ(captured.messages(AppLogCategory::recognition),
              std::vector<std::string>{"[Scan] visual-match-failed error=artwork unreadable"});
    EXPECT_EQ(captured.records.front().level, AppLogLevel::error);
}

TEST_F(RecognitionVisualMatchingTest, ACancelledComparisonEndsTheCallSilently)
{
    // Cancellation can arrive as an exception or as a token cancelled while the comparison returns
    // normally. The second form requires the matcher to check the token after the comparison; the
    // first requires it to let CancellationError through instead of logging it as a failure.
    const std::vector<std::function<void(const CancellationToken&)>> cancellations = {
        [](const CancellationToken&) { throw CancellationError(); },
        [](const CancellationToken& token) { token.cancel(); },
    };
    for (const auto& cancel : cancellations) {
        recognizer.onCompare = cancel;
        ::tessavane::testing::CapturedLog captured;
        // A new token is made for each round, because the second hook cancels the one it is given.
        EXPECT_THROW(run(visualMatchingState(2), &recognizer, CancellationToken()), CancellationError);
        EXPECT_TRUE(captured.messages(AppLogCategory::recognition).empty());
    }
}

// Gives every card the same artwork and records which cards were asked for; fails like a broken catalog on demand.
class VisualMatchingArtworkSource final : public CandidateImageProviding {
public:
    std::optional<CandidateReferenceImage> referenceSource(const RecognitionCatalogRow& row, bool) override
    {
        // Fails before the card is recorded, so requested lists just the cards whose artwork was
        // handed out.
        if (failing) {
            throw SQLiteError(10, 10, "disk I/O error", std::nullopt, std::nullopt);
        }
        std::lock_guard lock(mutex);
        requested.insert(row.id.rawValue());
        // The artwork bytes are identical for each card, but the checksum contains the id and so
        // differs between them.
        return CandidateReferenceImage{artwork, "checksum-" + row.id.rawValue()};
    }
    std::vector<std::uint8_t> normalizedImage(const std::vector<std::uint8_t>& source) const override { return source; }

    std::vector<std::uint8_t> artwork = ::tessavane::testing::VisualCatalogFixture::artworkPNG(3, 63, 88);
    bool failing = false;
    std::mutex mutex;
    std::set<std::string> requested;
};

class RecognitionVisualMatchingIndexTest : public RecognitionVisualMatchingTest {
protected:
    // The body runs after the members below are built, so the index is created over a catalog
    // without these cards and has to find them when it is used.
    RecognitionVisualMatchingIndexTest()
    {
        for (int index = 0; index < 3; ++index) {
            fixture.addCard(visualMatchingCardID(index), "Charmander");
        }
    }

    ::tessavane::testing::VisualCatalogFixture fixture;
    std::shared_ptr<VisualMatchingArtworkSource> artwork = std::make_shared<VisualMatchingArtworkSource>();
    std::shared_ptr<HueGradientGridSimilarityProvider> provider = std::make_shared<HueGradientGridSimilarityProvider>();
    // Members are built in the order they are declared: this service needs fixture, artwork and
    // provider, and the index needs this service. Moving one of them above what it uses would hand
    // over something not yet constructed.
    std::shared_ptr<ImageFeatureGenerationService> features = std::make_shared<ImageFeatureGenerationService>(
        fixture.database(), artwork, provider, std::make_shared<RecognitionCatalogStore>(fixture.database()));
    VisualCardIndex index{fixture.database(), features, nullptr, provider};
};

TEST_F(RecognitionVisualMatchingIndexTest, TheCandidateRowsAreIndexedBeforeTheComparison)
{
    std::set<std::string> indexedAtComparison;
    // The requested cards are copied at the moment the comparison starts. Looking at them after
    // run() would not show whether indexing came before or after it.
    recognizer.onCompare = [&](const CancellationToken&) {
        std::lock_guard lock(artwork->mutex);
        indexedAtComparison = artwork->requested;
    };
    const auto outcome = run(visualMatchingState(3), &recognizer, {}, &index);
    EXPECT_EQ(indexedAtComparison,
              (std::set<std::string>{visualMatchingCardID(0), visualMatchingCardID(1), visualMatchingCardID(2)}));
    ArtworkStore store(fixture.database());
    // The features must also have been written to the database, under the algorithm and version of
    // the provider that the index was built with.
    for (int card = 0; card < 3; ++card) {
        EXPECT_TRUE(
            store.storedFeature(CardID(visualMatchingCardID(card)), provider->algorithm(), provider->version()));
    }
    EXPECT_TRUE(outcome.visualAlgorithmVersion);
}

TEST_F(RecognitionVisualMatchingIndexTest, AFailingIndexPreparationSkipsTheComparison)
{
    // The error is raised inside index preparation, before the recognizer is reached. It is
    // handled like a failed comparison: zero calls, the metadata ranking and one log line.
    artwork->failing = true;
    const auto state = visualMatchingState(3);
    ::tessavane::testing::CapturedLog captured;
    const auto outcome = run(state, &recognizer, {}, &index);
    EXPECT_EQ(recognizer.calls, 0);
    expectMetadataOnly(outcome, state);
    const auto lines = captured.messages(AppLogCategory::recognition);
    // Matches the prefix alone, so the wording of the database error stays free while the number
    // of failure lines is fixed at one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) { return line.starts_with("[Scan] visual-match-failed error="); }),
              1);
}

} // namespace
} // namespace tessavane
