/*
 * Compares damaged or exact copies of drawn cards with catalog rows and checks the ranking,
 * evidence, scores and reasons that come back. Pictures depend on a card's index plus 40, so a
 * scan made from an index has the card with that index as its true match. Candidate prints come
 * from the feature service, while the comparison cuts the scan itself; the fixture gives both the
 * same cutter, which records its calls so that a test can inspect them. Several tests run a
 * comparison twice with one input changed, to show which part of the evidence that input feeds.
 */
#include "data/stores/recognition/recognition_catalog_store.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/visual/cached_candidate_image_provider.h"
#include "services/recognition/visual/card_region_cutter.h"
#include "services/recognition/visual/hue_gradient_grid_similarity_provider.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/local_visual_card_recognition_service.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/captured_log.h"
#include "support/rendered_cards/card_image_degradation.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

std::string visualCompareCardID(int index)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "card.cmp-%02d", index);
    return buffer;
}

// One call of the recording cutter. The pixels are copied because the picture is only lent for the
// call.
struct VisualCompareCut {
    std::vector<std::uint8_t> pixels;
    std::string series;
    std::string set;
    std::optional<std::string> supertype;
};

// The top and bottom halves stand in for artwork and footer; enough to give both sides region prints.
CardRegionSet visualCompareHalves(const ImageBitmap& picture)
{
    const auto* bitmap = &picture;
    // Takes whole rows, from top times the row length. A picture 100 rows high gives rows 0 to 49
    // and 50 to 99; with 101 rows the half is still 50, and the last row falls in neither part.
    const auto half = [&](int top) {
        std::vector<std::uint8_t> pixels(bitmap->pixels().begin() + top * bitmap->bytesPerRow(),
                                         bitmap->pixels().begin() +
                                             (top + bitmap->height() / 2) * bitmap->bytesPerRow());
        return PlatformImageCodec::jpegData(
            ImageBitmap(bitmap->width(), bitmap->height() / 2, BitmapAlpha::opaque, std::move(pixels)), 0.86);
    };
    CardRegionSet regions;
    regions.artwork = half(0);
    regions.footer = half(bitmap->height() / 2);
    // Filled so that the absent edition similarity in the first test cannot be put down to a
    // region that was never cut. Header and symbol stay empty.
    regions.edition = regions.footer;
    return regions;
}

class LocalVisualCardRecognitionServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Thirteen is one more than the number of best hashes a comparison keeps, so exactly one
        // card with artwork drops out when no text candidates are given.
        for (int index = 0; index < 13; ++index) {
            fixture.addCard(visualCompareCardID(index), "Card " + std::to_string(index));
            fixture.storeArtwork(visualCompareCardID(index), ImageKind::cardLarge,
                                 testing::VisualCatalogFixture::artworkPNG(static_cast<std::uint32_t>(index + 40)));
        }
        // Has a catalog row but no picture, which is the case where nothing can be compared.
        fixture.addCard("card.no-art", "No Art");
    }
    // The thirteen cards with artwork.
    static std::vector<std::string> artworkIDs()
    {
        std::vector<std::string> ids;
        for (int index = 0; index < 13; ++index) {
            ids.push_back(visualCompareCardID(index));
        }
        return ids;
    }
    // Takes the ids by value and moves them into the query, so a caller's own list stays usable
    // for a second comparison.
    std::vector<RecognitionCatalogRow> rows(std::vector<std::string> ids)
    {
        std::vector<CardID> cardIDs;
        for (auto& id : ids) {
            cardIDs.emplace_back(std::move(id));
        }
        return RecognitionCatalogStore(fixture.database()).recognitionRows(cardIDs);
    }
    // Draws the card's picture again, halves its size, blurs it and compresses it, then normalizes
    // it as catalog pictures are. A match therefore has to survive real loss instead of resting on
    // equal bytes.
    RecognizedCardImage scanOf(int index)
    {
        RecognizedCardImage image;
        image.normalizedData = CachedCandidateImageProvider::normalized(
            degraded(testing::VisualCatalogFixture::artworkPNG(static_cast<std::uint32_t>(index + 40)),
                     {.scale = 0.5, .blurSigma = 0.8, .jpegQuality = 80}));
        return image;
    }
    // The series equals that of the fixture's cards, but the set and supertype differ. A cut made
    // by this candidate's layout would therefore show up in the recorded calls.
    CardRecognitionCandidate firstCandidate()
    {
        CardRecognitionCandidate candidate;
        candidate.seriesName = "Scarlet & Violet";
        candidate.setName = "Paldea Evolved";
        candidate.catalogSupertype = "Trainer";
        return candidate;
    }

    testing::VisualCatalogFixture fixture;
    std::shared_ptr<const HueGradientGridSimilarityProvider> provider =
        std::make_shared<HueGradientGridSimilarityProvider>();
    // Stands above the cutter and the two services because the cutter writes here through the
    // fixture, and the services are built with copies of that cutter.
    std::vector<VisualCompareCut> cuts;
    CardRegionCutter cutter = [this](const ImageBitmap& image, const std::string& series, const std::string& set,
                                     const std::optional<std::string>& supertype) {
        cuts.push_back({{image.pixels().begin(), image.pixels().end()}, series, set, supertype});
        return visualCompareHalves(image);
    };
    // No artwork service is passed, so the pictures have to come from what the fixture has stored
    // in its cache.
    std::shared_ptr<ImageFeatureGenerationService> features = std::make_shared<ImageFeatureGenerationService>(
        fixture.database(), std::make_shared<CachedCandidateImageProvider>(fixture.cache(), nullptr), provider,
        std::make_shared<RecognitionCatalogStore>(fixture.database()), cutter);
    LocalVisualCardRecognitionService service{features, provider, cutter};
};

