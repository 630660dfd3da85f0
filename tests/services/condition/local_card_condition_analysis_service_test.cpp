/*
 * Runs the whole condition analysis on rendered cards: a photo is straightened, measured and fused
 * into a suggested range, with warnings and log messages on the way. The tests share two encoded
 * photos, made once for the suite, and each gets a live service of its own. Where a test has to
 * see or change one stage, it builds a service from three parts: a straightening callback, a set
 * of analyzers and the fusion service. Frames either arrive raw, and analyze straightens them, or
 * come prepared from normalizeCapture and are used as they are.
 */
#include "foundation/errors/app_error.h"
#include "services/condition/local_card_condition_analysis_service.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_image_processing_service.h"
#include "support/captured_log.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <string>

namespace tessavane {
namespace {

using W = ConditionQualityWarning;
using Bytes = std::vector<std::uint8_t>;

// A 1080p photo of a rendered card lying straight on a plain surface.
Bytes conditionTestPhoto(std::uint64_t seed)
{
    auto scene = cardPhotoScene(seed, true);
    // Four degrees of turn remain for the straightening to undo, while tilt, glare and blur are
    // set to 0 so that they cannot sway the findings.
    scene.rotationDegrees = 4;
    scene.tiltX = 0;
    scene.tiltY = 0;
    scene.glare = 0;
    scene.blurSigma = 0;
    return cardPhoto(renderCardJPEG(renderedCardDesign(seed)), scene).jpeg;
}

// Both image fields hold the raw photo, the size is 0 × 0 and no quad is marked as detected.
// analyze straightens a frame in this state itself, as the counting test further down shows.
ConditionCaptureFrame unpreparedFrame(const Bytes& photo)
{
    return {photo, photo, 0, 0, false, std::chrono::system_clock::now()};
}

ConditionCaptureSession conditionSession(std::vector<ConditionCaptureFrame> front,
                                         std::vector<ConditionCaptureFrame> back = {})
{
    return {ConditionAnalysisID("session"), CollectionItemID("item"), std::move(front), std::move(back),
            std::chrono::system_clock::now()};
}

std::size_t conditionLogCount(const testing::CapturedLog& log, const std::string& prefix)
{
    const auto messages = log.messages();
    // rfind starting at 0 can match only at the very start of the message, so this is a prefix
    // test.
    return static_cast<std::size_t>(std::count_if(
        messages.begin(), messages.end(), [&](const std::string& message) { return message.rfind(prefix, 0) == 0; }));
}

bool hasWarning(const CardConditionAnalysisResult& result, ConditionQualityWarning warning)
{
    const auto& warnings = result.evidence.imageQuality.warnings;
    return std::find(warnings.begin(), warnings.end(), warning) != warnings.end();
}

class LocalCardConditionAnalysisServiceTest : public ::testing::Test {
protected:
    // Rendering and encoding happen once for all tests. The suite owns the photos through raw
    // pointers and frees them in TearDownTestSuite, so a test may read them but must not change or
    // delete them.
    static void SetUpTestSuite()
    {
        front = new Bytes(conditionTestPhoto(holdOutCardPhotoSeed(310)));
        back = new Bytes(conditionTestPhoto(holdOutCardPhotoSeed(311)));
    }
    static void TearDownTestSuite()
    {
        delete front;
        delete back;
    }

