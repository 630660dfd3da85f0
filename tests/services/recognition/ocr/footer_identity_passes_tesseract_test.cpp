#include "foundation/logging/app_logger.h"
#include "foundation/text/regular_expression.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/image_processing/card_image_processing_service.h"
#include "services/recognition/ocr/card_metadata_parser.h"
#include "services/recognition/ocr/card_ocr_service.h"
#include "services/recognition/ocr/footer_identity_passes.h"
#include "services/recognition/ocr/tesseract_text_recognizer.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>
#include <set>
#include <vector>

namespace tessavane {
namespace {

// A white card with a name at the top and the identity line where a printed card has it, at its bottom-left edge,
// its middle at `lineCentre` of the card's height.
std::vector<std::uint8_t> footerPassesPrintedCardPNG(const std::string& footerLine, double lineCentre = 0.958)
{
    constexpr int width = 630;
    constexpr int height = 880;
    cv::Mat card(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::putText(card, "Pikachu", cv::Point(50, 95), cv::FONT_HERSHEY_DUPLEX, 1.3, cv::Scalar(20, 20, 20), 2,
                cv::LINE_AA);
    int baseline = 0;
    const auto text = cv::getTextSize(footerLine, cv::FONT_HERSHEY_DUPLEX, 0.8, 1, &baseline);
    cv::putText(card, footerLine, cv::Point(30, static_cast<int>(std::lround(lineCentre * height + text.height / 2.0))),
                cv::FONT_HERSHEY_DUPLEX, 0.8, cv::Scalar(20, 20, 20), 1, cv::LINE_AA);
    return testing::pngOf(card);
}

struct FooterPassesTesseractRun {
    CardOCRRecognition recognition;
    std::vector<std::string> summaries;
};

FooterPassesTesseractRun footerPassesRecognized(CardOCRService& service, const std::vector<std::uint8_t>& card)
{
    FooterPassesTesseractRun run;
    const auto observer = AppLogger::addObserver([&](const AppLogRecord& record) {
        if (record.message.starts_with("[ScanFooterOCR] identity=")) {
            run.summaries.push_back(record.message);
        }
    });
    run.recognition = service.recognizeWithFooterDiagnostics(card, CancellationToken());
    AppLogger::removeObserver(observer);
    return run;
}

void expectCompleteAfterTheTightPass(const FooterPassesTesseractRun& run)
{
    ASSERT_EQ(run.summaries.size(), 1U);
    EXPECT_TRUE(RegularExpression(R"(\[ScanFooterOCR\] identity=complete passes=1 totalMS=\d+\.\d set=SVI language=EN)")
                    .matchesWhole(run.summaries[0]))
        << run.summaries[0] << "\n"
        << run.recognition.footerDiagnostics.acquisitionLog;
    EXPECT_TRUE(run.recognition.footerDiagnostics.contactSheet.jpeg());
    EXPECT_TRUE(run.recognition.footerDiagnostics.acquisitionLog.starts_with(
        "Profile: standardIdentity\nPass: tight-2x-color"));
}

TEST(FooterIdentityPassesTesseractTest, ACleanFooterIsCompleteAfterTheTightPass)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    service.setFooterSetCodeVocabulary({"OBF", "PAL", "SVI"});

    const auto run = footerPassesRecognized(service, footerPassesPrintedCardPNG("SVI EN 047/198"));

    expectCompleteAfterTheTightPass(run);
    EXPECT_EQ(service.lastFooterAcquisitionLog(), run.recognition.footerDiagnostics.acquisitionLog);
}

TEST(FooterIdentityPassesTesseractTest, AFooterPrintedHigherOnTheCardIsCompleteAfterTheTightPass)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    service.setFooterSetCodeVocabulary({"BCR", "OBF", "SVI"});

    expectCompleteAfterTheTightPass(
        footerPassesRecognized(service, footerPassesPrintedCardPNG("SVI EN 047/198", 0.935)));
}

RenderedCardDesign footerPassesSVIDesign()
{
    auto design = renderedCardDesign(0);
    design.setCode = "SVI";
    design.language = "EN";
    design.number = "047";
    design.total = "198";
    return design;
}

TEST(FooterIdentityPassesTesseractTest, ACleanRenderedCardIsCompleteAfterTheTightPass)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    service.setFooterSetCodeVocabulary({"OBF", "PAL", "SVI"});
    ASSERT_EQ(renderedCardFooterLine(footerPassesSVIDesign()), "SVI EN 047/198");

    expectCompleteAfterTheTightPass(footerPassesRecognized(service, renderCardPNG(footerPassesSVIDesign())));
}

