/*
 * Runs the card condition analyzers on painted pictures whose luminance and saturation are known
 * exactly. The tests cover the quality gate, the obstruction detector and the centering, corner,
 * edge and surface services, then the defect detector that turns their evidence into a list of
 * defects. Helpers paint whole areas for borders, frames and creases, or single sample points
 * where a share of bright samples must hit a bound. Many expected values therefore follow from
 * counts of samples or pixels and change if a picture's size does.
 */
#include "services/condition/condition_buffer_fixture.h"
#include "services/condition/condition_obstruction_detector.h"
#include "services/condition/condition_quality_gate.h"
#include "services/condition/local_card_defect_detector.h"
#include "services/condition/local_centering_analysis_service.h"
#include "services/condition/local_corner_analysis_service.h"
#include "services/condition/local_edge_analysis_service.h"
#include "services/condition/local_surface_analysis_service.h"

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

using testing::ConditionPlanes;
using W = ConditionQualityWarning;

// A card body of mid grey with a plain border of the given widths in pixels: left, right, top, bottom.
ConditionPlanes borderedCard(int width, int height, int left, int right, int top, int bottom)
{
    // The whole picture starts in the border's tone and the body is painted over it, so what stays
    // unpainted is the border.
    ConditionPlanes planes(width, height, 230, 40);
    planes.fill(
        [&](int column, int row) {
            // Both bounds are inclusive: at a width of 900 with a right border of 36 the body ends
            // at column 863, leaving columns 864 to 899.
            return column >= left && column <= width - 1 - right && row >= top && row <= height - 1 - bottom;
        },
        90);
    return planes;
}

// The first `count` samples of the region painted.
// The saturation of rubbed, bare card stock: nearly colourless, yet not glare below a luminance of 243.
constexpr std::uint8_t whitenedStock = 20;

// Only pixels that the buffer itself gives as samples of the region are painted, so count is a
// number of samples and not an area. That makes it possible to set an exact share.
void paintSamples(ConditionPlanes& planes, const NormalizedRect& region, std::size_t from, std::size_t count,
                  std::uint8_t luminance, std::uint8_t saturation)
{
    const auto samples = planes.buffer().sampleIndices(region);
    // Stops at the end of the region, so a count that is too large paints what is left.
    for (std::size_t at = from; at < from + count && at < samples.size(); ++at) {
        planes.paintIndex(*(samples.begin() + at), luminance, saturation);
    }
}

TEST(ConditionQualityGate, SmallBuffersCarryLowResolution)
{
    // Either dimension alone is enough: 470 is too narrow and 660 too low, while 480 by 670 just
    // passes.
    const struct {
        int width, height;
        bool lowResolution;
    } sizes[] = {{470, 900, true}, {900, 660, true}, {480, 670, false}, {900, 1260, false}};
    for (const auto& size : sizes) {
        const auto quality =
            ConditionQualityGate::evaluate(ConditionPlanes(size.width, size.height, 128).buffer(), 0.72, true);
        // Looks for this one warning only, since an even picture has no detail and can earn
        // others.
        const bool flagged =
            std::find(quality.warnings.begin(), quality.warnings.end(), W::lowResolution) != quality.warnings.end();
        EXPECT_EQ(flagged, size.lowResolution) << size.width << " x " << size.height;
        EXPECT_EQ(quality.width, size.width);
        // Both fields hold the same figure, so a higher blurScore means a sharper picture.
        EXPECT_EQ(quality.blurScore, quality.sharpness);
    }
}

TEST(ConditionQualityGate, AnOutlineNotFoundGivesLowCoveragePoorPerspectiveAndBandLow)
{
    // Stripes every 37 columns make the grid see sharp detail, so only the framing speaks.
    ConditionPlanes planes(900, 1260, 100);
    // In every 74 columns the first 37 are bright and the next 37 keep the tone of 100.
    planes.fill([](int column, int) { return column % 74 < 37; }, 180);
    const auto buffer = planes.buffer();

    // The buffer is the same in both calls; only the coverage and the flag for a found outline
    // differ.
    const auto found = ConditionQualityGate::evaluate(buffer, 0.72, true);
    EXPECT_GT(found.sharpness, 22);
    EXPECT_TRUE(found.warnings.empty());
    EXPECT_EQ(found.band, AnalysisConfidenceBand::high);

    const auto missed = ConditionQualityGate::evaluate(buffer, 0.4, false);
    // The comparison is exact, so it also fixes the order of the warnings and rules out others.
    EXPECT_EQ(missed.warnings, (std::vector{W::lowCoverage, W::poorPerspective}));
    EXPECT_EQ(missed.band, AnalysisConfidenceBand::low);
    EXPECT_DOUBLE_EQ(missed.coverage, 0.4);
}