    static inline Bytes* front = nullptr;
    static inline Bytes* back = nullptr;
    const std::shared_ptr<LocalCardConditionAnalysisService> service = LocalCardConditionAnalysisService::live();
};

TEST_F(LocalCardConditionAnalysisServiceTest, AFrontAloneIsStraightenedMeasuredAndFusedWithoutABack)
{
    const testing::CapturedLog log;
    const auto result = service->analyze(conditionSession({unpreparedFrame(*front)}), false, false);

    EXPECT_EQ(result.algorithmVersion, "condition-v1");
    ASSERT_TRUE(result.frontImage);
    EXPECT_TRUE(result.frontImage->didDetectQuad);
    EXPECT_EQ(result.frontImage->width, 1500);
    EXPECT_EQ(result.frontImage->height, 2100);
    // The size is also read back from the encoded image, so the reported width and height cannot
    // drift from the bytes they describe.
    EXPECT_EQ(PlatformImageCodec::pixelSize(result.frontImage->normalizedData),
              (PlatformImageCodec::PixelSize{1500, 2100}));
    EXPECT_FALSE(result.backImage);
    EXPECT_TRUE(hasWarning(result, W::missingBack));
    EXPECT_FALSE(hasWarning(result, W::slabbed));
    // Measuring happens on a reduced copy: the buffer caps 1500 × 2100 at 900 × 1260.
    EXPECT_EQ(result.evidence.imageQuality.width, 900);
    EXPECT_EQ(result.evidence.imageQuality.height, 1260);
    EXPECT_EQ(result.evidence.corners.size(), 4u);
    EXPECT_EQ(result.evidence.edges.size(), 4u);
    EXPECT_FALSE(result.evidence.backCentering);
    EXPECT_FALSE(result.evidence.backSurface);
    ASSERT_TRUE(result.evidence.frontSurface);
    EXPECT_TRUE(result.evidence.frontSurface->limited);
    ASSERT_TRUE(result.suggested);
    // The minimum is the better end of the range, so this rules out mint altogether.
    EXPECT_NE(result.suggested->minimum, RawCardCondition::mint);
    EXPECT_GT(result.overallConfidence, 0);

    const auto& t = result.timings;
    EXPECT_GT(t.normalizationMS, 0);
    // The stages are parts of the total, so their sum has to stay below it; time counted in two
    // stages could break this.
    EXPECT_LT(t.normalizationMS + t.centeringMS + t.cornersMS + t.edgesMS + t.surfaceMS + t.fusionMS, t.totalMS);
    EXPECT_EQ(conditionLogCount(log, "condition_analysis_completed version=condition-v1 total_ms="), 1u);
    EXPECT_TRUE(std::any_of(log.records.begin(), log.records.end(), [](const AppLogRecord& record) {
        return record.category == AppLogCategory::recognition && record.level == AppLogLevel::info &&
               record.message.rfind("condition_analysis_completed", 0) == 0;
    }));
}

TEST_F(LocalCardConditionAnalysisServiceTest, TheLastFrameOfEachSideIsAnalysedAndAGradedCopyIsSlabbed)
{
    const testing::CapturedLog log;
    const Bytes notAPhoto{1, 2, 3};
    // A first front frame that cannot even be read shows only the last one is used.
    const auto result = service->analyze(
        conditionSession({unpreparedFrame(notAPhoto), unpreparedFrame(*front)}, {unpreparedFrame(*back)}), true, false);

    ASSERT_TRUE(result.backImage);
    EXPECT_FALSE(hasWarning(result, W::missingBack));
    EXPECT_TRUE(hasWarning(result, W::slabbed));
    EXPECT_TRUE(result.evidence.obstruction.slab);
    ASSERT_TRUE(result.evidence.backCentering);
    EXPECT_EQ(result.evidence.backCentering->side, CardSide::back);
    // Sides are appended front first, four findings each: indices 0 to 3 belong to the front and 4
    // to 7 to the back.
    ASSERT_EQ(result.evidence.corners.size(), 8u);
    EXPECT_EQ(result.evidence.corners[3].side, CardSide::front);
    EXPECT_EQ(result.evidence.corners[4].side, CardSide::back);
    EXPECT_EQ(result.evidence.edges[7].side, CardSide::back);
    ASSERT_TRUE(result.evidence.backSurface);
    EXPECT_EQ(conditionLogCount(log, "condition_analysis_completed"), 1u);

    // A graded copy without a back photo is still slabbed, but its obstruction is the front's alone.
    const auto frontOnly = service->analyze(conditionSession({unpreparedFrame(*front)}), true, false);
    EXPECT_TRUE(hasWarning(frontOnly, W::slabbed));
    EXPECT_FALSE(frontOnly.evidence.obstruction.slab);
}

TEST_F(LocalCardConditionAnalysisServiceTest, FramesNormalizeCaptureMadeAreAnalysedWithoutBeingStraightenedAgain)
{
    // The counter is shared with the callback handed to the service, so the test can read it
    // afterwards. Being atomic, it also counts correctly if sides are straightened on different
    // threads.
    auto straightenings = std::make_shared<std::atomic<int>>(0);
    const auto straighten =
        LocalCardConditionAnalysisService::straightenedBy(std::make_shared<const CardImageProcessingService>());
    const LocalCardConditionAnalysisService counting(
        [straighten, straightenings](const Bytes& photo, bool photoIsCard) {
            ++*straightenings;
            return straighten(photo, photoIsCard);
        },
        LocalCardConditionAnalysisService::localAnalyzers(),
        ConditionEvidenceFusionService({.corners = 0.3, .edges = 0.25, .surface = 0.25, .centering = 0.2}, false));

    const auto frontFrame = counting.normalizeCapture(*front);
    const auto backFrame = counting.normalizeCapture(*back);
    const auto result = counting.analyze(conditionSession({frontFrame}, {backFrame}), false, false);

    // Both straightenings come from the normalizeCapture calls; analyze added none, and the equal
    // bytes below confirm that the prepared images went through unchanged.
    EXPECT_EQ(*straightenings, 2);
    ASSERT_TRUE(result.frontImage);
    EXPECT_EQ(result.frontImage->normalizedData, frontFrame.normalizedData);
    ASSERT_TRUE(result.backImage);
    EXPECT_EQ(result.backImage->normalizedData, backFrame.normalizedData);

    // A raw frame is the contrast: analyze has to straighten it, which takes the count from 2 to
    // 3.
    counting.analyze(conditionSession({unpreparedFrame(*front)}), false, false);
    EXPECT_EQ(*straightenings, 3);
}

// A 1080p picture that holds no card: one flat grey, or clutter of shapes in many colours.
Bytes conditionCardlessPicture(bool clutter)
{
    cv::Mat picture(1080, 1920, CV_8UC3, cv::Scalar(128, 128, 128));
    if (clutter) {
        // The fixed seed draws the same clutter on each run, so a failure can be repeated.
        cv::RNG random(7);
        for (int shape = 0; shape < 120; ++shape) {
            const cv::Point centre(random.uniform(0, 1920), random.uniform(0, 1080));
            const cv::Scalar colour(random.uniform(0, 255), random.uniform(0, 255), random.uniform(0, 255));
            cv::circle(picture, centre, random.uniform(10, 120), colour, cv::FILLED);
            cv::line(picture, centre, {random.uniform(0, 1920), random.uniform(0, 1080)}, colour, 6);
        }
    }
    return testing::jpegOf(picture);
}

TEST_F(LocalCardConditionAnalysisServiceTest, APhotoWithoutACardOutlineIsNotGraded)
{
    for (const bool clutter : {false, true}) {
        // A new capture for each picture keeps the count of 1 below tied to that picture.
        const testing::CapturedLog log;
        const auto result =
            service->analyze(conditionSession({unpreparedFrame(conditionCardlessPicture(clutter))}), false, false);
        // A missing outline is no error: an image still comes back, with a poor perspective
        // warning, but without findings or a range and with a confidence of 0.
        ASSERT_TRUE(result.frontImage) << clutter;
        EXPECT_FALSE(result.frontImage->didDetectQuad) << clutter;
        EXPECT_FALSE(result.suggested) << clutter;
        EXPECT_EQ(result.overallConfidence, 0) << clutter;
        EXPECT_TRUE(result.evidence.corners.empty()) << clutter;
        EXPECT_TRUE(result.evidence.edges.empty()) << clutter;
        EXPECT_TRUE(result.evidence.defects.empty()) << clutter;
        EXPECT_FALSE(result.evidence.centering) << clutter;
        EXPECT_FALSE(result.evidence.frontSurface) << clutter;
        EXPECT_TRUE(hasWarning(result, W::poorPerspective)) << clutter;
        EXPECT_EQ(conditionLogCount(log, "condition_analysis_without_card_outline"), 1u) << clutter;
    }
}

TEST_F(LocalCardConditionAnalysisServiceTest, ACropMadeToTheCardIsItsOutlineAndIsGraded)
{
    // The card itself at a photo's full resolution, which no outline search finds in a card that fills the frame.
    cv::Mat card = testing::decodedBGR(renderCardJPEG(renderedCardDesign(holdOutCardPhotoSeed(312))));
    // 2250 × 3150 has the same 5 to 7 shape as the 1500 × 2100 straightened image.
    cv::resize(card, card, {2250, 3150});
    const auto crop = testing::jpegOf(card);

    const auto frame = service->normalizeCardCrop(crop);
    // The cardless pictures above have no quad and get no range. A crop is taken as its own
    // outline, so it has both.
    EXPECT_TRUE(frame.didDetectQuad);
    const auto result = service->analyze(conditionSession({frame}), false, false);
    EXPECT_TRUE(result.suggested);
    EXPECT_EQ(result.evidence.corners.size(), 4u);
    EXPECT_FALSE(hasWarning(result, W::poorPerspective));
}

TEST_F(LocalCardConditionAnalysisServiceTest, CleanCardsWithBrightFramesAreNotGradedWorn)
{
    // Yellow frames of the older eras and silver ones of the newest, each drawn clean around pale panels and darker
    // art.
    for (const auto era :
         {RenderedCardFooterEra::classic, RenderedCardFooterEra::swordShield, RenderedCardFooterEra::scarletViolet}) {
        for (std::uint64_t seed = 400; seed < 404; ++seed) {
            for (const auto family : {CardFamily::pokemon, CardFamily::trainer}) {
                // The rendered card is analysed directly, so no background, tilt or glare of a
                // photo scene can explain a finding of whitening or wear. Three eras, four seeds
                // and two families make 24 cards.
                const auto picture = renderCardJPEG(renderedCardDesign(seed, family, era));
                const auto result = service->analyze(conditionSession({unpreparedFrame(picture)}), false, false);
                const auto label = std::to_string(static_cast<int>(era)) + "/" + std::to_string(seed);
                ASSERT_TRUE(result.frontImage) << label;
                EXPECT_TRUE(result.frontImage->didDetectQuad) << label;
                for (const auto& corner : result.evidence.corners) {
                    EXPECT_EQ(corner.observation, CornerObservation::sharp) << label;
                }
                for (const auto& edge : result.evidence.edges) {
                    EXPECT_EQ(edge.observation, EdgeObservation::clean) << label;
                }
                ASSERT_TRUE(result.suggested) << label;
                // The enum values grow with wear, so the integer comparison keeps even the worse
                // end of the range better than heavily played.
                EXPECT_LT(static_cast<int>(result.suggested->maximum),
                          static_cast<int>(RawCardCondition::heavilyPlayed))
                    << label;
            }
        }
    }
}

TEST_F(LocalCardConditionAnalysisServiceTest, ASessionWithoutAFrontFrameIsRefused)
{
    // EXPECT_THROW would only check the type, while the kind and detail matter here too; FAIL
    // covers the case in which nothing is thrown.
    try {
        service->analyze(conditionSession({}, {unpreparedFrame(*back)}), false, false);
        FAIL() << "analysed without a front";
    } catch (const AppError& error) {
        EXPECT_EQ(error.kind(), AppError::Kind::notFound);
        EXPECT_EQ(error.detail(), "condition-front");
    }
}

TEST_F(LocalCardConditionAnalysisServiceTest, PhotosThatCannotBeReadFailCleanly)
{
    const testing::CapturedLog log;
    EXPECT_THROW(service->analyze(conditionSession({unpreparedFrame(Bytes{1, 2, 3})}), false, false), AppError);
    EXPECT_THROW(service->normalizeCapture(Bytes(64, 0)), AppError);
    // Neither failure may leave a completion message, since no analysis gave a result.
    EXPECT_EQ(conditionLogCount(log, "condition_analysis_completed"), 0u);

    // Straightening that yields an image no decoder reads: the front fails, the back is left unmeasured.
    const auto straighten =
        LocalCardConditionAnalysisService::straightenedBy(std::make_shared<const CardImageProcessingService>());
    const Bytes* unreadable = back;
    const LocalCardConditionAnalysisService spoiling(
        [straighten, unreadable](const Bytes& photo, bool photoIsCard) {
            // The real straightening runs first, so the image keeps its size and quad, and only
            // its bytes are spoiled. Photos are matched by content, which lets the same service
            // spoil the back of a session and leave its front alone.
            auto image = straighten(photo, photoIsCard);
            if (photo == *unreadable) {
                image.normalizedData.assign(100, 0xAB);
            }
            return image;
        },
        LocalCardConditionAnalysisService::localAnalyzers(),
        ConditionEvidenceFusionService({0.3, 0.25, 0.25, 0.2}, false));
    try {
        spoiling.analyze(conditionSession({unpreparedFrame(*back)}), false, false);
        FAIL() << "analysed an unreadable front";
    } catch (const AppError& error) {
        // A front that was straightened but cannot be decoded ends the analysis and is reported as
        // an unrecognized card.
        EXPECT_EQ(error.kind(), AppError::Kind::unrecognizedCard);
    }
    const auto withoutBack =
        spoiling.analyze(conditionSession({unpreparedFrame(*front)}, {unpreparedFrame(*back)}), false, false);
    // The back was supplied, so its image is kept and there is no missing back warning; it just
    // adds no findings, which leaves the front's four corners.
    EXPECT_TRUE(withoutBack.backImage);
    EXPECT_FALSE(withoutBack.evidence.backCentering);
    EXPECT_FALSE(withoutBack.evidence.backSurface);
    EXPECT_EQ(withoutBack.evidence.corners.size(), 4u);
    EXPECT_FALSE(hasWarning(withoutBack, W::missingBack));
}

TEST_F(LocalCardConditionAnalysisServiceTest, ACancelledAnalysisStopsBeforeMeasuring)
{
    const CancellationToken cancel;
    // Cancelling before the call makes the outcome independent of timing.
    cancel.cancel();
    EXPECT_THROW(service->analyze(conditionSession({unpreparedFrame(*front)}), false, false, cancel),
                 CancellationError);
}

// Reports one whitening and one miscut on the front, one corner wear on the back, in that order.
class ScriptedDefectDetector final : public CardDefectDetector {
public:
    std::vector<DetectedCardDefect> detect(const ConditionImageBuffer&, CardSide side,
                                           const std::vector<CornerEvidence>& corners,
                                           const std::vector<EdgeEvidence>& edges, const SurfaceEvidence&,
                                           const CenteringEvidence&) const override
    {
        sidesSeen.push_back(side);
        // A call must see findings of its own side only, although the finished evidence holds both
        // sides in one list. An empty list passes as well.
        const bool onlyThisSide =
            std::all_of(corners.begin(), corners.end(), [side](const auto& corner) { return corner.side == side; }) &&
            std::all_of(edges.begin(), edges.end(), [side](const auto& edge) { return edge.side == side; });
        EXPECT_TRUE(onlyThisSide);
        const auto defect = [side](CardDefectType type, const char* id) {
            return DetectedCardDefect{ConditionDefectID(id),      type, DefectSeverity::moderate, 0.5,
                                      NormalizedRect{0, 0, 1, 1}, side};
        };
        if (side == CardSide::front) {
            // The miscut is returned first, so it can end up last only if the service moves it.
            return {defect(CardDefectType::miscut, "front-miscut"), defect(CardDefectType::whitening, "front-white")};
        }
        return {defect(CardDefectType::cornerWear, "back-wear")};
    }