// Half the size of a straightened card, the footer crop is too low to read even at twice its size; the recogniser
// enlarges it further.
TEST(FooterIdentityPassesTesseractTest, AHalfSizePhotoStillGivesTheCompleteIdentity)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    service.setFooterSetCodeVocabulary({"OBF", "PAL", "SVI"});

    const auto run = footerPassesRecognized(service, degraded(renderCardPNG(footerPassesSVIDesign()), {.scale = 0.5}));

    ASSERT_EQ(run.summaries.size(), 1U);
    EXPECT_TRUE(
        RegularExpression(R"(\[ScanFooterOCR\] identity=complete passes=[12] totalMS=\d+\.\d set=SVI language=EN)")
            .matchesWhole(run.summaries[0]))
        << run.summaries[0] << "\n"
        << run.recognition.footerDiagnostics.acquisitionLog;
}

// An older card prints its number at the bottom right above the copyright; blurred and shrunk, only the crop of that
// corner reads it.
TEST(FooterIdentityPassesTesseractTest, ADegradedOlderCardGetsItsNumberFromTheBottomRightCorner)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const std::uint64_t seed : {1, 3}) {
        const auto design = renderedCardDesign(seed, CardFamily::trainer, RenderedCardFooterEra::classic);
        const auto card =
            degraded(renderCardPNG(design),
                     {.scale = 0.5, .blurSigma = 0.75, .noiseSigma = 3.5, .noiseSeed = seed, .jpegQuality = 73});

        const auto run = footerPassesRecognized(service, card);
        const auto metadata = parser.parse(run.recognition.result);

        EXPECT_EQ(metadata.collectorNumber, design.number) << run.recognition.footerDiagnostics.acquisitionLog;
        EXPECT_EQ(metadata.setTotal, design.total) << run.recognition.footerDiagnostics.acquisitionLog;
    }
}

// Where an older card prints "58/102" at its bottom right, and what else shares the bottom with it.
struct FooterPassesBottomRightCase {
    std::string name;
    double numberCentre;
    // The copyright's line at the right, when the card prints one there (0: none, the illustrator's line only).
    double copyrightCentre;
    // What the card-wide passes read of the number, where it lies; empty: nothing.
    std::string cardWideReading;
};

// A white card with a name, the illustrator's line at the bottom left and "58/102" at the bottom right, in small print.
std::vector<std::uint8_t> footerPassesBottomRightCardPNG(const FooterPassesBottomRightCase& layout)
{
    constexpr int width = 630;
    constexpr int height = 880;
    cv::Mat card(height, width, CV_8UC3, cv::Scalar(250, 250, 248));
    cv::putText(card, "Pikachu", cv::Point(50, 95), cv::FONT_HERSHEY_DUPLEX, 1.3, cv::Scalar(20, 20, 20), 2,
                cv::LINE_AA);
    const auto put = [&](const std::string& text, double centre, bool right) {
        int baseline = 0;
        const auto size = cv::getTextSize(text, cv::FONT_HERSHEY_DUPLEX, 0.5, 1, &baseline);
        const int x = right ? width - 28 - size.width : 28;
        cv::putText(card, text, cv::Point(x, static_cast<int>(std::lround(centre * height + size.height / 2.0))),
                    cv::FONT_HERSHEY_DUPLEX, 0.5, cv::Scalar(20, 20, 20), 1, cv::LINE_AA);
    };
    put("Illus. Mitsuhiro Arita", 0.958, false);
    put("58/102", layout.numberCentre, true);
    if (layout.copyrightCentre > 0) {
        put("(c)1999 Wizards", layout.copyrightCentre, true);
    }
    return testing::pngOf(card);
}

class FooterIdentityPassesBottomRightTest : public ::testing::TestWithParam<FooterPassesBottomRightCase> {};