TEST(ConditionQualityGate, AFlatDarkPhotoIsBlurryAndTooDark)
{
    // An even picture has no differences between neighbours, so its sharpness is exactly 0 and not
    // merely small.
    const auto quality = ConditionQualityGate::evaluate(ConditionPlanes(900, 1260, 20).buffer(), 0.72, true);
    EXPECT_EQ(quality.sharpness, 0);
    EXPECT_EQ(quality.warnings, (std::vector{W::blurry, W::tooDark}));
    EXPECT_EQ(quality.band, AnalysisConfidenceBand::low);
}

TEST(ConditionObstructionDetector, FindsSleevesAndSlabsByTheirBorders)
{
    // Even tone with scattered glare below the top strip: the sleeve's plastic.
    ConditionPlanes sleeve(900, 1260, 128);
    // The glare comes in patches 56 columns wide, one every 224 columns (0 to 55, 224 to 279 and
    // so on), within rows 150 to 299.
    sleeve.fill([](int column, int row) { return row >= 150 && row < 300 && (column / 56) % 4 == 0; }, 255, 0);
    const auto sleeved = ConditionObstructionDetector::detect(sleeve.buffer());
    EXPECT_TRUE(sleeved.sleeveOrHolder);
    EXPECT_EQ(sleeved.confidence, 0.62);

    // A bright slab frame down the left, far from the card's dark centre.
    ConditionPlanes slab(900, 1260, 40);
    // A strip 90 columns wide over the full height, with the top left corner widened to a square
    // of 150 pixels. Its tone of 220 is 180 above the rest.
    slab.fill([](int column, int row) { return column < 90 || (column < 150 && row < 150); }, 220);
    const auto slabbed = ConditionObstructionDetector::detect(slab.buffer());
    EXPECT_TRUE(slabbed.slab);
    // The picture of a slab must not be taken for a sleeve as well.
    EXPECT_FALSE(slabbed.sleeveOrHolder);

    // Finding nothing still carries a confidence, 0.4, rather than zero.
    const auto plain = ConditionObstructionDetector::detect(ConditionPlanes(900, 1260, 128).buffer());
    EXPECT_EQ(plain, (ConditionObstruction{false, false, 0.4}));
}

TEST(LocalCenteringAnalysisService, MeasuresTheFourBordersIntoRatiosAndABand)
{
    const auto evidence =
        LocalCenteringAnalysisService().analyze(borderedCard(900, 1260, 45, 36, 60, 60).buffer(), CardSide::front);
    EXPECT_TRUE(evidence.available);
    // The left border is 45 of 81 pixels, or 55.6 %, rounded to 56 with 44 for the right. The
    // offset of 6 from an even split puts the card in the fair band, although top and bottom are
    // even.
    EXPECT_EQ(evidence.ratios, (CenteringRatios{56, 44, 50, 50}));
    EXPECT_EQ(evidence.band, CenteringGradeBand::fair);
    EXPECT_DOUBLE_EQ(evidence.confidence, 0.93);
    EXPECT_EQ(evidence.leftBorder, 45);
    EXPECT_EQ(evidence.rightBorder, 36);
    EXPECT_EQ(evidence.topBorder, 60);
}