TEST_F(LocalVisualCardRecognitionServiceTest, OwnCardMatchesStronglyAndACardWithoutArtworkIsUnavailable)
{
    ::tessavane::testing::CapturedLog log;
    const auto scan = scanOf(5);
    // The card without artwork is listed first and the true match second. The order checked below
    // thus comes from the ranking, not from the input.
    const auto comparison = service.compare(scan, rows({"card.no-art", visualCompareCardID(5), visualCompareCardID(6)}),
                                            {firstCandidate()}, {}, false);
    ASSERT_EQ(comparison.results.size(), 3U);
    const auto& own = comparison.results[0];
    EXPECT_EQ(own.cardID, CardID(visualCompareCardID(5)));
    EXPECT_GT(*own.evidence.perceptualHashSimilarity, 0.8);
    EXPECT_EQ(own.evidence.availability, VisualMatchAvailability::matched);
    ASSERT_TRUE(own.evidence.artworkSimilarity && own.evidence.footerSimilarity);
    EXPECT_EQ(own.reasons.back(), RecognitionReason::visualStrong);
    EXPECT_FALSE(own.evidence.editionSimilarity);
    EXPECT_LT(*comparison.results[1].score, *own.score);

    const auto& missing = comparison.results[2];
    EXPECT_EQ(missing.cardID, CardID("card.no-art"));
    // A card without a picture is still returned, last, with this single reason, no score and
    // untouched evidence. A caller can tell it from a card that was compared and looked different.
    EXPECT_EQ(missing.reasons, std::vector<RecognitionReason>{RecognitionReason::visualUnavailable});
    EXPECT_FALSE(missing.score);
    EXPECT_EQ(missing.evidence, VisualRecognitionEvidence{});
    // Counts the cards really compared: three were given and one had no picture.
    EXPECT_EQ(comparison.metrics.candidateCount, 2);
    EXPECT_EQ(log.messages().back(), "visual_compared count=2 unavailable=1");

    // Every cut, the scan's included, used the compared cards' layout, not the first candidate's; the cards share
    // one set of rectangles, so the scan was cut once.
    ASSERT_FALSE(cuts.empty());
    for (const auto& cut : cuts) {
        EXPECT_EQ(cut.series, "Scarlet & Violet");
        EXPECT_EQ(cut.set, "Scarlet & Violet");
        EXPECT_EQ(cut.supertype, "Pokemon");
    }
    const auto scanned = PlatformImageCodec::orientedImage(scan.normalizedData);
    ASSERT_TRUE(scanned);
    const std::vector<std::uint8_t> scanPixels(scanned->pixels().begin(), scanned->pixels().end());
    // A recorded cut does not say whose picture it was. The scan's is found by its pixels, which
    // match because the same bytes are decoded here.
    EXPECT_EQ(std::count_if(cuts.begin(), cuts.end(), [&](const auto& cut) { return cut.pixels == scanPixels; }), 1);
}