// Older cards print their number and total at the bottom right, with no set code, on whichever of the bottom lines
// their printer chose: the footer passes read it wherever the card's own lines put it, and around the number where
// the card-wide passes misread it there.
TEST_P(FooterIdentityPassesBottomRightTest, ANumberAtTheBottomRightIsReadOnTheCardsOwnLine)
{
    const CardOCRService service(std::make_shared<TesseractTextRecognizer>());
    const auto& layout = GetParam();
    const auto image = PlatformImageCodec::orientedImage(footerPassesBottomRightCardPNG(layout));
    ASSERT_TRUE(image);
    std::vector<OCRObservation> seeds;
    if (!layout.cardWideReading.empty()) {
        constexpr double height = 0.016;
        seeds.push_back({.text = layout.cardWideReading,
                         .confidence = 0.7,
                         .x = 0.84,
                         .y = 1 - layout.numberCentre - height / 2,
                         .width = 0.11,
                         .height = height});
    }
    const std::set<std::string> vocabulary;

    const auto output = FooterIdentityPasses().observeFooterIdentity(
        service, {.image = *image, .seeds = seeds, .setCodeVocabulary = vocabulary});

    const auto readsTheNumber = [](const auto& batch) {
        return std::ranges::any_of(
            batch, [](const OCRObservation& line) { return line.text.find("58/102") != std::string::npos; });
    };
    EXPECT_TRUE(std::ranges::any_of(output.batches, readsTheNumber)) << output.diagnostics.acquisitionLog;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FooterIdentityPassesBottomRightTest,
                         ::testing::Values(FooterPassesBottomRightCase{"besideTheIllustrator", 0.958, 0, ""},
                                           FooterPassesBottomRightCase{"belowTheCopyright", 0.962, 0.935, ""},
                                           FooterPassesBottomRightCase{"aboveTheCopyright", 0.925, 0.958, ""},
                                           FooterPassesBottomRightCase{"misreadByTheCardWidePasses", 0.958, 0,
                                                                       "$8/102"}),
                         [](const auto& info) { return info.param.name; });

struct FooterPassesBlurCase {
    RenderedCardFooterEra era;
    RenderedCardLayout layout;
    double blurSigma;
    std::vector<std::uint64_t> seeds;
};

class FooterIdentityPassesBlurTest : public ::testing::TestWithParam<FooterPassesBlurCase> {};

// A photo's blur merges the strokes of a footer's small bold digits; the number must still be read.
TEST_P(FooterIdentityPassesBlurTest, ABlurredFooterStillGivesItsNumber)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const auto seed : GetParam().seeds) {
        auto design = renderedCardDesign(seed, CardFamily::pokemon, GetParam().era);
        design.layout = GetParam().layout;
        const auto card = degraded(renderCardPNG(design), {.blurSigma = GetParam().blurSigma, .jpegQuality = 85});

        const auto run = footerPassesRecognized(service, card);

        EXPECT_EQ(parser.parse(run.recognition.result).collectorNumber, design.number)
            << "seed " << seed << "\n"
            << run.recognition.footerDiagnostics.acquisitionLog;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Footers, FooterIdentityPassesBlurTest,
    ::testing::Values(
        FooterPassesBlurCase{RenderedCardFooterEra::swordShield, RenderedCardLayout::alternate, 2, {1, 2, 3, 4, 5, 6}},
        FooterPassesBlurCase{RenderedCardFooterEra::classic, RenderedCardLayout::standard, 3, {2, 3, 4, 5, 6}},
        // Blurred over more of the enlarged crop's pixels than the line finder follows, the crop is read smaller.
        FooterPassesBlurCase{
            RenderedCardFooterEra::swordShield, RenderedCardLayout::alternate, 2.5, {1, 2, 3, 5, 6, 8}}));

struct FooterPassesDeblurCase {
    RenderedCardFooterEra era;
    RenderedCardLayout layout;
    std::vector<std::uint64_t> seeds;
};

class FooterIdentityPassesDeblurTest : public ::testing::TestWithParam<FooterPassesDeblurCase> {};

// Blurred as a hand-held photo often is, the footer's digits merge beyond what enhancement parts; deconvolved, they
// are read again, and the reading settles the card as the catalog would: the name read beside that number.
TEST_P(FooterIdentityPassesDeblurTest, AStronglyBlurredFooterIsReadDeconvolved)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    for (const auto seed : GetParam().seeds) {
        auto design = renderedCardDesign(seed, CardFamily::pokemon, GetParam().era);
        design.layout = GetParam().layout;
        const auto card =
            degraded(renderCardPNG(design), {.blurSigma = 3.5, .noiseSigma = 4, .noiseSeed = seed, .jpegQuality = 75});
        const auto settled = [&](const OCRCardResult& reading) {
            const auto metadata = parser.parse(reading);
            return metadata.probableName == design.name && metadata.collectorNumber == design.number &&
                   metadata.setTotal == design.total;
        };

        const auto recognition = service.recognizeWithFooterDiagnostics(card, CancellationToken(), settled);
        const auto metadata = parser.parse(recognition.result);

        EXPECT_EQ(metadata.collectorNumber, design.number) << "seed " << seed << "\n"
                                                           << recognition.footerDiagnostics.acquisitionLog;
        EXPECT_EQ(metadata.setTotal, design.total) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Footers, FooterIdentityPassesDeblurTest,
    ::testing::Values(
        // Footers neither enhanced crop reads at this blur.
        FooterPassesDeblurCase{RenderedCardFooterEra::scarletViolet, RenderedCardLayout::alternate, {1, 2, 3, 6}},
        FooterPassesDeblurCase{RenderedCardFooterEra::swordShield, RenderedCardLayout::standard, {2, 4, 6}}));