TEST(LocalCenteringAnalysisService, BandsFollowTheLargerOffsetFromAnEvenSplit)
{
    using B = CenteringGradeBand;
    // The offsets sit on both sides of each bound: 2 and 3, 5 and 6, 10 and 11. The upper bound
    // belongs to the better band.
    const struct {
        std::int64_t offset;
        B band;
    } cases[] = {{0, B::excellent}, {2, B::excellent}, {3, B::good}, {5, B::good},
                 {6, B::fair},      {10, B::fair},     {11, B::poor}};
    for (const auto& testCase : cases) {
        const std::int64_t high = 50 + testCase.offset;
        // The offset is put first on the left, then on the bottom, with the other axis even.
        // Either axis and either direction must lead to the same band.
        EXPECT_EQ(LocalCenteringAnalysisService::band({high, 100 - high, 50, 50}), testCase.band) << testCase.offset;
        EXPECT_EQ(LocalCenteringAnalysisService::band({50, 50, 100 - high, high}), testCase.band) << testCase.offset;
    }
}

TEST(LocalCenteringAnalysisService, WideOrMissingBordersLeaveTheSideUnmeasured)
{
    // A front border of 0.17 of the width is too wide for a front, not for a back.
    const auto wide = borderedCard(900, 1260, 153, 40, 60, 60).buffer();
    const auto front = LocalCenteringAnalysisService().analyze(wide, CardSide::front);
    EXPECT_FALSE(front.available);
    EXPECT_EQ(front.ratios, std::nullopt);
    EXPECT_EQ(front.band, CenteringGradeBand::unavailable);
    // An unmeasured side has no ratios, but the border that was found is still reported, with a
    // low confidence.
    EXPECT_DOUBLE_EQ(front.confidence, 0.2);
    EXPECT_EQ(front.leftBorder, 153);
    EXPECT_TRUE(LocalCenteringAnalysisService().analyze(wide, CardSide::back).available);

    // With no border painted there is no step in tone to find, so the border is 0. The confidence
    // differs from that of a border too wide.
    const auto plain = LocalCenteringAnalysisService().analyze(ConditionPlanes(900, 1260).buffer(), CardSide::back);
    EXPECT_FALSE(plain.available);
    EXPECT_DOUBLE_EQ(plain.confidence, 0.35);
    EXPECT_EQ(plain.leftBorder, 0);
}

TEST(LocalCornerAnalysisService, RatesWhiteningByTheBrightShareAndLeavesGlareUncertain)
{
    // A 50 × 47 card: each corner region holds exactly 20 samples.
    const NormalizedRect topLeft = LocalCornerAnalysisService::regions()[0];
    ConditionPlanes whitened(50, 47);
    // One glare sample, which is left out of the count, and two samples of bare stock. That makes
    // 2 of 19, about 0.105, which lies between the bounds of 0.06 and 0.16 and is rated as minor
    // whitening.
    paintSamples(whitened, topLeft, 0, 1, 255, 0);
    paintSamples(whitened, topLeft, 1, 2, 200, whitenedStock);
    ConditionPlanes glaring(50, 47);
    // Glare on 8 of 20 samples, or 40 %, hides too much of the corner to rate it.
    paintSamples(glaring, topLeft, 0, 8, 255, 0);
    // The shares above hold only for 20 samples, so the test stops here if the sampling gives
    // another number.
    ASSERT_EQ(whitened.buffer().sampleIndices(topLeft).size(), 20u);

    const auto rated = LocalCornerAnalysisService().analyze(whitened.buffer(), CardSide::back);
    ASSERT_EQ(rated.size(), 4u);
    EXPECT_EQ(rated[0].corner, CardCorner::topLeft);
    EXPECT_EQ(rated[0].side, CardSide::back);
    EXPECT_EQ(rated[0].observation, CornerObservation::whitening);
    EXPECT_EQ(rated[0].severity, DefectSeverity::minor);
    EXPECT_NEAR(rated[0].confidence, 0.665, 1e-12);
    EXPECT_FALSE(rated[0].glareLimited);
    // The other corners were not painted, so the wear must not spread to them.
    EXPECT_EQ(rated[1].observation, CornerObservation::sharp);
    EXPECT_EQ(rated[1].severity, std::nullopt);
    EXPECT_NEAR(rated[1].confidence, 0.78, 1e-12);
    // The last region starts at 1 − 0.085, so it ends exactly at the card's far corner.
    EXPECT_EQ(rated[3].region, (NormalizedRect{0.915, 0.915, 0.085, 0.085}));

    const auto hidden = LocalCornerAnalysisService().analyze(glaring.buffer(), CardSide::front)[0];
    EXPECT_EQ(hidden.observation, CornerObservation::uncertain);
    EXPECT_EQ(hidden.severity, std::nullopt);
    EXPECT_EQ(hidden.confidence, 0.2);
    EXPECT_TRUE(hidden.glareLimited);
}