    // Mutable because detect is const. It is appended to without a lock, so the test relies on the
    // sides being handled one after another.
    mutable std::vector<CardSide> sidesSeen;
};

TEST_F(LocalCardConditionAnalysisServiceTest, MiscutDefectsComeLast)
{
    auto analyzers = LocalCardConditionAnalysisService::localAnalyzers();
    // The test keeps its own pointer to the detector, so it can read sidesSeen after analyze.
    auto detector = std::make_shared<ScriptedDefectDetector>();
    analyzers.defects = detector;
    const LocalCardConditionAnalysisService scripted(
        LocalCardConditionAnalysisService::straightenedBy(std::make_shared<const CardImageProcessingService>()),
        analyzers, ConditionEvidenceFusionService({0.3, 0.25, 0.25, 0.2}, false));

    const auto result =
        scripted.analyze(conditionSession({unpreparedFrame(*front)}, {unpreparedFrame(*back)}), false, false);

    std::vector<std::string> order;
    for (const auto& defect : result.evidence.defects) {
        order.push_back(defect.id.rawValue());
    }
    // The other defects keep their order, front before back, while the front's miscut moves behind
    // even the back's defect.
    EXPECT_EQ(order, (std::vector<std::string>{"front-white", "back-wear", "front-miscut"}));
    EXPECT_TRUE(result.evidence.possibleMiscut);
    EXPECT_EQ(detector->sidesSeen, (std::vector{CardSide::front, CardSide::back}));
}

} // namespace
} // namespace tessavane