// A name printed in several eras gathers candidates cut by different rectangles; a card compared with the scan cut
// by another card's rectangles loses its own region evidence.
TEST_F(LocalVisualCardRecognitionServiceTest, EveryCardsRegionsAreComparedWithTheScanCutByItsOwnLayout)
{
    const auto layoutCutter = cardLayoutRegionCutter();
    // Uses the real layout cutter in place of the fixture's halves, since halves do not depend on
    // series, set or supertype and could not show a wrong layout.
    LocalVisualCardRecognitionService byLayout{
        std::make_shared<ImageFeatureGenerationService>(
            fixture.database(), std::make_shared<CachedCandidateImageProvider>(fixture.cache(), nullptr), provider,
            std::make_shared<RecognitionCatalogStore>(fixture.database()), layoutCutter),
        provider, layoutCutter};
    struct Layout {
        std::string series;
        std::string set;
        std::string supertype;
    };
    // The first two cases differ in series and set. The third differs in supertype alone, so a
    // cutter result shared by series and set would fail there.
    const struct {
        int card;
        Layout own;
        Layout first;
    } cases[] = {
        {3, {"Call of Legends", "Call of Legends Rising", "Pokemon"}, {"Base", "Base Set", "Pokemon"}},
        {4, {"Base", "Base Set", "Pokemon"}, {"Scarlet & Violet", "Obsidian Flames", "Pokemon"}},
        {6, {"Sword & Shield", "Fusion Strike", "Trainer"}, {"Sword & Shield", "Fusion Strike", "Pokemon"}},
    };
    for (const auto& [card, own, first] : cases) {
        // Beside the card, another of the first candidate's layout, as a name printed in two eras gathers.
        auto compared = rows({visualCompareCardID(card), visualCompareCardID(card + 4)});
        ASSERT_EQ(compared.size(), 2U);
        // The pairs hold pointers, so the writes reach the rows in the vector. The database keeps
        // its own values, and the layout used is the one carried by the row passed in.
        for (const auto& [row, layout] : {std::pair{&compared[0], &own}, std::pair{&compared[1], &first}}) {
            row->seriesName = layout->series;
            row->setName = layout->set;
            row->supertype = layout->supertype;
        }
        // The local variable hides the fixture method of the same name even within its own
        // initializer, so the call has to go through this.
        auto firstCandidate = this->firstCandidate();
        firstCandidate.seriesName = first.series;
        firstCandidate.setName = first.set;
        firstCandidate.catalogSupertype = first.supertype;
        // The scan is the card's own picture, so every region cut alike is the card's own region.
        RecognizedCardImage scan;
        scan.normalizedData = CachedCandidateImageProvider::normalized(
            testing::VisualCatalogFixture::artworkPNG(static_cast<std::uint32_t>(card + 40)));
        const auto comparison = byLayout.compare(scan, compared, {firstCandidate}, {}, false);
        // Looked up by id because this test is about the evidence of one card, not about its rank
        // beside the other.
        const auto result = std::find_if(comparison.results.begin(), comparison.results.end(),
                                         [&](const auto& each) { return each.cardID == compared[0].id; });
        ASSERT_NE(result, comparison.results.end()) << own.series;
        const auto& evidence = result->evidence;
        for (const auto& similarity : {evidence.artworkSimilarity, evidence.headerSimilarity, evidence.footerSimilarity,
                                       evidence.setSymbolSimilarity}) {
            ASSERT_TRUE(similarity) << own.series;
            // Equal regions should agree fully; the small margin leaves room for rounding. A
            // region cut by the other layout would cover a different part of the picture.
            EXPECT_GT(*similarity, 0.999) << own.series << " " << own.supertype;
        }
    }
}