TEST(LocalCornerAnalysisService, WhiteningSharesAtTheBoundsMoveUpABand)
{
    // 50 non-glare samples: 3, 8 and 16 of them bright are shares of exactly 0.06, 0.16 and 0.32.
    const NormalizedRect topLeft = LocalCornerAnalysisService::regions()[0];
    // A share equal to a bound belongs to the worse band: 3 of 50 is already whitening, while 2 of
    // 50, or 0.04, is still sharp.
    const struct {
        std::size_t bright;
        CornerObservation observation;
        std::optional<DefectSeverity> severity;
    } cases[] = {{2, CornerObservation::sharp, std::nullopt},
                 {3, CornerObservation::whitening, DefectSeverity::minor},
                 {8, CornerObservation::minorWear, DefectSeverity::moderate},
                 {16, CornerObservation::damage, DefectSeverity::severe}};
    for (const auto& testCase : cases) {
        // 14 glare samples keep the share of the others at n / 50.
        ConditionPlanes planes(900, 1260);
        paintSamples(planes, topLeft, 0, 14, 255, 0);
        // Starts behind the glare samples so that none of them is painted over; otherwise both the
        // glare and the total of 50 would change.
        paintSamples(planes, topLeft, 14, testCase.bright, 200, whitenedStock);
        const auto corner = LocalCornerAnalysisService().analyze(planes.buffer(), CardSide::front)[0];
        EXPECT_EQ(corner.observation, testCase.observation) << testCase.bright;
        EXPECT_EQ(corner.severity, testCase.severity) << testCase.bright;
    }
}

TEST(LocalEdgeAnalysisService, HeavyWearIsChippingWhenTheStripKeepsTheBodysTone)
{
    // Index 3 is the left edge, in the same order as the evidence returned by analyze().
    const NormalizedRect left = LocalEdgeAnalysisService::sampledRegions()[3];
    // 64 samples of which 20 are bright (0.31); the strip's median stays the body's or turns pale.
    ConditionPlanes chipped(900, 1260, 60);
    paintSamples(chipped, left, 0, 20, 200, whitenedStock);
    ConditionPlanes worn(900, 1260, 60);
    // 40 of 64 samples are more than half, so the median itself becomes 200. The wear is just as
    // severe, but no longer stands out from the strip's own tone and is called wear instead of
    // chipping.
    paintSamples(worn, left, 0, 40, 200, whitenedStock);

    const auto chip = LocalEdgeAnalysisService().analyze(chipped.buffer(), CardSide::front)[3];
    EXPECT_EQ(chip.edge, CardEdge::left);
    EXPECT_EQ(chip.observation, EdgeObservation::chipping);
    EXPECT_EQ(chip.severity, DefectSeverity::severe);
    EXPECT_NEAR(chip.confidence, 0.74, 1e-12);
    const auto wear = LocalEdgeAnalysisService().analyze(worn.buffer(), CardSide::front)[3];
    EXPECT_EQ(wear.observation, EdgeObservation::wear);
    EXPECT_EQ(wear.severity, DefectSeverity::severe);

    // An even card has no wear, and a clean edge carries no severity at all, not a lowest one.
    const auto clean = LocalEdgeAnalysisService().analyze(ConditionPlanes(900, 1260).buffer(), CardSide::front);
    for (const auto& edge : clean) {
        EXPECT_EQ(edge.observation, EdgeObservation::clean);
        EXPECT_EQ(edge.severity, std::nullopt);
    }
}

// A card with a printed frame `frame` pixels wide around a darker, coloured body.
ConditionPlanes framedCard(std::uint8_t frameLuminance, std::uint8_t frameSaturation, int frame = 29)
{
    // The body's tone fills the picture first and the frame is painted over it. With the default
    // of 29 the frame takes columns 0 to 28 and 871 to 899, and the rows likewise.
    ConditionPlanes planes(900, 1260, 70, 110);
    planes.fill(
        [frame](int column, int row) {
            return column < frame || row < frame || column >= 900 - frame || row >= 1260 - frame;
        },
        frameLuminance, frameSaturation);
    return planes;
}