// A card photographed in the scene, as the photo is straightened for text recognition; none when the card's outline
// was not found on its own corners (within 2 % of the photo's height).
std::optional<std::vector<std::uint8_t>> footerPassesStraightened(const RenderedCardDesign& design,
                                                                  const CardPhotoScene& scene)
{
    const auto photo = cardPhoto(renderCardJPEG(design), scene);
    auto processed = CardImageProcessingService().process(photo.jpeg, CardImageProcessingProfile::recognition);
    const auto& bounds = processed.image.normalization.detectedBounds;
    if (!processed.image.didDetectQuad || !bounds) {
        return std::nullopt;
    }
    double minX = photo.corners[0].x, maxX = minX, minY = photo.corners[0].y, maxY = minY;
    for (const auto& corner : photo.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    const double reach = 0.02 * photo.height;
    if (std::abs(bounds->x - minX) > reach || std::abs(bounds->y - minY) > reach ||
        std::abs(bounds->x + bounds->width - maxX) > reach || std::abs(bounds->y + bounds->height - maxY) > reach) {
        return std::nullopt;
    }
    return std::move(processed.image.ocrData);
}

// A card photographed in dim, tinted light on a sheet near its edge's colour, straightened.
std::optional<std::vector<std::uint8_t>> footerPassesStraightenedInLowLight(const RenderedCardDesign& design,
                                                                            std::uint64_t seed)
{
    return footerPassesStraightened(design, harderCardPhotoScene(seed, CardPhotoSetting::lowLightOnSimilarSheet));
}

// In dim light the footer line is faint against the card's darker border and the sheet beside it: the recogniser's
// own threshold then reads nothing there, and the number is read from the crop divided by its own background.
TEST(FooterIdentityPassesTesseractTest, ANumberInADimLowContrastFooterIsRead)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    // Photos whose number no other pass reads.
    for (const std::uint64_t seed : {67, 130}) {
        const auto design = renderedCardDesign(930'000 + seed, CardFamily::pokemon, RenderedCardFooterEra::swordShield);
        const auto card = footerPassesStraightenedInLowLight(design, 9'300'000 + seed);
        ASSERT_TRUE(card) << "seed " << seed;

        const auto run = footerPassesRecognized(service, *card);
        const auto metadata = parser.parse(run.recognition.result);

        EXPECT_EQ(metadata.collectorNumber, design.number) << "seed " << seed << "\n"
                                                           << run.recognition.footerDiagnostics.acquisitionLog;
        EXPECT_EQ(metadata.setTotal, design.total) << "seed " << seed;
    }
}

// A full art prints its footer in white outlined letters over the artwork, which the colour passes take for part of
// the picture in a photo: the number is read from the footer's light strokes, at the left or, on an older card, at
// the right.
TEST(FooterIdentityPassesTesseractTest, AFullArtsWhiteNumberOverItsArtworkIsRead)
{
    CardOCRService service(std::make_shared<TesseractTextRecognizer>(), std::make_shared<FooterIdentityPasses>());
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), {}, CardOCRRegionLayout::standardPokemon(),
                                    {});
    // Photos whose number no other pass reads.
    const struct {
        std::uint64_t seed;
        RenderedCardFooterEra era;
    } cases[] = {{940001, RenderedCardFooterEra::swordShield},   {940003, RenderedCardFooterEra::scarletViolet},
                 {940008, RenderedCardFooterEra::scarletViolet}, {940008, RenderedCardFooterEra::swordShield},
                 {940008, RenderedCardFooterEra::classic},       {940010, RenderedCardFooterEra::swordShield}};
    for (const auto& testCase : cases) {
        auto design = renderedCardDesign(testCase.seed, CardFamily::pokemon, testCase.era);
        design.fullArt = true;
        const auto card = footerPassesStraightened(design, harderCardPhotoScene(testCase.seed));
        ASSERT_TRUE(card) << "seed " << testCase.seed;

        const auto run = footerPassesRecognized(service, *card);
        const auto metadata = parser.parse(run.recognition.result);

        EXPECT_EQ(metadata.collectorNumber, design.number) << "seed " << testCase.seed << "\n"
                                                           << run.recognition.footerDiagnostics.acquisitionLog;
        EXPECT_EQ(metadata.setTotal, design.total) << "seed " << testCase.seed;
    }
}

} // namespace
} // namespace tessavane