TEST_F(LocalVisualCardRecognitionServiceTest, OnlyTheTwelveBestHashesAreComparedAndAnUnreadableScanScoresNone)
{
    const auto ids = artworkIDs();
    // Thirteen rows go in without text candidates, so the hash alone decides which twelve come
    // back.
    const auto comparison = service.compare(scanOf(8), rows(ids), {}, {}, false);
    ASSERT_EQ(comparison.results.size(), 12U);
    EXPECT_EQ(comparison.results.front().cardID, CardID(visualCompareCardID(8)));
    // Sorted by a greater-than test means that similarity never rises along the list, while ties
    // may stand. Reading the value also requires each result to carry one.
    EXPECT_TRUE(std::is_sorted(comparison.results.begin(), comparison.results.end(), [](const auto& a, const auto& b) {
        return *a.evidence.perceptualHashSimilarity > *b.evidence.perceptualHashSimilarity;
    }));

    RecognizedCardImage unreadable;
    // These bytes cannot be decoded, so there is no hash to rank by. Both cards come back in the
    // order given, without score or reasons, and none counts as compared. That differs from a card
    // without artwork, which does receive a reason.
    unreadable.normalizedData = {'n', 'o', 'p', 'e'};
    const auto blind =
        service.compare(unreadable, rows({visualCompareCardID(1), visualCompareCardID(2)}), {}, {}, false);
    ASSERT_EQ(blind.results.size(), 2U);
    EXPECT_EQ(blind.results[0].cardID, CardID(visualCompareCardID(1)));
    for (const auto& result : blind.results) {
        EXPECT_FALSE(result.score);
        EXPECT_TRUE(result.reasons.empty());
        EXPECT_EQ(result.evidence.availability, VisualMatchAvailability::unavailable);
    }
    EXPECT_EQ(blind.metrics.candidateCount, 0);
}

// Two printings with the same text evidence, the scan's own card and a namesake whose hash ranks behind twelve
// others: both are compared, so the card that looks right comes first.
TEST_F(LocalVisualCardRecognitionServiceTest, AMetadataCandidateBeyondTheTwelveBestHashesIsComparedToo)
{
    const auto ids = artworkIDs();
    const auto byHash = service.compare(scanOf(8), rows(ids), {}, {}, false);
    ASSERT_EQ(byHash.results.size(), 12U);
    // Finds the one card the hash ranking left out by running that ranking first, so the test does
    // not depend on knowing which picture is least like the scan.
    const auto namesake = std::ranges::find_if(ids, [&](const std::string& id) {
        return std::ranges::find(byHash.results, CardID(id), &VisualRecognitionResult::cardID) == byHash.results.end();
    });
    ASSERT_NE(namesake, ids.end());

    const auto candidate = [](const std::string& id) {
        CardRecognitionCandidate read;
        read.cardID = CardID(id);
        // Both candidates get the same scores and reasons, so text evidence cannot separate them
        // and the picture has to decide.
        read.score = read.metadataScore = read.finalScore = read.confidence = 0.95;
        read.reasons = {RecognitionReason::nameExact, RecognitionReason::collectorExact};
        return read;
    };
    // The namesake stands first, so merely keeping the incoming order would give the wrong winner.
    const std::vector<CardRecognitionCandidate> ranked{candidate(*namesake), candidate(visualCompareCardID(8))};
    const auto comparison = service.compare(scanOf(8), rows(ids), ranked, {}, false);
    // Twelve by hash plus the namesake make thirteen. Card 8 is a text candidate too, but it is
    // already among the twelve and is not added a second time.
    ASSERT_EQ(comparison.results.size(), 13U);
    const auto namesakeResult =
        std::ranges::find(comparison.results, CardID(*namesake), &VisualRecognitionResult::cardID);
    ASSERT_NE(namesakeResult, comparison.results.end());
    EXPECT_TRUE(namesakeResult->score);
    EXPECT_EQ(comparison.metrics.candidateCount, 13);

    const auto fused = RecognitionScoreFusionService().fuse(
        ranked, comparison.results, {.probableName = "Card", .collectorNumber = "8", .setTotal = "13"}, {});
    EXPECT_EQ(fused.candidates.front().cardID, CardID(visualCompareCardID(8)));
}