TEST(LocalCornerAndEdgeAnalysis, ABrightPrintedFrameIsTheCardsToneNotWear)
{
    // Yellow is bright but strongly coloured, silver is bright and nearly colourless like bare
    // stock, and black is dark. Neither brightness nor lack of colour alone can thus stand for
    // wear; the frame's own tone has to be the measure.
    const struct {
        const char* name;
        std::uint8_t luminance;
        std::uint8_t saturation;
    } frames[] = {{"yellow", 200, 196}, {"silver", 197, 10}, {"black", 30, 15}};
    for (const auto& frame : frames) {
        const auto clean = framedCard(frame.luminance, frame.saturation).buffer();
        for (const auto& corner : LocalCornerAnalysisService().analyze(clean, CardSide::front)) {
            EXPECT_EQ(corner.observation, CornerObservation::sharp) << frame.name;
        }
        for (const auto& edge : LocalEdgeAnalysisService().analyze(clean, CardSide::front)) {
            EXPECT_EQ(edge.observation, EdgeObservation::clean) << frame.name;
        }

        // The same frame rubbed to bare stock at one corner and along one edge.
        auto worn = framedCard(frame.luminance, frame.saturation);
        // 24 of the region's 64 samples are 0.375, above the bound of 0.32 for damage. The
        // luminance of 238 stays below the 243 at which such pale samples would count as glare and
        // drop out.
        paintSamples(worn, LocalCornerAnalysisService::regions()[1], 0, 24, 238, whitenedStock);
        paintSamples(worn, LocalEdgeAnalysisService::sampledRegions()[2], 0, 24, 238, whitenedStock);
        const auto corners = LocalCornerAnalysisService().analyze(worn.buffer(), CardSide::front);
        EXPECT_EQ(corners[1].observation, CornerObservation::damage) << frame.name;
        // The unpainted corner has the same frame, which shows that the rating follows the local
        // wear and not the frame's colour.
        EXPECT_EQ(corners[0].observation, CornerObservation::sharp) << frame.name;
        const auto edges = LocalEdgeAnalysisService().analyze(worn.buffer(), CardSide::front);
        EXPECT_EQ(edges[2].severity, DefectSeverity::severe) << frame.name;
        EXPECT_EQ(edges[0].observation, EdgeObservation::clean) << frame.name;
    }
}

TEST(LocalCornerAndEdgeAnalysis, TheBottomIsReadAtItsRimWhereAThinFrameMeetsAPalePanel)
{
    // A yellow frame thinner than the strips, then a pale panel that the strips' inner rows fall on.
    auto clean = framedCard(200, 196, 24);
    clean.fill(
        [](int column, int row) {
            // The panel begins right behind the frame of 24 pixels and leaves the body in the
            // middle alone. Its tone of 236 with a saturation of 30 is close to the bare stock
            // used below, so reading it as part of the rim would look like wear.
            const bool panel = column >= 24 && row >= 24 && column < 876 && row < 1236;
            const bool body = column >= 100 && row >= 140 && column < 800 && row < 1120;
            return panel && !body;
        },
        236, 30);
    for (const auto& corner : LocalCornerAnalysisService().analyze(clean.buffer(), CardSide::front)) {
        EXPECT_EQ(corner.observation, CornerObservation::sharp);
    }
    for (const auto& edge : LocalEdgeAnalysisService().analyze(clean.buffer(), CardSide::front)) {
        EXPECT_EQ(edge.observation, EdgeObservation::clean);
    }

    // The same frame rubbed to bare stock along the bottom rim only.
    auto worn = clean;
    // Rows 1246 to 1259 are the outer 14 of the frame's 24 rows; the inner 10 keep their yellow.
    // The strip runs over the full width and so reaches both bottom corners.
    worn.fill([](int, int row) { return row >= 1246; }, 238, whitenedStock);
    const auto corners = LocalCornerAnalysisService().analyze(worn.buffer(), CardSide::front);
    EXPECT_EQ(corners[0].observation, CornerObservation::sharp);
    // Only the presence of wear is checked at these corners, not how bad it is.
    EXPECT_NE(corners[2].observation, CornerObservation::sharp);
    EXPECT_NE(corners[3].observation, CornerObservation::sharp);
    const auto edges = LocalEdgeAnalysisService().analyze(worn.buffer(), CardSide::front);
    EXPECT_EQ(edges[0].observation, EdgeObservation::clean);
    EXPECT_EQ(edges[2].severity, DefectSeverity::severe);
}

// Dark left of column 401, bright from it, between 10 % and 90 % of the height.
ConditionPlanes creasedCard()
{
    ConditionPlanes planes(900, 1260, 60);
    // Rows 126 to 1133 are bright from column 401 on. The step is a single vertical line, and the
    // top and bottom tenths stay even.
    planes.fill([](int column, int row) { return column >= 401 && row >= 126 && row < 1134; }, 200);
    return planes;
}

TEST(LocalCardDefectDetector, AStepDownTheCardIsACrease)
{
    const auto crease = LocalCardDefectDetector::strongCrease(creasedCard().buffer());
    ASSERT_TRUE(crease);
    // The crease is placed at column 400, the last dark one, and its region of width 0.04 is
    // centred there: 0.4444 − 0.02 = 0.4244.
    EXPECT_NEAR(crease->region.x, 400.0 / 900 - 0.02, 1e-12);
    EXPECT_NEAR(crease->region.x, 0.4244, 1e-4);
    // The region runs from 0.18 to 0.82 of the height, centred on the card, and is shorter than
    // the painted step.
    EXPECT_EQ(crease->region.y, 0.18);
    EXPECT_EQ(crease->region.width, 0.04);
    EXPECT_EQ(crease->region.height, 0.64);
    EXPECT_EQ(crease->confidence, 0.9);

    ConditionPlanes horizontal(900, 1260, 60);
    // The bright band crosses all columns alike, so no column differs from the next and there is
    // no step to either side.
    horizontal.fill([](int, int row) { return row >= 600 && row < 640; }, 200);
    EXPECT_EQ(LocalCardDefectDetector::strongCrease(horizontal.buffer()), std::nullopt);
    // A thin line between two scanned columns (176 and 190) is not seen.
    ConditionPlanes between(900, 1260, 60);
    // The line is 7 columns wide, and the scanned columns on both sides of it have the same tone
    // of 60.
    between.fill([](int column, int) { return column >= 180 && column <= 186; }, 200);
    EXPECT_EQ(LocalCardDefectDetector::strongCrease(between.buffer()), std::nullopt);
}

TEST(LocalSurfaceAnalysisService, TheSurfaceIsLimitedUnlessExperimentalAndClearOfGlare)
{
    const NormalizedRect front = LocalSurfaceAnalysisService::region(CardSide::front);
    // Builds a fresh card for each case with the given number of glare samples in the front's
    // surface region.
    const auto withGlare = [&](std::size_t samples) {
        ConditionPlanes planes(900, 1260);
        paintSamples(planes, front, 0, samples, 255, 0);
        return planes.buffer();
    };
    // Without the experimental flag the surface is limited whatever the glare, and heavy glare
    // only adds its own note. With the flag, 11 % still passes and 14 % is limited again. The
    // confidence follows the outcome: 0.32 when limited, 0.62 when not.
    const struct {
        std::size_t glareSamples;
        bool experimental;
        bool limited;
        std::vector<ConditionQualityWarning> notes;
        double confidence;
    } cases[] = {
        {3, false, true, {W::surfaceLimited}, 0.32},            // 5 %
        {13, false, true, {W::surfaceLimited, W::glare}, 0.32}, // 20 %
        {6, true, false, {}, 0.62},                             // 9 %
        {7, true, false, {}, 0.62},                             // 11 %
        {9, true, true, {W::surfaceLimited, W::glare}, 0.32},   // 14 %
    };
    for (const auto& testCase : cases) {
        const auto surface = LocalSurfaceAnalysisService().analyze(withGlare(testCase.glareSamples), CardSide::front,
                                                                   testCase.experimental);
        EXPECT_EQ(surface.limited, testCase.limited) << testCase.glareSamples;
        EXPECT_EQ(surface.notes, testCase.notes) << testCase.glareSamples;
        EXPECT_EQ(surface.confidence, testCase.confidence) << testCase.glareSamples;
        // Glare by itself must not be read as a major defect.
        EXPECT_FALSE(surface.majorDefectsDetected);
    }
    // The step in tone of the creased card does count as one when the experimental analysis is on.
    EXPECT_TRUE(
        LocalSurfaceAnalysisService().analyze(creasedCard().buffer(), CardSide::back, true).majorDefectsDetected);
}