TEST_F(LocalVisualCardRecognitionServiceTest, AWholePrintTheCallerMadeIsComparedAndOneOfAnotherKindIsMadeAgain)
{
    const auto scan = scanOf(5);
    const auto candidates = rows({visualCompareCardID(5), visualCompareCardID(9)});
    const auto own = service.compare(scan, candidates, {}, {}, false);
    ASSERT_EQ(own.results.size(), 2U);

    // A print made from the scan's own bytes is what the service would make itself, so handing it
    // in must change nothing in the results.
    EXPECT_EQ(service.compare(scan, candidates, {}, {}, false, {}, provider->feature(scan.normalizedData)).results,
              own.results);
    // The print given is the one compared, whatever picture it was made of.
    const auto other = provider->feature(scanOf(9).normalizedData);
    const auto given = service.compare(scan, candidates, {}, {}, false, {}, other);
    ASSERT_EQ(given.results.size(), 2U);
    for (const auto& result : given.results) {
        // Another print may change the order, so each result is paired with its counterpart by
        // card and not by position.
        const auto& made = result.cardID == own.results[0].cardID ? own.results[0] : own.results[1];
        EXPECT_NE(result.evidence.wholeCardDistance, made.evidence.wholeCardDistance) << result.cardID.rawValue();
        // The print handed in replaces the whole-card side alone; regions are still cut from the
        // scan, so their similarity stays equal.
        EXPECT_EQ(result.evidence.artworkSimilarity, made.evidence.artworkSimilarity) << result.cardID.rawValue();
    }
    auto foreign = other;
    // The values are still those of card 9's scan and only the algorithm name differs. The results
    // equal the service's own, so the print was set aside and made anew from the scan.
    foreign.algorithm = "another-print";
    EXPECT_EQ(service.compare(scan, candidates, {}, {}, false, {}, foreign).results, own.results);
}

TEST_F(LocalVisualCardRecognitionServiceTest, ANormalizedPictureTheCallerDecodedIsTheOneHashedAndCut)
{
    const auto scan = scanOf(5);
    const auto candidates = rows({visualCompareCardID(5), visualCompareCardID(9)});
    const auto own = service.compare(scan, candidates, {}, {}, false);
    ASSERT_EQ(own.results.size(), 2U);
    const auto decoded = PlatformImageCodec::orientedImage(scan.normalizedData);
    ASSERT_NE(decoded, nullptr);
    // Decoding the scan beforehand gives the same picture the service would decode, so the results
    // stay equal.
    EXPECT_EQ(service.compare(scan, candidates, {}, {}, false, {}, std::nullopt, decoded).results, own.results);
    // Another scan's picture given: its hash and regions are compared, while the whole print is still made of the
    // scan's bytes.
    const auto otherScan = scanOf(9);
    const auto otherOwn = service.compare(otherScan, candidates, {}, {}, false);
    const auto given = service.compare(scan, candidates, {}, {}, false, {}, std::nullopt,
                                       PlatformImageCodec::orientedImage(otherScan.normalizedData));
    ASSERT_EQ(given.results.size(), 2U);
    ASSERT_EQ(otherOwn.results.size(), 2U);
    // Dereferences the find without checking for the end, so the card must be present. The size
    // checks hold that up: each comparison was given the same two cards and returned two results.
    const auto resultOf = [](const VisualComparison& comparison, const CardID& card) {
        return *std::find_if(comparison.results.begin(), comparison.results.end(),
                             [&](const VisualRecognitionResult& result) { return result.cardID == card; });
    };
    for (const auto& result : given.results) {
        SCOPED_TRACE(result.cardID.rawValue());
        const auto picture = resultOf(otherOwn, result.cardID);
        EXPECT_EQ(result.evidence.perceptualHashSimilarity, picture.evidence.perceptualHashSimilarity);
        EXPECT_EQ(result.evidence.artworkSimilarity, picture.evidence.artworkSimilarity);
        // Hash and artwork follow the picture handed in, while this distance follows the scan's
        // bytes. A caller who passes both has to make them from the same scan to get evidence that
        // belongs together.
        EXPECT_EQ(result.evidence.wholeCardDistance, resultOf(own, result.cardID).evidence.wholeCardDistance);
    }
}

TEST_F(LocalVisualCardRecognitionServiceTest, CancellationFailsTheCallUnlessThereIsNothingToCompare)
{
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(service.compare(scanOf(1), rows({visualCompareCardID(1)}), {}, {}, false, cancelled),
                 CancellationError);
    // With no rows the call returns before cancellation is looked at, so an already cancelled
    // token yields an empty result here, while one row is enough to make it throw.
    EXPECT_TRUE(service.compare(scanOf(1), {}, {}, {}, false, cancelled).results.empty());
}

} // namespace
} // namespace tessavane