TEST(LocalCardDefectDetector, TurnsRatedCornersEdgesCreasesAndUnevenBordersIntoDefects)
{
    const NormalizedRect region{0, 0, 0.085, 0.085};
    // Two corners have a severity and two have none. Whitening becomes a defect of its own type
    // and damage becomes corner wear; a sharp or an uncertain corner adds nothing.
    const std::vector<CornerEvidence> corners{
        {CardCorner::topLeft, CardSide::front, CornerObservation::whitening, DefectSeverity::minor, 0.665, region,
         false},
        {CardCorner::topRight, CardSide::front, CornerObservation::damage, DefectSeverity::severe, 0.8, region, false},
        {CardCorner::bottomLeft, CardSide::front, CornerObservation::sharp, std::nullopt, 0.78, region, false},
        {CardCorner::bottomRight, CardSide::front, CornerObservation::uncertain, std::nullopt, 0.2, region, true}};
    // Chipping is reported as edge wear, and the clean edge is passed over.
    const std::vector<EdgeEvidence> edges{
        {CardEdge::top, CardSide::front, EdgeObservation::chipping, DefectSeverity::severe, 0.74, region, false},
        {CardEdge::left, CardSide::front, EdgeObservation::clean, std::nullopt, 0.74, region, false}};
    const SurfaceEvidence surface{CardSide::front, true, 0, true, 0.32, {W::surfaceLimited}};
    // A split of 14 to 86 is 36 away from even, in the poor band, and leads to the miscut at the
    // end of the list.
    CenteringEvidence centering{
        CardSide::front, CenteringRatios{14, 86, 50, 50}, CenteringGradeBand::poor, 0.93, true, 20, 140, 60, 60};

    // The crease comes from the picture itself, while the other defects come from the evidence
    // passed in.
    const auto defects =
        LocalCardDefectDetector().detect(creasedCard().buffer(), CardSide::front, corners, edges, surface, centering);
    std::vector<std::pair<CardDefectType, DefectSeverity>> found;
    for (const auto& defect : defects) {
        found.emplace_back(defect.type, defect.severity);
        EXPECT_EQ(defect.side, CardSide::front);
        EXPECT_TRUE(defect.region);
        // 36 characters are the length of a UUID in text form, 32 digits and 4 hyphens.
        EXPECT_EQ(defect.id.rawValue().size(), 36u);
    }
    using T = CardDefectType;
    using S = DefectSeverity;
    // The order is part of the check: corners first, then edges, the crease and the miscut.
    EXPECT_EQ(found, (std::vector<std::pair<T, S>>{{T::whitening, S::minor},
                                                   {T::cornerWear, S::severe},
                                                   {T::edgeWear, S::severe},
                                                   {T::crease, S::severe},
                                                   {T::miscut, S::moderate}}));
    // A miscut has no single place, so its region is the whole card.
    EXPECT_EQ(defects.back().region, (NormalizedRect{0, 0, 1, 1}));
    EXPECT_EQ(defects.back().confidence, 0.55);
    // Each defect needs its own ID, even when two come from the same kind of evidence.
    EXPECT_NE(defects[0].id, defects[1].id);

    // The poor ratios stay in place, so this shows that a centering marked as unavailable is
    // ignored. With an even picture and no corners or edges, the same surface evidence adds no
    // defect either.
    centering.available = false;
    const auto withoutCentering = LocalCardDefectDetector().detect(ConditionPlanes(900, 1260).buffer(), CardSide::front,
                                                                   {}, {}, surface, centering);
    EXPECT_TRUE(withoutCentering.empty());
}

} // namespace
} // namespace tessavane
